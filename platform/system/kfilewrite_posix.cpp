// File writes on Linux: a new file beside the target, given its owner, extended attributes and
// mode by hand, flushed and renamed into place; or the target overwritten where it lies, with a
// copy of its previous contents kept first. The put-back's decisions are in kfilewrite.cpp.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/system/kerrnotext_posix.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilecopy_posix.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kfilewrite.h"
#include "platform/system/kfilewriteputback.h"
#include "platform/system/kuserfolders.h"

namespace dhe {

namespace {

std::string Reason(int error) { return error == kFileEndedEarly ? "the file ended early" : ErrnoText(error); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Checked against the program's effective identity, as the system checks its writes.
bool MayWrite(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// The rename itself must reach the disk too.
void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int CloseReporting(int fd) { return ::close(fd) != 0 && errno != EINTR ? errno : 0; }

std::string ResolvedTarget(const std::string& fileName) {
  struct stat st{};
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return fileName;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(fileName.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : fileName;
}

// Gives the new file every extended attribute of the old one; POSIX access lists are among them.
bool CopyExtendedAttributes(const std::string& from, int to) {
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP || errno == ENOSYS;
  std::vector<char> names(std::size_t(size) + 1);
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size < 0) return false;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    const ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(std::size_t(length) + 1);
    const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (got < 0 || ::fsetxattr(to, name, value.data(), std::size_t(got), 0) != 0) return false;
  }
  return true;
}

// A name beside path that nothing has yet.
std::string FreshName(const std::string& path, const char* kind) {
  static std::mt19937_64 random{std::random_device{}()};
  return FolderOf(path) + ".dorvane-" + kind + "-" + std::to_string(random() % 1000000000000ULL);
}

// What a write in place finds at the target's name, when the file the write was prepared for is
// no longer there.
constexpr char kNotRegular[] = "it is not a regular file (a pipe, a device or a socket)";
constexpr char kTakenMeanwhile[] = "another file, folder or link took its place since the write began";

[[noreturn]] void BackupFailure(const std::string& backupName, const std::string& shownName, int error) {
  throw EKFileError("Unable to create the backup file \"" + backupName + "\": " + Reason(error) + ". \"" + shownName +
                    "\" was left as it was.");
}

// Whether the file system of fd shares the extents of copied bytes, or copies them on its
// server: only there does a copy made by the kernel cost less than writing the bytes from the
// mapping they are read through (on ext4 the kernel's copy measured a quarter slower).
bool KernelCopyPays(int fd) {
  struct statfs fs{};
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x9123683EUL:  // Btrfs
    case 0x58465342UL:  // XFS
    case 0xCA451A4EUL:  // bcachefs
    case 0x2FC12FC1UL:  // ZFS
    case 0x7461636FUL:  // OCFS2
    case 0x6969UL:      // NFS
    case 0xFE534D42UL:  // SMB 2 and later
    case 0xFF534D42UL:  // CIFS
      return true;
    default:
      return false;
  }
}

// Writes past the process's file size limit fail with "File too large" instead of ending it.
void IgnoreFileSizeSignal() {
  static const bool ignored = ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignored;
}

}  // namespace

TKFileWrite::TKFileWrite(const std::string& fileName, TKWriteOptions options)
    : options_(std::move(options)),
      shownName_(fileName),
      target_(options_.ReplaceName ? fileName : ResolvedTarget(fileName)) {
  IgnoreFileSizeSignal();
  struct stat st{};
  bool exists = (options_.ReplaceName ? ::lstat(target_.c_str(), &st) : ::stat(target_.c_str(), &st)) == 0;
  if (exists && S_ISDIR(st.st_mode)) throw FileError("create", shownName_, Reason(EISDIR));
  // A name replaced whatever is there: the new file takes the place of a link or a pipe.
  if (exists && options_.ReplaceName && !S_ISREG(st.st_mode)) exists = false;
  // Pipes and devices are no place for a file's bytes, and opening a pipe could block.
  if (exists && !S_ISREG(st.st_mode)) throw FileError("create", shownName_, "it is not a regular file (a pipe, a device or a socket)");
  // Replacing a file that could not be opened for writing would go around its protection.
  if (exists && !MayWrite(target_)) throw FileError("create", shownName_, Reason(errno));
  if (exists) {
    targetDevice_ = std::uint64_t(st.st_dev);
    targetIndex_ = std::uint64_t(st.st_ino);
    targetKnown_ = true;
  }
  mode_ = exists ? unsigned(st.st_mode & 07777) : 0;
  previousSize_ = exists ? std::int64_t(st.st_size) : 0;
  PrepareNewFile(exists);
}

void TKFileWrite::PrepareNewFile(bool exists) {
  std::string pattern = FolderOf(target_) + ".dorvane-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    folderTakesFiles_ = false;
    if (!options_.MayWriteInPlace || !(error == EACCES || error == EPERM)) throw FileError("create", shownName_, Reason(error));
    inPlace_ = true;
    return;
  }
  fd_ = fd;
  newName_ = pattern;
  kernelCopies_ = KernelCopyPays(fd);
  if (CarryOver(exists) || !options_.MayWriteInPlace) return;
  // What the file carries besides its bytes would be lost with a new file: it is written in place.
  ::close(fd);
  fd_ = -1;
  ::unlink(newName_.c_str());
  newName_.clear();
  inPlace_ = true;
}

// The owner first: changing it clears the set-user-ID and set-group-ID bits, and the extended
// attributes of file capabilities. The mode last, and again on commit, since writing by a user
// without the privilege clears those bits too.
bool TKFileWrite::CarryOver(bool exists) {
  const int fd = int(fd_);
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = 0666 & ~mask;
    return ::fchmod(fd, mode_) == 0;
  }
  struct stat st{};
  if (::stat(target_.c_str(), &st) != 0) return false;
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) return false;
  if (!CopyExtendedAttributes(target_, fd)) return false;
  struct stat now{};
  return ::fchmod(fd, mode_) == 0 && ::fstat(fd, &now) == 0 && (now.st_mode & 07777) == mode_;
}

TKFileWrite::~TKFileWrite() {
  if (overwriting_ && !committed_) PutBack();
  if (fd_ >= 0) ::close(int(fd_));
  if (!newName_.empty()) ::unlink(newName_.c_str());
}

std::string TKFileWrite::KeepInCache() const {
  const std::string folder = ProgramCacheFolder();
  std::string pattern = folder + "/" + BaseNameOf(target_) + ".previous-XXXXXX";
  const int kept = folder.empty() ? -1 : ::mkostemp(pattern.data(), O_CLOEXEC);
  int error = folder.empty() ? ENOENT : kept < 0 ? errno : 0;
  const int source = kept < 0 ? -1 : ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
  if (kept >= 0 && source < 0) error = errno;
  if (!error) error = CopyFileKeepingHoles(source, kept, previousSize_);
  if (!error && ::fsync(kept) != 0) error = errno;
  if (source >= 0) ::close(source);
  if (kept >= 0 && CloseReporting(kept) != 0 && !error) error = EIO;
  if (!error) return pattern;
  if (kept >= 0) ::unlink(pattern.c_str());
  throw FileError("write", shownName_, "no copy of its previous contents could be kept in \"" +
                                           (folder.empty() ? UserCacheFolder() : folder) + "\": " + Reason(error));
}

void TKFileWrite::StartInPlace() {
  // The bytes a tab shows of this file move out of it first, or they would change under it.
  try {
    DetachMappingsOf(target_);
  } catch (const EKOutOfMemory&) {
    throw FileError("write", shownName_, "the bytes a tab shows of it could be copied neither into memory nor to disk");
  }
  // The file opened must be the one the write was prepared for: a link, a pipe, a device or
  // another file put in its place meanwhile is refused, never written through.
  const int fd = ::open(target_.c_str(),
                        O_WRONLY | O_CREAT | (targetKnown_ ? 0 : O_EXCL) | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0 && (errno == ELOOP || errno == EEXIST || errno == EISDIR)) RefuseReplaced(kTakenMeanwhile);
  if (fd < 0 && errno == ENXIO) RefuseReplaced(kNotRegular);  // a pipe nobody reads, a device not there
  if (fd < 0) throw FileError("create", shownName_, Reason(errno));
  fd_ = fd;
  struct stat st{};
  if (::fstat(fd, &st) != 0) throw FileError("write", shownName_, Reason(errno));
  if (!S_ISREG(st.st_mode)) RefuseReplaced(kNotRegular);
  if (targetKnown_ && (std::uint64_t(st.st_dev) != targetDevice_ || std::uint64_t(st.st_ino) != targetIndex_))
    RefuseReplaced(kTakenMeanwhile);
  kernelCopies_ = KernelCopyPays(fd);
  previousSize_ = std::int64_t(st.st_size);
  const std::int64_t finalSize = std::max<std::int64_t>(options_.FinalSize, 0);
  // A limit on the size of the files this process may write would stop the write part-way.
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      std::max(finalSize, previousSize_) > std::int64_t(limit.rlim_cur))
    throw FileError("write", shownName_, Reason(EFBIG));
  // A complete copy of the previous contents before any change: the backup beside the file
  // where there is one, else a copy in the user's cache.
  if (!options_.BackupSuffix.empty() && folderTakesFiles_) {
    KeepBackup(true);
    keptName_ = target_ + options_.BackupSuffix;
    keptIsBackup_ = true;
  } else if (previousSize_ > 0) {
    keptName_ = KeepInCache();
  }
  // The room for the new bytes, so that a full disk shows now rather than half-way.
  if (finalSize > previousSize_ && ::fallocate(fd, 0, 0, off_t(finalSize)) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    const int error = errno;
    (void)!::ftruncate(fd, off_t(previousSize_));
    if (!keptIsBackup_) ::unlink(keptName_.c_str());
    keptName_.clear();
    throw FileError("write", shownName_, Reason(error));
  }
  overwriting_ = true;
}

int RestoreFromCopy(std::intptr_t fd, const std::string& keptName, std::int64_t size) noexcept {
  int error = 0;
  if (!keptName.empty()) {
    const int kept = ::open(keptName.c_str(), O_RDONLY | O_CLOEXEC);
    error = kept < 0 ? errno : CopyFileBytes(kept, 0, int(fd), 0, size);
    if (kept >= 0) ::close(kept);
  }
  if (!error && ::ftruncate(int(fd), off_t(size)) != 0) error = errno;
  if (!error && ::fsync(int(fd)) != 0) error = errno;
  return error;
}

void RemoveFile(const std::string& name) noexcept { ::unlink(name.c_str()); }

void TKFileWrite::FailWriting(int error) {
  failed_ = true;
  std::string text = Reason(error);
  if (overwriting_) {
    PutBack();
    committed_ = true;  // nothing left to put back
    text += keptName_.empty() ? ". The file was put back as it was"
                              : ". Its previous contents are kept in \"" + keptName_ + "\"";
  }
  throw FileError("write", shownName_, text);
}

void TKFileWrite::WriteBuffer(const void* buffer, std::int64_t count) {
  RefuseAfterFailure();
  if (inPlace_ && !overwriting_) StartInPlace();
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t n = ::pwrite(int(fd_), in, std::size_t(std::min<std::int64_t>(count, std::int64_t(1) << 30)), off_t(written_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailWriting(errno);
    in += n;
    count -= n;
    written_ += n;
  }
}

bool TKFileWrite::CopyFromFile(std::intptr_t source, std::int64_t offset, std::int64_t count) {
  RefuseAfterFailure();
  if (source < 0) return false;
  // Starting lets the file's own bytes go, which may close the very file given here and unmap
  // the bytes the caller would write instead: they are looked up again after this returns.
  if (inPlace_ && !overwriting_) {
    StartInPlace();
    return false;
  }
  if (!kernelCopies_) return false;
  if (const int error = CopyFileBytes(int(source), offset, int(fd_), written_, count)) FailWriting(error);
  written_ += count;
  return true;
}

bool TKFileWrite::KeepBackup(bool copy) {
  const std::string backup = target_ + options_.BackupSuffix;
  struct stat old{};
  if (::stat(target_.c_str(), &old) != 0) return false;  // a file removed meanwhile is written anew, with no backup
  // The backup name is replaced, never written through: a link there goes, a file the user
  // protected or a folder stops the save.
  struct stat there{};
  if (::lstat(backup.c_str(), &there) == 0) {
    if (S_ISDIR(there.st_mode)) BackupFailure(backup, shownName_, EISDIR);
    if (S_ISREG(there.st_mode) && !MayWrite(backup)) BackupFailure(backup, shownName_, errno);
  }
  std::string temporary;
  // A file with one name gets a second one for its old contents: nothing is copied. (Only then:
  // were the backup name already another name of the file, the rename onto it would do nothing.)
  if (old.st_nlink == 1 && !copy) {
    for (int attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
      const std::string name = FreshName(backup, "bak");
      if (::link(target_.c_str(), name.c_str()) == 0) temporary = name;
      else if (errno != EEXIST) break;
    }
  }
  // Otherwise a copy, which the system makes without reading the bytes where it can.
  if (temporary.empty()) {
    std::string pattern = FolderOf(backup) + ".dorvane-bak-XXXXXX";
    const int copy = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (copy < 0) BackupFailure(backup, shownName_, errno);
    const int source = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    int error = source < 0 ? errno : CopyFileKeepingHoles(source, copy, std::int64_t(old.st_size));
    if (source >= 0) ::close(source);
    if (!error && ::fchmod(copy, old.st_mode & 0777) != 0) error = errno;
    if (!error && options_.Flush && ::fsync(copy) != 0) error = errno;
    if (const int closing = CloseReporting(copy); closing && !error) error = closing;
    if (error) {
      ::unlink(pattern.c_str());
      BackupFailure(backup, shownName_, error);
    }
    temporary = pattern;
  }
  if (::rename(temporary.c_str(), backup.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    BackupFailure(backup, shownName_, error);
  }
  return true;
}

void TKFileWrite::Commit() {
  RefuseAfterFailure();
  if (inPlace_) {
    if (!overwriting_) StartInPlace();
    if (::ftruncate(int(fd_), off_t(written_)) != 0) FailWriting(errno);
    if (::fsync(int(fd_)) != 0) FailWriting(errno);
    committed_ = true;
    const int fd = int(fd_);
    fd_ = -1;
    if (const int error = CloseReporting(fd)) throw FileError("write", shownName_, Reason(error));
    if (!keptName_.empty() && !keptIsBackup_) ::unlink(keptName_.c_str());
    keptName_.clear();
    TellFileWritten(target_);
    return;
  }
  // A writer that wrote the new file by its name leaves it longer than this stream knows.
  struct stat st{};
  if (::fstat(int(fd_), &st) == 0) written_ = std::max<std::int64_t>(written_, st.st_size);
  if (::fchmod(int(fd_), mode_) != 0) throw FileError("write", shownName_, Reason(errno));
  if (options_.Flush && ::fsync(int(fd_)) != 0) throw FileError("write", shownName_, Reason(errno));
  const int fd = int(fd_);
  fd_ = -1;
  if (const int error = CloseReporting(fd)) throw FileError("write", shownName_, Reason(error));
  const bool backedUp = !options_.BackupSuffix.empty() && KeepBackup(false);
  if (::rename(newName_.c_str(), target_.c_str()) != 0) {
    std::string reason = Reason(errno);
    // The backup name already holds the file's present contents: the user must not count on
    // an older backup there.
    if (backedUp) reason += ". " + BackupReplacedNote(shownName_, target_ + options_.BackupSuffix);
    throw FileError("create", shownName_, reason);
  }
  newName_.clear();
  committed_ = true;
  if (options_.Flush) SyncFolder(target_);
  TellFileWritten(target_);
}

bool MayWriteFile(const std::string& fileName) { return MayWrite(fileName); }

}  // namespace dhe
