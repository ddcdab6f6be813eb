// Compares two byte sequences (the bytes of two documents, unsaved changes included, or ranges of
// them) and finds the runs that take the first to the second, insertions and deletions included,
// at about the speed of reading them:
//   - equal bytes are passed over in large blocks, both sides in step;
//   - at a difference, the same offset and small shifts are tried first, then anchors that the
//     content itself chooses (kanchors.h) in a window of each side that doubles up to 64 MiB;
//   - between the difference and the first anchor both sides share, the exact shortest script
//     (kgapalign.h) where the gap is small, one replace run where it is not.
// The work goes in steps of a given size, so that a caller can show the runs as they come, tell
// progress and stop.
#pragma once

#include <cstdint>
#include <optional>

#include "editor/document/compare/kdiffruns.h"
#include "editor/document/khexeditortypes.h"
#include "editor/document/kpiecetable.h"

namespace dhe {

struct TKCompareOptions {
  // Byte against byte at the same offset, never realigning: for files of a fixed layout.
  bool Bytewise = false;
};

// The bytes [FromA, ToA) of A against [FromB, ToB) of B; the runs keep the files' offsets.
struct TKCompareRange {
  std::int64_t FromA = 0, ToA = 0;
  std::int64_t FromB = 0, ToB = 0;
};

class TKCompare {
 public:
  // The whole of both. The tables are read, never changed, and must outlive the compare and stay
  // as they are while it runs (Stale tells when they did not). Raises EKError when a side is
  // larger than a run can say (TKDiffRunList::kLargest).
  TKCompare(const TKPieceTable& a, const TKPieceTable& b, TKCompareOptions options = {});
  TKCompare(const TKPieceTable& a, const TKPieceTable& b, const TKCompareRange& range, TKCompareOptions options = {});

  // Goes on for about budget bytes read on the two sides together; true while there is more to do.
  bool Step(std::int64_t budget);
  bool Done() const { return done_; }
  // The differing runs found so far, in order; they grow at the end only.
  const TKDiffRunList& Runs() const { return runs_; }
  // How far it got, out of Total(): the bytes of both sides compared so far.
  std::int64_t Progress() const { return (a_ - range_.FromA) + (b_ - range_.FromB); }
  std::int64_t Total() const { return (range_.ToA - range_.FromA) + (range_.ToB - range_.FromB); }
  const TKCompareRange& Range() const { return range_; }
  // Whether a table changed since the compare began: its runs no longer describe them.
  bool Stale() const;

  // Runs the whole compare (for callers that need no steps).
  void Finish();

  // One side changed as change says (the table is the same object, now with other bytes): the
  // runs before the change stay, and the compare goes on from the changed place, not from the
  // start. A change before a range's start starts it again.
  enum class TKSide : std::uint8_t { A, B };
  void FollowChange(TKSide side, const TKByteChange& change);

 private:
  // Steps of the work.
  // Passes over equal bytes in step (a piece at most); true when it stopped at a difference.
  bool PassEqual(std::int64_t& budget);
  void StepBytewise(std::int64_t& budget);
  void StepAligned(std::int64_t& budget);
  // At a difference at a_, b_: finds where both sides agree again and adds the runs up to there.
  void Resynchronise(std::int64_t& budget);
  bool TrySmallShifts();
  void TryAnchors(std::int64_t& budget);
  // A marker byte for anchors from the bytes after the difference on both sides.
  std::optional<std::uint8_t> MarkerHere() const;
  // Runs of one value: the first of at least kShortestRun bytes of value on a side in [from, to],
  // and a match of one at the difference with the other side's (TryRuns).
  std::optional<std::int64_t> RunStart(bool onA, std::int64_t from, std::int64_t to, std::uint8_t value) const;
  bool TryRuns();
  // Whether the sides agree from a in A and b in B on: enough equal bytes, or equal ends.
  bool InStepAt(std::int64_t a, std::int64_t b) const;
  // Adds the runs that take [a_, toA) to [b_, toB), exactly where the gap is small.
  void AddGap(std::int64_t toA, std::int64_t toB);
  void FinishTails();
  // Lets the pages of the bytes compared since the last time go (all: to the ends).
  void LetPassedPagesGo(bool all);

  const TKPieceTable& tableA_;
  const TKPieceTable& tableB_;
  TKCompareRange range_;
  TKCompareOptions options_;
  std::uint64_t versionA_, versionB_;
  std::int64_t a_, b_;  // the next bytes to compare
  std::int64_t passedA_, passedB_;  // whose pages were let go up to here
  bool done_ = false;
  TKDiffRunList runs_;
};

}  // namespace dhe
