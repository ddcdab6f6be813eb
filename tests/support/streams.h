// Streams for tests: one that makes up its bytes and logs each read, one that fails on a call.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/kerrors.h"
#include "platform/system/kstream.h"

namespace dhe::test {

// The value depends on the offset alone, so a read can be checked wherever it starts: offset 0
// gives 3, 1 gives 10, 37 gives 262 & 0xFF = 6. As 7 is odd, the values repeat only after 256
// bytes.
inline std::uint8_t PatternByte(std::int64_t i) { return std::uint8_t((i * 7 + 3) & 0xFF); }

class PatternStream : public TKStream {
 public:
  explicit PatternStream(std::int64_t size, int failOnRead = -1) : size_(size), failOnRead_(failOnRead) {}
  std::int64_t Size() const override { return size_; }
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t p) override { position_ = p; }
  void ReadBuffer(void* buffer, std::int64_t count) override {
    // Counts the reads logged so far: 0 fails the first read, -1 none. The throw comes before the
    // log and the move, so a retry fails again at the same position.
    if (int(reads.size()) == failOnRead_) throw EKFileError("Unable to read file \"pattern\": Input/output error");
    reads.push_back(count);
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::int64_t i = 0; i < count; ++i) out[i] = PatternByte(position_ + i);
    position_ += count;
  }
  void WriteBuffer(const void*, std::int64_t) override { throw EKFileError("read only"); }

  std::vector<std::int64_t> reads;

 private:
  std::int64_t size_;
  std::int64_t position_ = 0;
  int failOnRead_;
};

// Keeps the sizes of the writes and no bytes.
class CountingSink : public TKStream {
 public:
  // Size and position are both the running total, since each write appends and Seek moves nothing.
  std::int64_t Size() const override { return total; }
  std::int64_t Position() const override { return total; }
  void Seek(std::int64_t) override {}
  void ReadBuffer(void*, std::int64_t) override { throw EKFileError("write only"); }
  void WriteBuffer(const void*, std::int64_t count) override {
    writes.push_back(count);
    total += count;
  }
  std::vector<std::int64_t> writes;
  std::int64_t total = 0;
};

}  // namespace dhe::test
