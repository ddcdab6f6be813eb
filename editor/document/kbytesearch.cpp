/*
 * Finds a byte pattern in a block of memory, forwards for the lowest match or backwards for the
 * highest, with or without regard to ASCII case. Where SSE2 is there, 16 starting positions are
 * sifted at once by the pattern's first and last bytes, and the survivors are compared in full. A
 * loop over single positions does the rest. Both directions return -1 for an empty pattern or no
 * match.
 */
#include "editor/document/kbytesearch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dhe {

namespace {

inline std::uint8_t Fold(std::uint8_t b) { return (b >= 'a' && b <= 'z') ? std::uint8_t(b - 32) : b; }

#if defined(__SSE2__)
inline __m128i FoldVector(__m128i v) {
  // Signed compares: bytes of 128 and above are negative and never count as letters.
  const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
  return _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(32)));
}

// Bit i set when position q + i may start a match: its first and last bytes fit.
inline unsigned CandidateMask(const std::uint8_t* p, std::int64_t lastOffset, __m128i first, __m128i last, bool exact) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + lastOffset));
  if (!exact) {
    a = FoldVector(a);
    b = FoldVector(b);
  }
  return unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
}
#endif

}  // namespace

TKByteFinder::TKByteFinder(const std::string& pattern, bool exact) : pattern_(pattern), exact_(exact) {
  // The pattern is folded once here, so the searches need to fold only the data.
  if (!exact_)
    for (char& c : pattern_) c = char(Fold(std::uint8_t(c)));
}

// Does no bounds check: q must leave room for the whole pattern, which the callers' limits ensure.
bool TKByteFinder::MatchAt(const std::uint8_t* data, std::int64_t q) const {
  const auto* p = reinterpret_cast<const std::uint8_t*>(pattern_.data());
  const std::size_t n = pattern_.size();
  if (exact_) return std::memcmp(data + q, p, n) == 0;
  for (std::size_t i = 0; i < n; ++i)
    if (Fold(data[q + std::int64_t(i)]) != p[i]) return false;
  return true;
}

std::int64_t TKByteFinder::Forward(const std::uint8_t* data, std::int64_t size, std::int64_t from,
                                   std::int64_t stop) const {
  const std::int64_t n = Length();
  if (n < 1) return -1;
  // Stop bounds where a match starts, not where it ends, so a match may reach past it.
  const std::int64_t limit = std::min(stop, size - n + 1);  // candidates below this
  std::int64_t q = std::max<std::int64_t>(from, 0);
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(char(pattern_.front()));
  const __m128i last = _mm_set1_epi8(char(pattern_.back()));
  // Keeps both loads inside the data: with size 100 and a pattern of 5, limit is 96, the last
  // possible q is 80, and the load for the last bytes covers 84 to 99.
  for (; q + 16 <= limit; q += 16) {
    unsigned mask = CandidateMask(data + q, n - 1, first, last, exact_);
    while (mask) {
      // The lowest bit is the earliest position, so the first full match is the one to return.
      const int i = __builtin_ctz(mask);
      if (MatchAt(data, q + i)) return q + i;
      mask &= mask - 1;
    }
  }
#endif
  const std::uint8_t f = std::uint8_t(pattern_.front());
  for (; q < limit; ++q) {
    const std::uint8_t b = exact_ ? data[q] : Fold(data[q]);
    if (b == f && MatchAt(data, q)) return q;
  }
  return -1;
}

std::int64_t TKByteFinder::Backward(const std::uint8_t* data, std::int64_t size, std::int64_t from,
                                    std::int64_t stop) const {
  const std::int64_t n = Length();
  if (n < 1) return -1;
  // Unlike in Forward, stop itself is still a candidate here.
  std::int64_t q = std::min(from, size - n);  // the highest candidate
  stop = std::max<std::int64_t>(stop, 0);
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(char(pattern_.front()));
  const __m128i last = _mm_set1_epi8(char(pattern_.back()));
  for (; q - 15 >= stop; q -= 16) {
    // The vector covers q - 15 to q, with bit 15 standing for q, so the highest set bit is tried
    // first.
    unsigned mask = CandidateMask(data + q - 15, n - 1, first, last, exact_);
    while (mask) {
      const int i = 31 - __builtin_clz(mask);
      if (MatchAt(data, q - 15 + i)) return q - 15 + i;
      mask &= ~(1u << i);
    }
  }
#endif
  // Takes the fewer than 16 positions left over, or all of them without SSE2.
  const std::uint8_t f = std::uint8_t(pattern_.front());
  for (; q >= stop; --q) {
    const std::uint8_t b = exact_ ? data[q] : Fold(data[q]);
    if (b == f && MatchAt(data, q)) return q;
  }
  return -1;
}

}  // namespace dhe
