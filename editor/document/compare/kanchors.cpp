#include "editor/document/compare/kanchors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace dhe {

namespace {

constexpr std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// A fixed random number for each byte value, the same in every run and build.
constexpr std::array<std::uint64_t, 256> MakeGear() {
  std::array<std::uint64_t, 256> gear{};
  std::uint64_t state = 0x6A09E667F3BCC909ULL;
  for (std::uint64_t& g : gear) g = Mix(state += 0x9E3779B97F4A7C15ULL);
  return gear;
}

constexpr std::array<std::uint64_t, 256> kGear = MakeGear();
// The rolling hash marks about one position in 256: its top 8 bits clear.
constexpr std::uint64_t kRollingMask = ~std::uint64_t(0) << 56;

// The hash of one window of bytes: each word by a multiplier of its own, side by side, then mixed.
std::uint64_t HashWindow(const std::uint8_t* bytes) {
  std::uint64_t h = 0;
  for (std::size_t i = 0; i < std::size_t(kAnchorWindow) / 8; ++i) {
    std::uint64_t w;
    std::memcpy(&w, bytes + 8 * i, sizeof w);
    h += (w ^ kGear[i]) * (kGear[i + 8] | 1);
  }
  return Mix(h);
}

int LevelOf(std::uint64_t hash) { return std::countl_zero(Mix(hash ^ 0x5851F42D4C957F2DULL)); }

}  // namespace

std::optional<std::uint8_t> ChooseMarker(const std::vector<std::uint8_t>& sampleA,
                                         const std::vector<std::uint8_t>& sampleB) {
  std::array<std::int64_t, 256> countA{}, countB{};
  for (std::uint8_t x : sampleA) ++countA[x];
  for (std::uint8_t x : sampleB) ++countB[x];
  const auto sizeA = std::int64_t(sampleA.size()), sizeB = std::int64_t(sampleB.size());
  // The byte whose rarer side comes closest to once in 256, never more often than once in 32.
  std::optional<std::uint8_t> best;
  double bestDistance = 0;
  for (int v = 0; v < 256; ++v) {
    const std::int64_t a = countA[std::size_t(v)], b = countB[std::size_t(v)];
    if (a == 0 || b == 0 || a * 32 > sizeA || b * 32 > sizeB) continue;
    const double rate = std::min(double(a) / double(sizeA), double(b) / double(sizeB));
    const double distance = std::abs(std::log2(rate * 256.0));
    if (!best || distance < bestDistance) {
      best = std::uint8_t(v);
      bestDistance = distance;
    }
  }
  // Too rare to be of use in a window of 64 KiB.
  if (best && bestDistance > 6) return std::nullopt;
  return best;
}

void TKAnchorScanner::Found(const TKAnchor& anchor, std::vector<TKAnchor>& out) {
  ++seen_;
  // In a run of one value (or a short pattern) every marker has the same window: the first
  // stands for them all.
  if (anchor.Level < floor_ || (!out.empty() && out.back().Hash == anchor.Hash)) return;
  out.push_back(anchor);
  // However the bytes repeat, the anchors kept stay few: past the most, a level more is asked.
  if (out.size() >= kMostKept) {
    ++floor_;
    std::erase_if(out, [this](const TKAnchor& a) { return a.Level < floor_; });
  }
}

void TKAnchorScanner::ScanTo(std::int64_t to, std::vector<TKAnchor>& out) {
  to = std::min(to, reader_.Size());
  if (marker_)
    ScanMarkers(to, out);
  else
    ScanRolling(to, out);
}

void TKAnchorScanner::ScanMarkers(std::int64_t to, std::vector<TKAnchor>& out) {
  const std::int64_t last = to - kAnchorWindow;  // the last position whose window fits
  std::uint8_t window[kAnchorWindow];
  while (next_ <= last) {
    std::int64_t available = 0;
    const std::uint8_t* bytes = reader_.At(next_, available);
    const std::int64_t n = std::min(available, last + 1 - next_);
    const auto* found = static_cast<const std::uint8_t*>(std::memchr(bytes, *marker_, std::size_t(n)));
    if (!found) {
      next_ += n;
      continue;
    }
    const std::int64_t at = next_ + (found - bytes);
    const std::uint8_t* covered = found;
    if (available - (found - bytes) < kAnchorWindow) {  // the window runs on into the next piece
      reader_.Table().Read(at, at + kAnchorWindow, window);
      covered = window;
    }
    const std::uint64_t hash = HashWindow(covered);
    Found({at, hash, LevelOf(hash)}, out);
    next_ = at + 1;
  }
}

void TKAnchorScanner::ScanRolling(std::int64_t to, std::vector<TKAnchor>& out) {
  while (next_ < to) {
    std::int64_t available = 0;
    const std::uint8_t* bytes = reader_.At(next_, available);
    const std::int64_t n = std::min(available, to - next_);
    std::uint64_t h = rolling_;
    // The hash at a position covers the 64 bytes before it, once that many were hashed.
    const std::int64_t warm = std::clamp<std::int64_t>(warmFrom_ + kAnchorWindow - 1 - next_, 0, n);
    std::int64_t i = 0;
    for (; i < warm; ++i) h = (h << 1) + kGear[bytes[i]];
    for (; i < n; ++i) {
      h = (h << 1) + kGear[bytes[i]];
      if ((h & kRollingMask) == 0) Found({next_ + i + 1 - kAnchorWindow, h, LevelOf(h)}, out);
    }
    rolling_ = h;
    next_ += n;
  }
}

}  // namespace dhe
