// Anchors: positions in a byte sequence that its content chooses, so that the same bytes get the
// same anchors wherever they lie, in either file. A gear hash rolls over the bytes (each step
// shifts one bit out, so the hash depends on the last 64 bytes only); a position whose hash has
// its top bits clear is an anchor. After an anchor the next bytes may be passed over unread: equal
// content falls into step again after a few anchors both sides share, and in a large window most
// bytes are never hashed.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/document/compare/kspanreader.h"

namespace dhe {

struct TKAnchor {
  std::int64_t Position;  // the hash covers the kAnchorWindow bytes before it
  std::uint64_t Hash;
};

inline constexpr std::int64_t kAnchorWindow = 64;

class TKAnchorScanner {
 public:
  // The share of positions that are anchors where nothing is passed over (1 in 2^bits).
  static constexpr int kBits = 8;

  // From from on, passing over skip bytes after each anchor.
  TKAnchorScanner(TKSpanReader& reader, std::int64_t from, std::int64_t skip)
      : reader_(reader), skip_(skip), next_(from), warmFrom_(from) {}
  // Adds the anchors up to to (positions <= to) to out, in order.
  void ScanTo(std::int64_t to, std::vector<TKAnchor>& out);
  // Where the next scan goes on.
  std::int64_t Position() const { return next_; }

 private:
  TKSpanReader& reader_;
  std::int64_t skip_;
  std::int64_t next_;      // the next byte to hash
  std::int64_t warmFrom_;  // the hash covers the bytes from here to next_
  std::uint64_t hash_ = 0;
};

}  // namespace dhe
