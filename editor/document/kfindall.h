// Finding every match of a pattern, a slice of the data at a time so that the event loop can run
// between slices, into a compact list with a cap: the count goes on past the cap, the matches
// beyond it are not kept.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "editor/document/kpattern.h"

namespace dhe {

// Matches in ascending order, not overlapping. Each kept match costs 8 bytes while all share one
// length, 12 once lengths differ (a regular expression), in blocks allocated as they fill.
class TKMatchList final : public TKMatchSink {
 public:
  static constexpr std::int64_t kDefaultCap = 1'000'000;

  // Counts every match; keeps it while fewer than Cap() are kept. Matches come in ascending order.
  void Add(TKMatch m);
  void Take(const TKMatch* matches, std::size_t count) override;
  void Clear();

  // Every match added, those not kept included.
  std::int64_t Count() const { return count_; }
  std::int64_t Kept() const { return kept_; }
  bool Capped() const { return count_ > kept_; }
  // Where the first match cut at kLongestMatch starts, or -1.
  std::int64_t FirstCut() const { return firstCut_; }
  TKMatch At(std::int64_t i) const;
  // Takes effect for the matches added next; a lower cap than Kept() drops none of those kept.
  void SetCap(std::int64_t cap) { cap_ = cap < 0 ? 0 : cap; }
  std::int64_t Cap() const { return cap_; }

  // The indexes [first, last) of the kept matches that overlap the bytes [from, to): those to
  // tint among the bytes in view.
  std::pair<std::int64_t, std::int64_t> Overlapping(std::int64_t from, std::int64_t to) const;
  // The memory the kept matches take.
  std::size_t MemoryBytes() const;

 private:
  static constexpr int kBlockBits = 16;
  static constexpr std::int64_t kBlock = std::int64_t(1) << kBlockBits;
  static constexpr std::int64_t kVaries = -1;
  static constexpr std::uint32_t kLong = 0xFFFFFFFFu;  // the length is in long_

  std::int64_t LengthAt(std::int64_t i) const;

  std::vector<std::unique_ptr<std::int64_t[]>> starts_;
  // Only once lengths differ: one per kept match, the rare one of 4 GiB and more in long_.
  std::vector<std::unique_ptr<std::uint32_t[]>> lengths_;
  std::map<std::int64_t, std::int64_t> long_;
  std::int64_t length_ = 0;  // the one length of every kept match, or kVaries
  std::int64_t count_ = 0, kept_ = 0, cap_ = kDefaultCap;
  std::int64_t firstCut_ = -1;
};

// Adds the matches starting in [from, stop) to list, not overlapping: after a match the scan goes
// on at its end. Returns where the next slice should start: stop, or the end of a last match that
// reaches past it; kScanCancelled when progress said stop, with the matches found until then
// added. A whole find-all runs slices of a few MiB from 0 until the returned place reaches the
// size of the data.
std::int64_t FindAllSlice(const TKPieceTable& bytes, const TKPattern& pattern, std::int64_t from, std::int64_t stop,
                          TKMatchList& list, const TKScanProgress& progress = {});

}  // namespace dhe
