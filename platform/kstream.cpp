// The streams that need no system: memory, and copying one file into another.
#include "platform/kstream.h"

#include <algorithm>
#include <cstring>

#include "platform/kerrors.h"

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

void CopyFileContents(const std::string& source, const std::string& target) {
  TKFileStream in(source, TKFileMode::OpenRead);
  TKFileStream out(target, TKFileMode::Create);
  std::vector<std::uint8_t> chunk(std::size_t(1) << 20);
  for (;;) {
    const std::int64_t left = in.Size() - in.Position();
    if (left <= 0) break;
    const std::int64_t n = std::min<std::int64_t>(left, std::int64_t(chunk.size()));
    in.ReadBuffer(chunk.data(), n);
    out.WriteBuffer(chunk.data(), n);
  }
  out.Close();
}

}  // namespace dhe
