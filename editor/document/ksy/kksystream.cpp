#include "editor/document/ksy/kksystream.h"

#include <algorithm>
#include <cstring>

#include "editor/document/kpiecetable.h"
#include "editor/document/ksy/kksyvalue.h"

namespace dhe::ksy {

void TKsyMemorySource::Read(std::int64_t offset, std::int64_t count, std::uint8_t* out) const {
  std::memcpy(out, bytes_.data() + offset, std::size_t(count));
}

TKsyTableSource::TKsyTableSource(const TKPieceTable& table) : table_(table), size_(table.Size()) {}

void TKsyTableSource::Read(std::int64_t offset, std::int64_t count, std::uint8_t* out) const {
  // A parse kept after an edit may still be asked for bytes the document no longer has.
  if (offset + count > table_.Size()) throw TKsyError("the bytes changed since they were read");
  // Large reads go straight through; small ones come from the block around them.
  if (count >= kBlock) {
    table_.Read(offset, offset + count, out);
    return;
  }
  while (count > 0) {
    if (blockStart_ < 0 || offset < blockStart_ || offset >= blockStart_ + std::int64_t(block_.size())) {
      blockStart_ = offset - offset % kBlock;
      block_.resize(std::size_t(std::min(kBlock, table_.Size() - blockStart_)));
      table_.Read(blockStart_, blockStart_ + std::int64_t(block_.size()), block_.data());
    }
    const std::int64_t at = offset - blockStart_;
    const std::int64_t n = std::min(count, std::int64_t(block_.size()) - at);
    std::memcpy(out, block_.data() + at, std::size_t(n));
    out += n;
    offset += n;
    count -= n;
  }
}

TKsyStream::TKsyStream(std::shared_ptr<const TKsyByteSource> source, std::int64_t begin, std::int64_t size,
                       std::int64_t shownBase, bool processed)
    : source_(std::move(source)), begin_(begin), size_(size), shownBase_(shownBase), processed_(processed) {}

std::shared_ptr<TKsyStream> TKsyStream::Whole(std::shared_ptr<const TKsyByteSource> source) {
  const std::int64_t size = source->Size();
  return std::make_shared<TKsyStream>(std::move(source), 0, size, 0, false);
}

std::shared_ptr<TKsyStream> TKsyStream::OfBytes(std::string bytes, std::int64_t shownBase, bool processed) {
  auto source = std::make_shared<TKsyMemorySource>(std::move(bytes));
  const std::int64_t size = source->Size();
  return std::make_shared<TKsyStream>(std::move(source), 0, size, shownBase, processed);
}

void TKsyStream::Seek(std::int64_t pos) {
  if (pos < 0 || pos > size_)
    throw TKsyError("seek to " + std::to_string(pos) + " beyond the end of a stream of " + std::to_string(size_) +
                    " bytes");
  pos_ = pos;
  AlignToByte();
}

void TKsyStream::Need(std::int64_t count) const {
  if (count < 0) throw TKsyError("a negative size (" + std::to_string(count) + ") at " + std::to_string(Shown(pos_)));
  if (count > size_ - pos_)
    throw TKsyError("end of stream at " + std::to_string(Shown(pos_)) + ": " + std::to_string(count) +
                    " bytes wanted, " + std::to_string(size_ - pos_) + " left");
}

void TKsyStream::ReadRaw(std::int64_t count, std::uint8_t* out) {
  Need(count);
  source_->Read(begin_ + pos_, count, out);
  pos_ += count;
}

std::shared_ptr<TKsyStream> TKsyStream::Substream(std::int64_t size) {
  AlignToByte();
  Need(size);
  auto sub = std::make_shared<TKsyStream>(source_, begin_ + pos_, size, shownBase_ + pos_, processed_);
  pos_ += size;
  return sub;
}

std::string TKsyStream::ReadBytes(std::int64_t count) {
  AlignToByte();
  Need(count);
  std::string bytes(std::size_t(count), '\0');
  ReadRaw(count, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

std::string TKsyStream::ReadBytesFull() {
  AlignToByte();
  return ReadBytes(size_ - pos_);
}

std::string TKsyStream::ReadBytesTerm(int terminator, bool include, bool consume, bool eosError) {
  AlignToByte();
  std::string bytes;
  std::uint8_t chunk[4096];
  while (pos_ < size_) {
    const std::int64_t n = std::min<std::int64_t>(sizeof chunk, size_ - pos_);
    source_->Read(begin_ + pos_, n, chunk);
    const void* hit = std::memchr(chunk, terminator, std::size_t(n));
    if (hit) {
      const std::int64_t at = static_cast<const std::uint8_t*>(hit) - chunk;
      bytes.append(reinterpret_cast<const char*>(chunk), std::size_t(at + (include ? 1 : 0)));
      pos_ += at + (consume ? 1 : 0);
      return bytes;
    }
    bytes.append(reinterpret_cast<const char*>(chunk), std::size_t(n));
    pos_ += n;
  }
  if (eosError)
    throw TKsyError("end of stream at " + std::to_string(Shown(pos_)) + " before the terminator " +
                    std::to_string(terminator));
  return bytes;
}

std::uint64_t TKsyStream::ReadUnsigned(int width, bool littleEndian) {
  AlignToByte();
  std::uint8_t b[8];
  ReadRaw(width, b);
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | b[littleEndian ? width - 1 - i : i];
  return v;
}

std::int64_t TKsyStream::ReadSigned(int width, bool littleEndian) {
  const std::uint64_t v = ReadUnsigned(width, littleEndian);
  if (width == 8) return std::int64_t(v);
  const std::uint64_t sign = std::uint64_t(1) << (width * 8 - 1);
  return std::int64_t(v ^ sign) - std::int64_t(sign);
}

double TKsyStream::ReadFloat(int width, bool littleEndian) {
  const std::uint64_t v = ReadUnsigned(width, littleEndian);
  if (width == 4) {
    float f;
    const std::uint32_t u = std::uint32_t(v);
    std::memcpy(&f, &u, 4);
    return f;
  }
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

namespace {
std::uint64_t Mask(int n) { return n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1; }
}  // namespace

// Bits taken from the high end of each byte first. Up to 64 bits and 7 kept from before can need
// nine bytes: they are taken a byte at a time.
std::uint64_t TKsyStream::ReadBitsBe(int count) {
  std::uint64_t result = 0;
  int wanted = count;
  while (wanted > 0) {
    if (bitsLeft_ == 0) {
      std::uint8_t b;
      ReadRaw(1, &b);
      bits_ = b;
      bitsLeft_ = 8;
    }
    const int take = std::min(wanted, bitsLeft_);
    const std::uint64_t part = (bits_ >> (bitsLeft_ - take)) & Mask(take);
    result = take >= 64 ? part : (result << take) | part;
    bitsLeft_ -= take;
    bits_ &= Mask(bitsLeft_);
    wanted -= take;
  }
  return result;
}

// Bits taken from the low end of each byte first; the first bits read are the value's lowest.
std::uint64_t TKsyStream::ReadBitsLe(int count) {
  std::uint64_t result = 0;
  int got = 0;
  while (got < count) {
    if (bitsLeft_ == 0) {
      std::uint8_t b;
      ReadRaw(1, &b);
      bits_ = b;
      bitsLeft_ = 8;
    }
    const int take = std::min(count - got, bitsLeft_);
    result |= (bits_ & Mask(take)) << got;
    bits_ >>= take;
    bitsLeft_ -= take;
    got += take;
  }
  return result;
}

}  // namespace dhe::ksy
