// Finding every match of a pattern, a slice of the data at a time so that the event loop can run
// between slices, into a compact list with a cap: the count goes on past the cap, the matches
// beyond it are not kept.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "editor/document/khexeditortypes.h"
#include "editor/document/kpattern.h"

namespace dhe {

// Matches in ascending order, not overlapping. Each kept match costs 8 bytes while all share one
// length, 12 once lengths differ (a regular expression), in blocks allocated as they fill. The
// list follows changes of the bytes: a match an edit touched goes, those after it move, so that
// the matches an edit left alone stay listed at their new offsets.
class TKMatchList final : public TKMatchSink {
 public:
  static constexpr std::int64_t kDefaultCap = 1'000'000;

  // Counts every match; keeps it while fewer than Cap() are kept. Matches come in ascending order.
  void Add(TKMatch m);
  void Take(const TKMatch* matches, std::size_t count) override;
  void Clear();
  // The bytes changed: the kept matches that overlap the bytes removed or written over, or
  // that bytes were put inside, go (and leave the count); those after the change move with it.
  // Returns how many went.
  std::int64_t Follow(const TKByteChange& change);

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
  // Small enough that an edit moves the matches of one block one by one, and the rest by the
  // shift each block keeps.
  static constexpr std::size_t kBlock = 4096;
  static constexpr std::int64_t kVaries = -1;
  static constexpr std::uint32_t kLong = 0xFFFFFFFFu;  // the length is in Longs

  struct TBlock {
    std::vector<std::int64_t> Starts;  // before Shift
    // Only once lengths differ: one per match, the rare one of 4 GiB and more in Longs by slot.
    std::vector<std::uint32_t> Lengths;
    std::map<std::size_t, std::int64_t> Longs;
    std::int64_t Shift = 0;
    std::int64_t First = 0;  // the list index of its first match
  };

  std::size_t BlockOf(std::int64_t i) const;
  std::int64_t LengthIn(const TBlock& block, std::size_t slot) const;
  TKMatch MatchIn(const TBlock& block, std::size_t slot) const {
    return {block.Starts[slot] + block.Shift, LengthIn(block, slot)};
  }
  void GiveLengths(TBlock& block) const;
  // Takes the matches of the block the change touched out, and moves those after it.
  std::int64_t FollowInBlock(TBlock& block, const TKByteChange& change);

  std::vector<TBlock> blocks_;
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
