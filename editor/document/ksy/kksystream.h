// A stream a definition reads: a window of a byte source with a position, integers of each width
// and byte order, bit fields in either bit order, and byte arrays to a size, a terminator or the
// end. Offsets shown to the user are the stream's own plus a base: the file offset for windows of
// the file, 0 from the start of bytes that were processed (decompressed, de-XORed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dhe {
class TKPieceTable;
}

namespace dhe::ksy {

class TKsyByteSource {
 public:
  virtual ~TKsyByteSource() = default;
  virtual std::int64_t Size() const = 0;
  // Copies count bytes from offset; the range lies within Size().
  virtual void Read(std::int64_t offset, std::int64_t count, std::uint8_t* out) const = 0;
};

// Bytes held in memory: processed bytes, or a small file.
class TKsyMemorySource : public TKsyByteSource {
 public:
  explicit TKsyMemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t Size() const override { return std::int64_t(bytes_.size()); }
  void Read(std::int64_t offset, std::int64_t count, std::uint8_t* out) const override;

 private:
  std::string bytes_;
};

// The bytes of a document as they are now, unsaved edits included, read a block at a time. The
// table must outlive the source; bytes it no longer has are an error.
class TKsyTableSource : public TKsyByteSource {
 public:
  explicit TKsyTableSource(const TKPieceTable& table);
  std::int64_t Size() const override { return size_; }
  void Read(std::int64_t offset, std::int64_t count, std::uint8_t* out) const override;

 private:
  static constexpr std::int64_t kBlock = std::int64_t(64) * 1024;
  const TKPieceTable& table_;
  std::int64_t size_;
  mutable std::vector<std::uint8_t> block_;
  mutable std::int64_t blockStart_ = -1;
};

class TKsyStream {
 public:
  // The window [begin, begin + size) of source; offsets shown as shownBase + position.
  TKsyStream(std::shared_ptr<const TKsyByteSource> source, std::int64_t begin, std::int64_t size,
             std::int64_t shownBase, bool processed);
  static std::shared_ptr<TKsyStream> Whole(std::shared_ptr<const TKsyByteSource> source);
  // Bytes of their own: processed ones shown from 0, or a copy shown where it came from.
  static std::shared_ptr<TKsyStream> OfBytes(std::string bytes, std::int64_t shownBase = 0, bool processed = true);

  std::int64_t Pos() const { return pos_; }
  std::int64_t Size() const { return size_; }
  bool Eof() const { return bitsLeft_ == 0 && pos_ >= size_; }
  void Seek(std::int64_t pos);
  std::int64_t Shown(std::int64_t pos) const { return shownBase_ + pos; }
  bool Processed() const { return processed_; }
  // The bit position: bytes read times 8, less the bits of the last byte not yet taken.
  std::int64_t BitPos() const { return pos_ * 8 - bitsLeft_; }

  // A window of the next size bytes (positions move past them), offsets shown as in this stream.
  std::shared_ptr<TKsyStream> Substream(std::int64_t size);

  std::string ReadBytes(std::int64_t count);
  std::string ReadBytesFull();
  std::string ReadBytesTerm(int terminator, bool include, bool consume, bool eosError);
  std::uint64_t ReadUnsigned(int width, bool littleEndian);
  std::int64_t ReadSigned(int width, bool littleEndian);
  double ReadFloat(int width, bool littleEndian);
  std::uint64_t ReadBitsBe(int count);
  std::uint64_t ReadBitsLe(int count);
  void AlignToByte() { bits_ = 0, bitsLeft_ = 0; }

 private:
  void Need(std::int64_t count) const;
  void ReadRaw(std::int64_t count, std::uint8_t* out);

  std::shared_ptr<const TKsyByteSource> source_;
  std::int64_t begin_, size_, shownBase_;
  bool processed_;
  std::int64_t pos_ = 0;
  std::uint64_t bits_ = 0;
  int bitsLeft_ = 0;
};

}  // namespace dhe::ksy
