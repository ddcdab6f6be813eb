// Reading a piece table run by run for a compare: the bytes at a position as one contiguous span
// (to the end of the piece that holds them), the last piece kept so that reading on costs nothing.
#pragma once

#include <cstdint>

#include "editor/document/kpiecetable.h"

namespace dhe {

class TKSpanReader {
 public:
  explicit TKSpanReader(const TKPieceTable& table) : table_(table) {}
  // The bytes from pos (0 <= pos < Size()) to the end of their piece: their address, and in
  // available how many there are.
  const std::uint8_t* At(std::int64_t pos, std::int64_t& available);
  std::int64_t Size() const { return table_.Size(); }
  const TKPieceTable& Table() const { return table_; }

 private:
  const TKPieceTable& table_;
  const std::uint8_t* bytes_ = nullptr;  // the byte at start_
  std::int64_t start_ = 0, end_ = 0;
};

// How many bytes from the start of both are equal (at most n).
std::int64_t CommonPrefix(const std::uint8_t* a, const std::uint8_t* b, std::int64_t n);
// How many bytes before aEnd and bEnd are equal (at most n).
std::int64_t CommonSuffix(const std::uint8_t* aEnd, const std::uint8_t* bEnd, std::int64_t n);

// How many bytes from a in A and b in B are equal, at most max (neither side read past its end).
std::int64_t EqualRun(TKSpanReader& A, std::int64_t a, TKSpanReader& B, std::int64_t b, std::int64_t max);
// How many bytes right before a in A and b in B are equal, at most max.
std::int64_t EqualRunBackward(const TKPieceTable& A, std::int64_t a, const TKPieceTable& B, std::int64_t b,
                              std::int64_t max);
// How many bytes from a and b differ pairwise before the first pair that is equal, at most max.
std::int64_t UnequalRun(TKSpanReader& A, std::int64_t a, TKSpanReader& B, std::int64_t b, std::int64_t max);

}  // namespace dhe
