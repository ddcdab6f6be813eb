// Reading files through POSIX descriptors; the read loop itself is in kstream.cpp.
#include "platform/system/kstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/kerrnotext_posix.h"
#include "platform/system/kerrors.h"

namespace dhe {

namespace {

std::string Reason(int error) { return ErrnoText(error); }

}  // namespace

TKFileStream::TKFileStream(const std::string& fileName, TKFileMode mode) : fileName_(fileName) {
  (void)mode;  // reading is the only mode
  // Without waiting: a named pipe with no writer would block the open for ever.
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) Fail("open", errno);
  struct stat st{};
  if (::fstat(fd_, &st) != 0) FailAndClose("open", errno);
  if (S_ISDIR(st.st_mode)) FailAndClose("open", EISDIR);
  if (!S_ISREG(st.st_mode)) FailNotRegular("open");
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

void TKFileStream::Close() noexcept {
  if (fd_ >= 0) ::close(int(fd_));
  fd_ = -1;
}

void TKFileStream::Fail(const char* what, int error) const {
  throw FileError(what, fileName_, Reason(error));
}

std::int64_t TKFileStream::Size() const {
  struct stat st{};
  if (::fstat(fd_, &st) != 0) Fail("read", errno);
  if (S_ISREG(st.st_mode)) return std::int64_t(st.st_size);
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  ::lseek(fd_, position_, SEEK_SET);
  return end < 0 ? 0 : std::int64_t(end);
}

void TKFileStream::Seek(std::int64_t position) {
  if (::lseek(fd_, off_t(position), SEEK_SET) < 0) Fail("read", errno);
  position_ = position;
}

std::int64_t TKFileStream::ReadSome(std::uint8_t* buffer, std::int64_t count) {
  for (;;) {
    const ssize_t n = ::read(int(fd_), buffer, size_t(count));
    if (n >= 0) return n;
    if (errno != EINTR) Fail("read", errno);
  }
}

}  // namespace dhe
