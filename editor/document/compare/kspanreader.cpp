/*
 * Measures how far two piece tables agree or differ from given positions, without joining their
 * pieces into one block. Forward runs take a span from each side's reader, compare the part both
 * spans cover and move on until a pair of spans is not taken whole. Backward runs copy chunks from
 * the tables and compare them from their ends. Equal bytes are tested in blocks, then words, then
 * singly.
 */
#include "editor/document/compare/kspanreader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace dhe {

const std::uint8_t* TKSpanReader::At(std::int64_t pos, std::int64_t& available) {
  // A position inside the kept span needs no lookup. The span is not checked against later changes
  // to the table, so a reader is good only while its table stays as it is.
  if (pos < start_ || pos >= end_) {
    table_.ForEachSpan(pos, table_.Size(), [this](const std::uint8_t* bytes, std::int64_t length, std::int64_t at) {
      bytes_ = bytes;
      start_ = at;
      end_ = at + length;
      return false;
    });
  }
  available = end_ - pos;
  return bytes_ + (pos - start_);
}

namespace {

constexpr std::int64_t kBlock = 4096;  // equal blocks are passed over whole, by the library's compare
constexpr bool kLittle = std::endian::native == std::endian::little;

std::uint64_t Word(const std::uint8_t* p) {
  std::uint64_t w;
  // Copied because p may have any alignment, which a direct 64-bit load does not allow for.
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

std::int64_t CommonPrefix(const std::uint8_t* a, const std::uint8_t* b, std::int64_t n) {
  std::int64_t i = 0;
  while (n - i >= kBlock && std::memcmp(a + i, b + i, kBlock) == 0) i += kBlock;
  if (kLittle) {
    // In a little-endian word the first byte is the lowest, so the trailing zero bits of the XOR
    // count equal bytes: a lowest set bit of 17 gives 17 / 8 = 2. Other byte orders use the byte
    // loop below.
    for (; n - i >= 8; i += 8)
      if (const std::uint64_t x = Word(a + i) ^ Word(b + i); x != 0) return i + std::countr_zero(x) / 8;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

std::int64_t CommonSuffix(const std::uint8_t* aEnd, const std::uint8_t* bEnd, std::int64_t n) {
  std::int64_t i = 0;
  while (n - i >= kBlock && std::memcmp(aEnd - i - kBlock, bEnd - i - kBlock, kBlock) == 0) i += kBlock;
  if (kLittle) {
    // Here the byte nearest the end is the word's highest, so leading zeros count instead: 15 of
    // them mean one equal byte.
    for (; n - i >= 8; i += 8)
      if (const std::uint64_t x = Word(aEnd - i - 8) ^ Word(bEnd - i - 8); x != 0) return i + std::countl_zero(x) / 8;
  }
  while (i < n && aEnd[-i - 1] == bEnd[-i - 1]) ++i;
  return i;
}

namespace {

// Walks both sides' spans in step from a and b: count(pa, pb, n) says how many of the n bytes
// belong to the run; the run ends inside the first span pair it does not take whole.
template <class Count>
std::int64_t RunOfPairs(TKSpanReader& A, std::int64_t a, TKSpanReader& B, std::int64_t b, std::int64_t max,
                        Count count) {
  max = std::min({max, A.Size() - a, B.Size() - b});
  std::int64_t done = 0;
  while (done < max) {
    std::int64_t availA = 0, availB = 0;
    const std::uint8_t* pa = A.At(a + done, availA);
    const std::uint8_t* pb = B.At(b + done, availB);
    // Pieces need not line up: with 100 bytes left in A's span and 30 in B's, this round takes 30,
    // and A's kept span still serves the next 70.
    const std::int64_t n = std::min({availA, availB, max - done});
    const std::int64_t taken = count(pa, pb, n);
    done += taken;
    if (taken < n) break;
  }
  return done;
}

}  // namespace

std::int64_t EqualRun(TKSpanReader& A, std::int64_t a, TKSpanReader& B, std::int64_t b, std::int64_t max) {
  return RunOfPairs(A, a, B, b, max, CommonPrefix);
}

std::int64_t EqualRunBackward(const TKPieceTable& A, std::int64_t a, const TKPieceTable& B, std::int64_t b,
                              std::int64_t max) {
  // Backward runs are short (up to the first anchor both sides share): read in copies.
  max = std::min({max, a, b});
  constexpr std::int64_t kChunk = std::int64_t(64) << 10;
  // Sized for the largest chunk needed; a max of 100000 is read as 65536 bytes, then 34464.
  std::vector<std::uint8_t> bufA(std::size_t(std::min(max, kChunk))), bufB(bufA.size());
  std::int64_t done = 0;
  while (done < max) {
    const std::int64_t n = std::min(kChunk, max - done);
    A.Read(a - done - n, a - done, bufA.data());
    B.Read(b - done - n, b - done, bufB.data());
    // Measured from n, not from the buffer's end, because the last chunk may be shorter.
    const std::int64_t same = CommonSuffix(bufA.data() + n, bufB.data() + n, n);
    done += same;
    if (same < n) break;
  }
  return done;
}

std::int64_t UnequalRun(TKSpanReader& A, std::int64_t a, TKSpanReader& B, std::int64_t b, std::int64_t max) {
  return RunOfPairs(A, a, B, b, max, [](const std::uint8_t* pa, const std::uint8_t* pb, std::int64_t n) {
    std::int64_t i = 0;
    while (i < n && pa[i] != pb[i]) ++i;
    return i;
  });
}

}  // namespace dhe
