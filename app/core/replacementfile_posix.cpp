/*
 * Builds the new contents in a temporary file in the target's folder and renames it over the
 * target. The constructor creates the file, WriteBuffer appends to it, and Commit sets
 * permissions, flushes, closes, keeps the backup and renames, in that order. Until the rename the
 * target keeps its contents, and an error on the way leaves name_ set, so that the destructor
 * removes the temporary file.
 */
#include "app/core/replacementfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/kerrors.h"

namespace app {

namespace {

[[noreturn]] void FileFailure(const char* what, const std::string& fileName, int error) {
  throw dhe::FileError(what, fileName, std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The slash stays in the result, so that "/x" gives "/" and not an empty name.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The rename itself must reach the disk too.
void SyncFolder(const std::string& path) {
  // Failures are passed over: the new file is already in place by now.
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void KeepBackup(const std::string& target, const struct stat& existing, const std::string& backupName) {
  // With a single link, the rename leaves the old contents to the backup name alone. With more
  // links, a backup link would share its bytes with the other names and change when they are
  // written, so a copy is made.
  if (existing.st_nlink == 1) {
    // A second name for the old contents: the target never goes missing on the way.
    struct stat old{};
    if (::lstat(backupName.c_str(), &old) == 0 && !S_ISDIR(old.st_mode)) ::unlink(backupName.c_str());
    if (::link(target.c_str(), backupName.c_str()) == 0) return;
  }
  try {
    dhe::CopyFileContents(target, backupName);
  } catch (const dhe::EKFileError&) {
    // A backup that cannot be made does not stop the save.
  }
}

}  // namespace

std::string TReplacementFile::ResolvedTarget(const std::string& fileName) {
  struct stat st{};
  // The constructor does not follow links, and a rename onto a link replaces the link itself, so a
  // caller that wants the file behind it resolves the name first. A link that leads nowhere gives
  // its own name.
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return fileName;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(fileName.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : fileName;
}

bool TReplacementFile::FolderTakesNewFiles(const std::string& target) {
  return ::access(FolderOf(target).c_str(), W_OK | X_OK) == 0;
}

TReplacementFile::TReplacementFile(const std::string& target, const std::string& shownName)
    : target_(target), shownName_(shownName) {
  // Replacing a file that could not be opened for writing would go around its protection.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) FileFailure("create", shownName, errno);
  // The same folder means the same file system, which rename needs. mkostemp replaces the X's in
  // place, so pattern holds the real name afterwards.
  std::string pattern = FolderOf(target) + ".dorvane-XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) FileFailure("create", shownName, errno);
  name_ = pattern;
}

TReplacementFile::~TReplacementFile() {
  if (fd_ >= 0) ::close(int(fd_));
  if (!name_.empty()) ::unlink(name_.c_str());
}

void TReplacementFile::WriteBuffer(const void* buffer, std::int64_t count) {
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = ::write(int(fd_), in, std::size_t(std::min<std::int64_t>(count, std::int64_t(1) << 30)));
    if (n < 0) {
      if (errno == EINTR) continue;
      FileFailure("write", shownName_, errno);
    }
    in += n;
    count -= n;
    written_ += n;
  }
}

void TReplacementFile::Commit(const std::string& backupName, bool flush) {
  struct stat existing{};
  const bool exists = ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (exists) {
    ::fchmod(int(fd_), existing.st_mode & 07777);
    // Only a privileged program may give the file away; others keep their own ownership.
    if (::fchown(int(fd_), existing.st_uid, existing.st_gid) != 0) (void)::fchown(int(fd_), ::geteuid(), existing.st_gid);
  } else {
    // umask can be read only by setting it, so it is put back at once. mkostemp made the file
    // private to its owner; with a mask of 022 it now gets 0644, like an ordinary new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(int(fd_), 0666 & ~mask);
  }
  if (flush && ::fsync(int(fd_)) != 0) FileFailure("write", shownName_, errno);
  const int fd = int(fd_);
  // Cleared before closing, so that the destructor does not close the descriptor again if an error
  // is raised.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) FileFailure("write", shownName_, errno);
  if (exists && !backupName.empty()) KeepBackup(target_, existing, backupName);
  if (::rename(name_.c_str(), target_.c_str()) != 0) FileFailure("create", shownName_, errno);
  name_.clear();
  if (flush) SyncFolder(target_);
}

}  // namespace app
