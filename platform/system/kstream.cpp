// What streams do on every system: the memory stream; and of a file opened for reading, the
// loop that reads until it has every byte asked for, closing on a failure, and what it refuses.
#include "platform/system/kstream.h"

#include <algorithm>
#include <cstring>

#include "platform/system/kerrors.h"

namespace dhe {

namespace {

constexpr std::int64_t kMaxTransfer = std::int64_t(1) << 30;  // one system call at most

}  // namespace

void TKMemoryStream::Seek(std::int64_t position) { position_ = std::clamp<std::int64_t>(position, 0, Size()); }

void TKMemoryStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count > Size() - position_) throw EKFileError("Unable to read: the stream ended early");
  std::memcpy(buffer, bytes_.data() + position_, size_t(count));
  position_ += count;
}

void TKMemoryStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count <= 0) return;
  const auto end = size_t(position_ + count);
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, size_t(count));
  position_ += count;
}

TKFileStream::~TKFileStream() { Close(); }

void TKFileStream::FailAndClose(const char* what, int error) {
  Close();
  Fail(what, error);
}

void TKFileStream::FailNotRegular(const char* what) {
  Close();
  throw FileError(what, fileName_, "it is not a regular file (a pipe, a device or a socket)");
}

void TKFileStream::ReadBuffer(void* buffer, std::int64_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    const std::int64_t n = ReadSome(out, std::min(count, kMaxTransfer));
    if (n == 0) throw FileError("read", fileName_, "the file ended early");
    out += n;
    count -= n;
    position_ += n;
  }
}

void TKFileStream::WriteBuffer(const void*, std::int64_t) { throw FileError("write", fileName_, "it is open for reading"); }

}  // namespace dhe
