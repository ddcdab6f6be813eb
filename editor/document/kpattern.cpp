#include "editor/document/kpattern.h"

#include <algorithm>
#include <bit>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dhe {

namespace {

// The character at text[i] as the user typed it: a whole UTF-8 sequence, or the byte itself.
std::string CharacterAt(const std::string& text, std::size_t i) {
  std::size_t end = i + 1;
  if ((std::uint8_t(text[i]) & 0xC0) == 0xC0)
    while (end < text.size() && (std::uint8_t(text[end]) & 0xC0) == 0x80) ++end;
  return text.substr(i, end - i);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct TKNibble {
  std::uint8_t value;
  bool known;
};

enum class TKScanEnd { Done, Stopped, Cancelled };

// Finds the candidates of a fixed-length finder at q with from <= q < stop in order, each
// at or after the end of the one before, and calls take(q) for each until it returns false.
// Each run is scanned in place; the last length - 1 bytes before a run are carried over and
// scanned with its head, so that a match across a seam is found too.
template <class Finder, class Take>
TKScanEnd ScanFixed(const TKPieceTable& bytes, const Finder& finder, std::int64_t from, std::int64_t stop,
                    Take&& take, const TKScanProgress& progress, std::int64_t window) {
  const std::int64_t n = finder.Length();
  from = std::max<std::int64_t>(from, 0);
  stop = std::min(stop, bytes.Size() - n + 1);
  if (n < 1 || from >= stop) return TKScanEnd::Done;
  std::int64_t next = from;  // no match starts before this
  std::string carry, seam;
  std::int64_t carryStart = from;
  bool stopped = false;
  const auto scan = [&](const std::uint8_t* p, std::int64_t length, std::int64_t at) {
    if (!carry.empty()) {
      seam.assign(carry);
      seam.append(reinterpret_cast<const char*>(p), std::size_t(std::min(length, n - 1)));
      const auto* s = reinterpret_cast<const std::uint8_t*>(seam.data());
      const std::int64_t limit = std::min(std::int64_t(carry.size()), stop - carryStart);
      for (std::int64_t i = std::max<std::int64_t>(next - carryStart, 0); i < limit;) {
        const std::int64_t q = finder.Forward(s, std::int64_t(seam.size()), i, limit);
        if (q < 0) break;
        if (!take(carryStart + q)) return !(stopped = true);
        next = carryStart + q + n;
        i = q + n;
      }
    }
    // A run from stop on holds no candidate, but may end one that began before it.
    if (at < stop) {
      for (std::int64_t i = std::max<std::int64_t>(next - at, 0);;) {
        const std::int64_t q = finder.Forward(p, length, i, stop - at);
        if (q < 0) break;
        if (!take(at + q)) return !(stopped = true);
        next = at + q + n;
        i = q + n;
      }
    }
    if (length >= n - 1) {
      carry.assign(reinterpret_cast<const char*>(p + length - (n - 1)), std::size_t(n - 1));
    } else {
      carry.append(reinterpret_cast<const char*>(p), std::size_t(length));
      if (std::int64_t(carry.size()) > n - 1) carry.erase(0, carry.size() - std::size_t(n - 1));
    }
    carryStart = at + length - std::int64_t(carry.size());
    return true;
  };
  // Window by window, each run's bytes looked up afresh: telling the progress may let a file go
  // and its bytes move into memory.
  const std::int64_t end = std::min(stop + n - 1, bytes.Size());
  for (std::int64_t at = from; at < end; at += window) {
    bytes.ForEachSpan(at, std::min(end, at + window), scan);
    if (stopped) return TKScanEnd::Stopped;
    if (progress && !progress(std::min(end, at + window) - from)) return TKScanEnd::Cancelled;
  }
  return TKScanEnd::Done;
}

// The last match at q with stop <= q <= from, or -1: runs from the last to the first, the first
// length - 1 bytes after a run carried back and scanned with its tail.
template <class Finder>
std::int64_t ScanFixedBackward(const TKPieceTable& bytes, const Finder& finder, std::int64_t from, std::int64_t stop,
                               const TKScanProgress& progress, std::int64_t window) {
  const std::int64_t n = finder.Length();
  stop = std::max<std::int64_t>(stop, 0);
  from = std::min(from, bytes.Size() - n);
  if (n < 1 || from < stop) return -1;
  const std::int64_t end = from + n;  // no byte at or after this belongs to a candidate
  std::string carry, seam;
  std::int64_t result = -1;
  const auto scan = [&](const std::uint8_t* p, std::int64_t length, std::int64_t at) {
    if (!carry.empty()) {
      const std::int64_t head = std::min(length, n - 1), seamAt = at + length - head;
      seam.assign(reinterpret_cast<const char*>(p + length - head), std::size_t(head));
      seam.append(carry);
      const std::int64_t q = finder.Backward(reinterpret_cast<const std::uint8_t*>(seam.data()),
                                             std::int64_t(seam.size()), std::min(from - seamAt, head - 1),
                                             std::max<std::int64_t>(stop - seamAt, 0));
      if (q >= 0) {
        result = seamAt + q;
        return false;
      }
    }
    if (at + length <= stop) return false;
    const std::int64_t q = finder.Backward(p, length, from - at, std::max<std::int64_t>(stop - at, 0));
    if (q >= 0) {
      result = at + q;
      return false;
    }
    if (length >= n - 1) {
      carry.assign(reinterpret_cast<const char*>(p), std::size_t(n - 1));
    } else {
      carry.insert(0, reinterpret_cast<const char*>(p), std::size_t(length));
      if (std::int64_t(carry.size()) > n - 1) carry.resize(std::size_t(n - 1));
    }
    return true;
  };
  for (std::int64_t to = end; to > stop; to -= window) {
    if (!bytes.ForEachSpanBackward(std::max(stop, to - window), to, scan)) break;
    if (progress && !progress(end - std::max(stop, to - window))) return kScanCancelled;
  }
  return result;
}

// The first candidate of a fixed-length finder at q with from <= q < stop.
template <class Finder>
TKMatch FirstFixed(const TKPieceTable& bytes, const Finder& finder, std::int64_t from, std::int64_t stop,
                   const TKScanProgress& progress, std::int64_t window) {
  std::int64_t found = -1;
  const TKScanEnd end = ScanFixed(
      bytes, finder, from, stop,
      [&found](std::int64_t q) {
        found = q;
        return false;
      },
      progress, window);
  if (end == TKScanEnd::Cancelled) return {kScanCancelled, 0};
  return {found, found >= 0 ? finder.Length() : 0};
}

template <class Finder>
std::int64_t FindAllFixed(const TKPieceTable& bytes, const Finder& finder, std::int64_t from, std::int64_t stop,
                          TKMatchSink& sink, const TKScanProgress& progress, std::int64_t window) {
  const std::int64_t n = finder.Length();
  TKMatchBatch batch(sink);
  std::int64_t resume = std::max(from, stop);
  const TKScanEnd end = ScanFixed(
      bytes, finder, from, stop,
      [&](std::int64_t q) {
        batch.Add({q, n});
        resume = std::max(resume, q + n);
        return true;
      },
      progress, window);
  batch.Flush();
  return end == TKScanEnd::Cancelled ? kScanCancelled : resume;
}

#if defined(__SSE2__)
// Bit i set when the bytes at p + i and p + i + (b - a) fit their masked values.
inline unsigned MaskedCandidates(const std::uint8_t* pa, const std::uint8_t* pb, __m128i va, __m128i ma, __m128i vb,
                                 __m128i mb) {
  const __m128i x = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pa)), ma);
  const __m128i y = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pb)), mb);
  return unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(y, vb))));
}
#endif

}  // namespace

// ---- Bytes with wildcards ----

TKMaskFinder::TKMaskFinder(std::string values, std::string masks) : values_(std::move(values)), masks_(std::move(masks)) {
  // Candidates are picked by the two bytes with the most known bits, as far apart as ties allow:
  // two whole bytes make a candidate as rare as in an exact search.
  const auto known = [this](std::int64_t i) { return std::popcount(unsigned(std::uint8_t(masks_[std::size_t(i)]))); };
  const std::int64_t n = Length();
  for (std::int64_t i = 0; i < n; ++i)
    if (known(i) > known(a_)) a_ = i;
  anything_ = n > 0 && known(a_) == 0;
  b_ = a_;
  int best = -1;
  for (std::int64_t i = 0; i < n; ++i)
    if (i != a_ && known(i) >= best) {
      best = known(i);
      b_ = i;
    }
  if (b_ < a_) std::swap(a_, b_);
}

bool TKMaskFinder::MatchAt(const std::uint8_t* data, std::int64_t q) const {
  const std::size_t n = values_.size();
  for (std::size_t i = 0; i < n; ++i)
    if ((data[q + std::int64_t(i)] & std::uint8_t(masks_[i])) != std::uint8_t(values_[i])) return false;
  return true;
}

std::int64_t TKMaskFinder::Forward(const std::uint8_t* data, std::int64_t size, std::int64_t from,
                                   std::int64_t stop) const {
  const std::int64_t n = Length();
  if (n < 1) return -1;
  const std::int64_t limit = std::min(stop, size - n + 1);  // candidates below this
  std::int64_t q = std::max<std::int64_t>(from, 0);
  if (anything_) return q < limit ? q : -1;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(values_[std::size_t(a_)]), ma = _mm_set1_epi8(masks_[std::size_t(a_)]);
  const __m128i vb = _mm_set1_epi8(values_[std::size_t(b_)]), mb = _mm_set1_epi8(masks_[std::size_t(b_)]);
  for (; q + 16 <= limit; q += 16) {
    unsigned bits = MaskedCandidates(data + q + a_, data + q + b_, va, ma, vb, mb);
    while (bits) {
      const int i = __builtin_ctz(bits);
      if (MatchAt(data, q + i)) return q + i;
      bits &= bits - 1;
    }
  }
#endif
  const std::uint8_t v = std::uint8_t(values_[std::size_t(a_)]), m = std::uint8_t(masks_[std::size_t(a_)]);
  for (; q < limit; ++q)
    if ((data[q + a_] & m) == v && MatchAt(data, q)) return q;
  return -1;
}

std::int64_t TKMaskFinder::Backward(const std::uint8_t* data, std::int64_t size, std::int64_t from,
                                    std::int64_t stop) const {
  const std::int64_t n = Length();
  if (n < 1) return -1;
  std::int64_t q = std::min(from, size - n);  // the highest candidate
  stop = std::max<std::int64_t>(stop, 0);
  if (anything_) return q >= stop ? q : -1;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(values_[std::size_t(a_)]), ma = _mm_set1_epi8(masks_[std::size_t(a_)]);
  const __m128i vb = _mm_set1_epi8(values_[std::size_t(b_)]), mb = _mm_set1_epi8(masks_[std::size_t(b_)]);
  for (; q - 15 >= stop; q -= 16) {
    unsigned bits = MaskedCandidates(data + q - 15 + a_, data + q - 15 + b_, va, ma, vb, mb);
    while (bits) {
      const int i = 31 - __builtin_clz(bits);
      if (MatchAt(data, q - 15 + i)) return q - 15 + i;
      bits &= ~(1u << i);
    }
  }
#endif
  const std::uint8_t v = std::uint8_t(values_[std::size_t(a_)]), m = std::uint8_t(masks_[std::size_t(a_)]);
  for (; q >= stop; --q)
    if ((data[q + a_] & m) == v && MatchAt(data, q)) return q;
  return -1;
}

// ---- Patterns ----

TKPattern TKPattern::Text(const std::string& bytes, bool caseSensitive) {
  if (bytes.empty()) throw EKPatternError("Nothing to find", 0);
  TKPattern p;
  p.kind_ = TKKind::Text;
  p.bytes_ = std::make_shared<const TKByteFinder>(bytes, caseSensitive);
  return p;
}

TKPattern TKPattern::Hex(const std::string& digits) {
  std::vector<TKNibble> nibbles;
  nibbles.reserve(digits.size());
  bool wild = false;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const char c = digits[i];
    if (c == ' ' || c == '\t') continue;
    if (c == '?') {
      nibbles.push_back({0, false});
      wild = true;
      continue;
    }
    const int v = HexValue(c);
    if (v < 0)
      throw EKPatternError("Not a hexadecimal digit at position " + std::to_string(i) + ": \"" + CharacterAt(digits, i) + "\"",
                           std::int64_t(i));
    nibbles.push_back({std::uint8_t(v), true});
  }
  if (nibbles.empty()) throw EKPatternError("Nothing to find", 0);
  // The grouping of DigitsToBytes: a digit alone is the low half of its byte; otherwise two
  // make a byte, and an odd last one is a high half with a low half of 0.
  std::string values, masks;
  const auto add = [&](TKNibble high, TKNibble low) {
    values += char((high.known ? high.value << 4 : 0) | (low.known ? low.value : 0));
    masks += char((high.known ? 0xF0 : 0) | (low.known ? 0x0F : 0));
  };
  if (nibbles.size() == 1) {
    add({0, true}, nibbles[0]);
  } else {
    for (std::size_t i = 0; i < nibbles.size(); i += 2)
      add(nibbles[i], i + 1 < nibbles.size() ? nibbles[i + 1] : TKNibble{0, true});
  }
  TKPattern p;
  p.kind_ = TKKind::Hex;
  if (wild)
    p.mask_ = std::make_shared<const TKMaskFinder>(std::move(values), std::move(masks));
  else
    p.bytes_ = std::make_shared<const TKByteFinder>(values, true);
  return p;
}

std::int64_t TKPattern::FixedLength() const {
  if (bytes_) return bytes_->Length();
  if (mask_) return mask_->Length();
  return -1;
}

TKMatch TKPattern::FindForward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                               const TKScanProgress& progress) const {
  if (regex_) return RegexForward(bytes, from, stop, progress);
  return bytes_ ? FirstFixed(bytes, *bytes_, from, stop, progress, kWindow)
                : FirstFixed(bytes, *mask_, from, stop, progress, kWindow);
}

TKMatch TKPattern::FindBackward(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop,
                                const TKScanProgress& progress) const {
  if (regex_) return RegexBackward(bytes, from, stop, progress);
  const std::int64_t q = bytes_ ? ScanFixedBackward(bytes, *bytes_, from, stop, progress, kWindow)
                                : ScanFixedBackward(bytes, *mask_, from, stop, progress, kWindow);
  return {q, q >= 0 ? FixedLength() : 0};
}

std::int64_t TKPattern::FindAll(const TKPieceTable& bytes, std::int64_t from, std::int64_t stop, TKMatchSink& sink,
                                const TKScanProgress& progress) const {
  if (regex_) return RegexFindAll(bytes, from, stop, sink, progress);
  if (bytes_) return FindAllFixed(bytes, *bytes_, from, stop, sink, progress, kWindow);
  return FindAllFixed(bytes, *mask_, from, stop, sink, progress, kWindow);
}

}  // namespace dhe
