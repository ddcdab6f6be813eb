#include "editor/document/compare/kcompare.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "editor/document/compare/kanchors.h"
#include "editor/document/compare/kgapalign.h"
#include "editor/document/compare/kspanreader.h"
#include "platform/system/kerrors.h"

namespace dhe {

namespace {

// Equal bytes are compared in pieces of this size between looks at the budget.
constexpr std::int64_t kScanPiece = std::int64_t(1) << 20;
// Small shifts: how far past a difference either side may move, and how many equal bytes must
// follow for the sides to count as in step again.
constexpr std::int64_t kShiftReach = 64;
constexpr std::int64_t kInStep = 32;
// The windows anchors are sought in: from this size, doubling up to the largest.
constexpr std::int64_t kFirstWindow = std::int64_t(64) << 10;
constexpr std::int64_t kLargestWindow = std::int64_t(64) << 20;
// Passed bytes leave memory in stretches of this size.
constexpr std::int64_t kLetGoEvery = std::int64_t(8) << 20;
// A run of one value at least this long is matched with the other side's run of that value.
constexpr std::int64_t kShortestRun = 64;
// How many anchors of a window are matched: those of the levels that leave about this many.
constexpr std::size_t kAnchorsPerWindow = 1024;
// A gap aligned exactly: at most this many bytes on its two sides together, and this many edits.
constexpr std::int64_t kLargestAlignedGap = std::int64_t(256) << 10;
constexpr std::int64_t kMostGapEdits = 1024;

TKCompareRange WholeOf(const TKPieceTable& a, const TKPieceTable& b) { return {0, a.Size(), 0, b.Size()}; }

// The longest chain of matches rising on both sides (the matches come rising in A): its first.
struct TKMatchPair {
  std::int64_t A, B;
};
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
TKMatchPair FirstOfLongestChain(const std::vector<TKMatchPair>& matches) {
  // Patience: tails[i] is the match ending the best chain of length i + 1 found so far (their B
  // rise with i).
  std::vector<std::size_t> tails, before(matches.size(), kNone);
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const auto at = std::partition_point(tails.begin(), tails.end(),
                                         [&](std::size_t t) { return matches[t].B < matches[i].B; });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::size_t first = tails.back();
  while (before[first] != kNone) first = before[first];
  return matches[first];
}

}  // namespace

TKCompare::TKCompare(const TKPieceTable& a, const TKPieceTable& b, TKCompareOptions options)
    : TKCompare(a, b, WholeOf(a, b), options) {}

TKCompare::TKCompare(const TKPieceTable& a, const TKPieceTable& b, const TKCompareRange& range,
                     TKCompareOptions options)
    : tableA_(a), tableB_(b), range_(range), options_(options), versionA_(a.Version()), versionB_(b.Version()) {
  range_.FromA = std::clamp<std::int64_t>(range_.FromA, 0, a.Size());
  range_.ToA = std::clamp<std::int64_t>(range_.ToA, range_.FromA, a.Size());
  range_.FromB = std::clamp<std::int64_t>(range_.FromB, 0, b.Size());
  range_.ToB = std::clamp<std::int64_t>(range_.ToB, range_.FromB, b.Size());
  if (range_.ToA > TKDiffRunList::kLargest || range_.ToB > TKDiffRunList::kLargest)
    throw EKError("The files are too large to compare.");
  a_ = passedA_ = range_.FromA;
  b_ = passedB_ = range_.FromB;
}

bool TKCompare::Stale() const { return tableA_.Version() != versionA_ || tableB_.Version() != versionB_; }

void TKCompare::FollowChange(TKSide side, const TKByteChange& change) {
  const bool onA = side == TKSide::A;
  const TKPieceTable& table = onA ? tableA_ : tableB_;
  std::int64_t& from = onA ? range_.FromA : range_.FromB;
  std::int64_t& to = onA ? range_.ToA : range_.ToB;
  const std::int64_t delta = change.Inserted - change.Removed;
  const std::int64_t p = change.Offset;
  versionA_ = tableA_.Version();
  versionB_ = tableB_.Version();
  if (p > to) return;  // past the range: nothing it compares changed
  std::size_t k = 0;
  std::int64_t restartA = range_.FromA, restartB = range_.FromB;
  if (p < from) {
    // The range moves: every run's offsets would, so it all starts again.
    from = std::clamp<std::int64_t>(from + delta, p, table.Size());
  } else {
    // The first run that ends at the change or after it starts again, and so does an equal
    // stretch the change falls in, from the change on.
    k = onA ? runs_.FirstEndingAfterA(p - 1) : runs_.FirstEndingAfterB(p - 1);
    const TKDiffRun run = k < runs_.Count() ? runs_.At(k) : TKDiffRun{};
    if (k < runs_.Count() && (onA ? run.OffsetA : run.OffsetB) <= p) {
      restartA = run.OffsetA;
      restartB = run.OffsetB;
    } else {
      if (k > 0) {
        const TKDiffRun before = runs_.At(k - 1);
        restartA = before.EndA();
        restartB = before.EndB();
      }
      // Equal bytes up to the change: the same on both sides.
      const std::int64_t equal = p - (onA ? restartA : restartB);
      restartA += equal;
      restartB += equal;
    }
    // Where the compare had not got to yet, it goes on from where it was.
    if (!done_ && (onA ? a_ : b_) < (onA ? restartA : restartB)) {
      restartA = a_;
      restartB = b_;
      k = runs_.Count();
    }
  }
  to = std::clamp<std::int64_t>(to + delta, from, table.Size());
  runs_.TruncateTo(k);
  a_ = std::clamp(restartA, range_.FromA, range_.ToA);
  b_ = std::clamp(restartB, range_.FromB, range_.ToB);
  passedA_ = std::min(passedA_, a_);
  passedB_ = std::min(passedB_, b_);
  done_ = false;
}

void TKCompare::Finish() {
  while (Step(std::int64_t(1) << 30)) {
  }
}

bool TKCompare::Step(std::int64_t budget) {
  while (!done_ && budget > 0) {
    if (options_.Bytewise)
      StepBytewise(budget);
    else
      StepAligned(budget);
    // A side at its end: what the other has left is the last run.
    if (a_ >= range_.ToA || b_ >= range_.ToB) FinishTails();
    LetPassedPagesGo(done_);
  }
  return !done_;
}

void TKCompare::LetPassedPagesGo(bool all) {
  // Bytes passed are not read again: the memory of a compare follows its windows, not the files.
  if (all || a_ - passedA_ >= kLetGoEvery) {
    tableA_.LetPagesGo(passedA_, all ? range_.ToA : a_);
    passedA_ = a_;
  }
  if (all || b_ - passedB_ >= kLetGoEvery) {
    tableB_.LetPagesGo(passedB_, all ? range_.ToB : b_);
    passedB_ = b_;
  }
}

void TKCompare::FinishTails() {
  // What one side has left past the other's end.
  runs_.Add(a_, range_.ToA - a_, b_, range_.ToB - b_);
  a_ = range_.ToA;
  b_ = range_.ToB;
  done_ = true;
}

bool TKCompare::PassEqual(std::int64_t& budget) {
  TKSpanReader A(tableA_), B(tableB_);
  const std::int64_t most = std::min({kScanPiece, range_.ToA - a_, range_.ToB - b_});
  const std::int64_t same = EqualRun(A, a_, B, b_, most);
  a_ += same;
  b_ += same;
  budget -= 2 * same;
  return same < most;
}

void TKCompare::StepBytewise(std::int64_t& budget) {
  if (!PassEqual(budget)) return;
  TKSpanReader A(tableA_), B(tableB_);
  const std::int64_t unlike = UnequalRun(A, a_, B, b_, std::min(range_.ToA - a_, range_.ToB - b_));
  runs_.Add(a_, unlike, b_, unlike);
  a_ += unlike;
  b_ += unlike;
  budget -= 2 * unlike;
}

void TKCompare::StepAligned(std::int64_t& budget) {
  if (PassEqual(budget)) Resynchronise(budget);
}

void TKCompare::Resynchronise(std::int64_t& budget) {
  if (TrySmallShifts()) {
    budget -= 2 * kShiftReach;
    return;
  }
  TryAnchors(budget);
}

bool TKCompare::TrySmallShifts() {
  // The bytes near the difference, copied once.
  const std::int64_t haveA = std::min(range_.ToA - a_, kShiftReach + kInStep);
  const std::int64_t haveB = std::min(range_.ToB - b_, kShiftReach + kInStep);
  std::uint8_t nearA[kShiftReach + kInStep], nearB[kShiftReach + kInStep];
  tableA_.Read(a_, a_ + haveA, nearA);
  tableB_.Read(b_, b_ + haveB, nearB);
  const bool lastOfA = a_ + haveA == range_.ToA, lastOfB = b_ + haveB == range_.ToB;
  // In step again after i bytes of A and j of B: kInStep equal bytes follow, or equal ends.
  const auto inStep = [&](std::int64_t i, std::int64_t j) {
    const std::int64_t restA = haveA - i, restB = haveB - j;
    if (restA >= kInStep && restB >= kInStep) return std::equal(nearA + i, nearA + i + kInStep, nearB + j);
    return lastOfA && lastOfB && restA == restB && std::equal(nearA + i, nearA + haveA, nearB + j);
  };
  // The fewest bytes set apart first; at the same count, the same offset on both sides.
  for (std::int64_t d = 1; d <= 2 * kShiftReach; ++d) {
    const auto tryAt = [&](std::int64_t i) {
      const std::int64_t j = d - i;
      if (i < 0 || j < 0 || i > std::min(haveA, kShiftReach) || j > std::min(haveB, kShiftReach)) return false;
      if (!inStep(i, j)) return false;
      runs_.Add(a_, i, b_, j);
      a_ += i;
      b_ += j;
      return true;
    };
    if (d % 2 == 0 && tryAt(d / 2)) return true;
    for (std::int64_t i = 0; i <= d; ++i)
      if ((d % 2 != 0 || i != d / 2) && tryAt(i)) return true;
  }
  return false;
}

bool TKCompare::InStepAt(std::int64_t a, std::int64_t b) const {
  // kInStep equal bytes follow, or both sides end in the same bytes.
  const std::int64_t restA = range_.ToA - a, restB = range_.ToB - b;
  if (restA < 0 || restB < 0) return false;
  if ((restA < kInStep || restB < kInStep) && restA != restB) return false;
  const std::int64_t n = std::min(kInStep, restA);
  std::uint8_t bytesA[kInStep], bytesB[kInStep];
  tableA_.Read(a, a + n, bytesA);
  tableB_.Read(b, b + n, bytesB);
  return std::equal(bytesA, bytesA + n, bytesB);
}

std::optional<std::uint8_t> TKCompare::MarkerHere() const {
  std::vector<std::uint8_t> sampleA(std::size_t(std::min(kFirstWindow, range_.ToA - a_)));
  std::vector<std::uint8_t> sampleB(std::size_t(std::min(kFirstWindow, range_.ToB - b_)));
  tableA_.Read(a_, a_ + std::int64_t(sampleA.size()), sampleA.data());
  tableB_.Read(b_, b_ + std::int64_t(sampleB.size()), sampleB.data());
  return ChooseMarker(sampleA, sampleB);
}

void TKCompare::TryAnchors(std::int64_t& budget) {
  TKSpanReader readerA(tableA_), readerB(tableB_);
  const std::optional<std::uint8_t> marker = MarkerHere();
  TKAnchorScanner scanA(readerA, a_, marker), scanB(readerB, b_, marker);
  std::vector<TKAnchor> anchorsA, anchorsB;
  std::unordered_map<std::uint64_t, std::int64_t> placesB;  // the first anchor of B with each hash
  std::vector<TKMatchPair> matches;
  std::uint8_t windowA[kAnchorWindow], windowB[kAnchorWindow];
  std::int64_t scannedA = a_, scannedB = b_;
  for (std::int64_t w = kFirstWindow;; w *= 2) {
    // The anchors found so far stay: a larger window only scans on.
    const std::int64_t endA = std::min(range_.ToA, a_ + w), endB = std::min(range_.ToB, b_ + w);
    scanA.ScanTo(endA, anchorsA);
    scanB.ScanTo(endB, anchorsB);
    budget -= (endA - scannedA) + (endB - scannedB);
    scannedA = endA;
    scannedB = endB;
    // Of the anchors, a level that leaves about kAnchorsPerWindow on the side with more; those
    // below it are of no use in a larger window either.
    int level = 0;
    while ((std::uint64_t(std::max(scanA.Seen(), scanB.Seen())) >> level) > kAnchorsPerWindow) ++level;
    for (std::vector<TKAnchor>* anchors : {&anchorsA, &anchorsB})
      std::erase_if(*anchors, [level](const TKAnchor& anchor) { return anchor.Level < level; });
    scanA.SetFloor(level);
    scanB.SetFloor(level);
    placesB.clear();
    for (const TKAnchor& anchor : anchorsB) placesB.emplace(anchor.Hash, anchor.Position);
    matches.clear();
    for (const TKAnchor& anchor : anchorsA) {
      const auto found = placesB.find(anchor.Hash);
      if (found == placesB.end()) continue;
      tableA_.Read(anchor.Position, anchor.Position + kAnchorWindow, windowA);
      tableB_.Read(found->second, found->second + kAnchorWindow, windowB);
      if (std::equal(windowA, windowA + kAnchorWindow, windowB)) matches.push_back({anchor.Position, found->second});
    }
    if (!matches.empty()) {
      const TKMatchPair first = FirstOfLongestChain(matches);
      // Most often the difference is bytes put in or taken out right here, with a few replaced:
      // the shift the anchors show, tried at the difference first.
      const std::int64_t shift = (first.B - first.A) - (b_ - a_);
      for (std::int64_t i = 0; i <= kShiftReach; ++i) {
        const std::int64_t toA = a_ + (shift >= 0 ? i : i - shift), toB = b_ + (shift >= 0 ? i + shift : i);
        if (toA <= first.A && toB <= first.B && InStepAt(toA, toB)) {
          AddGap(toA, toB);
          return;
        }
      }
      // Otherwise equal bytes reach back from the anchor, at most to where the difference began.
      const std::int64_t back = EqualRunBackward(tableA_, first.A, tableB_, first.B,
                                                 std::min(first.A - a_, first.B - b_));
      AddGap(first.A - back, first.B - back);
      return;
    }
    // A run of one value has no anchors the content could tell apart: where one starts at the
    // difference, the other side's run of that value is where the two fall in step again.
    if (w == kFirstWindow && TryRuns()) return;
    // Both sides ended, or one ended with no anchor: there is nothing more to match.
    if ((endA == range_.ToA && endB == range_.ToB) || (endA == range_.ToA && scanA.Seen() == 0) ||
        (endB == range_.ToB && scanB.Seen() == 0)) {
      if (TryRuns()) return;
      AddGap(range_.ToA, range_.ToB);
      return;
    }
    if (w >= kLargestWindow) {
      // Nothing in common this far: one gap to the windows' ends, and the scan goes on there.
      if (TryRuns()) return;
      AddGap(endA, endB);
      return;
    }
  }
}

std::optional<std::int64_t> TKCompare::RunStart(bool onA, std::int64_t from, std::int64_t to, std::uint8_t value) const {
  const TKPieceTable& table = onA ? tableA_ : tableB_;
  TKSpanReader reader(table);
  std::uint8_t run[kShortestRun], there[kShortestRun];
  std::fill(run, run + kShortestRun, value);
  to = std::min(to, (onA ? range_.ToA : range_.ToB) - kShortestRun);
  for (std::int64_t at = from; at <= to;) {
    std::int64_t available = 0;
    const std::uint8_t* bytes = reader.At(at, available);
    const std::int64_t n = std::min(available, to + 1 - at);
    const auto* found = static_cast<const std::uint8_t*>(std::memchr(bytes, value, std::size_t(n)));
    if (!found) {
      at += n;
      continue;
    }
    at += found - bytes;
    table.Read(at, at + kShortestRun, there);
    if (std::equal(run, run + kShortestRun, there)) return at;
    // Past the first byte that is not the value.
    at += std::mismatch(there, there + kShortestRun, run).first - there;
  }
  return std::nullopt;
}

bool TKCompare::TryRuns() {
  // On each side, a run that starts within the reach of small shifts; on the other, the first run
  // of that value within the largest window. The nearer pair wins.
  std::optional<std::pair<std::int64_t, std::int64_t>> best;
  for (const bool onA : {true, false}) {
    const std::int64_t here = onA ? a_ : b_, there = onA ? b_ : a_;
    std::uint8_t near[kShiftReach + kShortestRun];
    const std::int64_t have = std::min<std::int64_t>(std::int64_t(sizeof near), (onA ? range_.ToA : range_.ToB) - here);
    (onA ? tableA_ : tableB_).Read(here, here + have, near);
    std::optional<std::int64_t> start;
    for (std::int64_t i = 0; i + kShortestRun <= have && !start; ++i)
      if (std::all_of(near + i, near + i + kShortestRun, [&](std::uint8_t x) { return x == near[i]; })) start = i;
    if (!start) continue;
    const std::optional<std::int64_t> other = RunStart(!onA, there, there + kLargestWindow, near[*start]);
    if (!other) continue;
    const std::pair<std::int64_t, std::int64_t> pair =
        onA ? std::make_pair(here + *start, *other) : std::make_pair(*other, here + *start);
    if (!best || (pair.first - a_) + (pair.second - b_) < (best->first - a_) + (best->second - b_)) best = pair;
  }
  if (!best) return false;
  AddGap(best->first, best->second);
  return true;
}

void TKCompare::AddGap(std::int64_t toA, std::int64_t toB) {
  const std::int64_t lengthA = toA - a_, lengthB = toB - b_;
  if (lengthA > 0 && lengthB > 0 && lengthA + lengthB <= kLargestAlignedGap) {
    std::vector<std::uint8_t> bytesA(std::size_t(lengthA), 0), bytesB(std::size_t(lengthB), 0);
    tableA_.Read(a_, toA, bytesA.data());
    tableB_.Read(b_, toB, bytesB.data());
    if (const auto aligned = AlignGap(bytesA.data(), lengthA, bytesB.data(), lengthB, kMostGapEdits)) {
      for (const TKGapRun& r : *aligned) runs_.Add(a_ + r.OffsetA, r.LengthA, b_ + r.OffsetB, r.LengthB);
      a_ = toA;
      b_ = toB;
      return;
    }
  }
  runs_.Add(a_, lengthA, b_, lengthB);
  a_ = toA;
  b_ = toB;
}

}  // namespace dhe
