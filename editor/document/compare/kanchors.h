// Anchors: positions in a byte sequence that its content chooses, so that the same bytes get the
// same anchors wherever they lie, in either file. An anchor is a position holding a marker byte
// (one the content shows now and then, chosen for each search), found with the library's memchr
// at the speed of memory; its hash covers the kAnchorWindow bytes from it, and the leading zero
// bits of the hash give its level, so that a large window can use the few anchors of a high level
// and a small one all of them. Where no byte value is rare enough to mark (a run of one value, or
// few values), a gear hash rolls over every byte instead: slower, and as content-defined.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/document/compare/kspanreader.h"

namespace dhe {

inline constexpr std::int64_t kAnchorWindow = 64;

struct TKAnchor {
  std::int64_t Position;  // the first of the kAnchorWindow bytes the hash covers
  std::uint64_t Hash;
  int Level;  // leading zero bits of a hash of the hash: half the anchors have 0, a quarter 1, ...
};

// A marker byte for the bytes of both samples: one that turns up about once in 256 bytes in each,
// or nothing when none does often enough and no more than once in 32.
std::optional<std::uint8_t> ChooseMarker(const std::vector<std::uint8_t>& sampleA,
                                         const std::vector<std::uint8_t>& sampleB);

class TKAnchorScanner {
 public:
  // From from on, anchors at the marker byte, or by the rolling hash when there is none.
  TKAnchorScanner(TKSpanReader& reader, std::int64_t from, std::optional<std::uint8_t> marker)
      : reader_(reader), marker_(marker), next_(from), warmFrom_(from) {}
  // Adds the anchors whose window ends by to (Position + kAnchorWindow <= to) to out, in order.
  void ScanTo(std::int64_t to, std::vector<TKAnchor>& out);
  // Anchors below this level are counted but not added from now on; the scanner raises it itself
  // when out would hold more than kMostKept.
  void SetFloor(int level) { floor_ = std::max(floor_, level); }
  static constexpr std::size_t kMostKept = std::size_t(1) << 16;
  // How many anchors were found, added or not.
  std::int64_t Seen() const { return seen_; }

 private:
  void ScanMarkers(std::int64_t to, std::vector<TKAnchor>& out);
  void ScanRolling(std::int64_t to, std::vector<TKAnchor>& out);
  void Found(const TKAnchor& anchor, std::vector<TKAnchor>& out);

  TKSpanReader& reader_;
  std::optional<std::uint8_t> marker_;
  std::int64_t next_;      // the next byte to look at
  std::int64_t warmFrom_;  // the rolling hash covers the bytes from here to next_
  std::uint64_t rolling_ = 0;
  int floor_ = 0;
  std::int64_t seen_ = 0;
};

}  // namespace dhe
