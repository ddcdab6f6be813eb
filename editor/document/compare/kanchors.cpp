#include "editor/document/compare/kanchors.h"

#include <algorithm>
#include <array>

namespace dhe {

namespace {

// A fixed random number for each byte value (splitmix64), the same in every run and build.
constexpr std::array<std::uint64_t, 256> MakeGear() {
  std::array<std::uint64_t, 256> gear{};
  std::uint64_t state = 0x6A09E667F3BCC909ULL;
  for (std::uint64_t& g : gear) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    g = z ^ (z >> 31);
  }
  return gear;
}

constexpr std::array<std::uint64_t, 256> kGear = MakeGear();
constexpr std::uint64_t kTopBits = ~std::uint64_t(0) << (64 - TKAnchorScanner::kBits);

}  // namespace

void TKAnchorScanner::ScanTo(std::int64_t to, std::vector<TKAnchor>& out) {
  to = std::min(to, reader_.Size());
  while (next_ < to) {
    std::int64_t available = 0;
    const std::uint8_t* bytes = reader_.At(next_, available);
    const std::int64_t n = std::min(available, to - next_);
    std::uint64_t h = hash_;
    std::int64_t i = 0;
    // The first bytes after a jump only fill the hash.
    const std::int64_t warm = std::min(n, std::max<std::int64_t>(0, warmFrom_ + kAnchorWindow - 1 - next_));
    for (; i < warm; ++i) h = (h << 1) + kGear[bytes[i]];
    std::int64_t anchorAt = -1;
    for (; i < n; ++i) {
      h = (h << 1) + kGear[bytes[i]];
      if ((h & kTopBits) == 0) {
        anchorAt = next_ + i + 1;
        break;
      }
    }
    if (anchorAt < 0) {
      hash_ = h;
      next_ += n;
      continue;
    }
    out.push_back({anchorAt, h});
    // Jump (whatever the end of this scan: where anchors fall depends on the bytes alone), and
    // warm the hash again before the next anchor may come.
    if (skip_ <= 0) {
      hash_ = h;
      next_ += i + 1;
      continue;
    }
    hash_ = 0;
    warmFrom_ = next_ = anchorAt + skip_;
  }
}

}  // namespace dhe
