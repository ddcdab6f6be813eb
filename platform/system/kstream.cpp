// The streams that need no system: memory; and what a file opened for reading refuses.
#include "platform/system/kstream.h"

#include <algorithm>
#include <cstring>

#include "platform/system/kerrors.h"

namespace dhe {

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

void TKFileStream::WriteBuffer(const void*, std::int64_t) { throw FileError("write", fileName_, "it is open for reading"); }

}  // namespace dhe
