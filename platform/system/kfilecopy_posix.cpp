#include "platform/system/kfilecopy_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace dhe {

namespace {

constexpr std::int64_t kMaxCall = std::int64_t(1) << 30;  // one system call at most
constexpr std::size_t kBuffer = std::size_t(1) << 20;

bool KernelCannot(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF ||
         error == ETXTBSY || error == EPERM;
}

int CopyThroughBuffer(int in, std::int64_t inOffset, int out, std::int64_t outOffset, std::int64_t count) {
  std::unique_ptr<char[]> buffer(new char[kBuffer]);
  while (count > 0) {
    const ssize_t n = ::pread(in, buffer.get(), std::size_t(std::min<std::int64_t>(count, kBuffer)), off_t(inOffset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return kFileEndedEarly;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(out, buffer.get() + done, std::size_t(n - done), off_t(outOffset + done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
    }
    inOffset += n;
    outOffset += n;
    count -= n;
  }
  return 0;
}

}  // namespace

int CopyFileBytes(int in, std::int64_t inOffset, int out, std::int64_t outOffset, std::int64_t count) {
  // File systems share only whole blocks at the same place in a block on both sides: a run that
  // starts within a block is copied up to the block's end, and the rest can then be shared.
  constexpr std::int64_t kBlock = 4096;
  const std::int64_t into = inOffset % kBlock;
  if (into != 0 && into == outOffset % kBlock && count > kBlock) {
    const std::int64_t head = kBlock - into;
    if (const int error = CopyFileBytes(in, inOffset, out, outOffset, head)) return error;
    inOffset += head;
    outOffset += head;
    count -= head;
  }
  while (count > 0) {
    off_t from = off_t(inOffset), to = off_t(outOffset);
    const ssize_t n = ::copy_file_range(in, &from, out, &to, std::size_t(std::min(count, kMaxCall)), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && KernelCannot(errno)) return CopyThroughBuffer(in, inOffset, out, outOffset, count);
    if (n < 0) return errno;
    if (n == 0) return kFileEndedEarly;
    inOffset += n;
    outOffset += n;
    count -= n;
  }
  return 0;
}

int CopyFileKeepingHoles(int in, int out, std::int64_t size) {
  if (::ftruncate(out, off_t(size)) != 0) return errno;
  for (std::int64_t at = 0; at < size;) {
    const off_t data = ::lseek(in, off_t(at), SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but a hole to the end, or the end itself
    if (data < 0) return CopyFileBytes(in, at, out, at, size - at);
    const off_t hole = ::lseek(in, data, SEEK_HOLE);
    const std::int64_t end = std::min<std::int64_t>(hole < 0 ? size : std::int64_t(hole), size);
    if (std::int64_t(data) >= end) break;
    if (const int error = CopyFileBytes(in, data, out, data, end - data)) return error;
    at = end;
  }
  // A file cut short meanwhile would leave zeros at the copy's end in place of its bytes.
  struct stat st{};
  if (::fstat(in, &st) != 0) return errno;
  return std::int64_t(st.st_size) < size ? kFileEndedEarly : 0;
}

}  // namespace dhe
