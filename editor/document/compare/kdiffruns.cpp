/*
 * Stores differing runs as packed words in fixed-size blocks and keeps running totals beside them.
 * Add extends the last run when the new one touches it on both sides, and otherwise fills the next
 * slot. Reading unpacks a copy and derives its kind from the lengths, so the kind is not stored.
 * The totals stay right because a run is counted out before it is altered or dropped. The searches
 * by offset rely on runs having been added in order.
 */
#include "editor/document/compare/kdiffruns.h"

#include <algorithm>

#include "editor/document/kbytestore.h"

namespace dhe {

namespace {

constexpr std::uint64_t kField = (std::uint64_t(1) << 48) - 1;

// Two zero lengths would come out as Insert; Add turns such runs away before asking.
TKDiffKind KindOf(std::int64_t lengthA, std::int64_t lengthB) {
  if (lengthA == 0) return TKDiffKind::Insert;
  if (lengthB == 0) return TKDiffKind::Delete;
  return TKDiffKind::Replace;
}

}  // namespace

const char* DiffKindName(TKDiffKind kind) {
  switch (kind) {
    case TKDiffKind::Replace: return "replace";
    case TKDiffKind::Insert: return "insert";
    case TKDiffKind::Delete: return "delete";
    case TKDiffKind::Equal: break;
  }
  return "equal";
}

// Four fields of 48 bits in three words: A's offset, A's length, B's offset, B's length.
TKDiffRunList::Packed TKDiffRunList::Pack(std::int64_t offsetA, std::int64_t lengthA, std::int64_t offsetB,
                                          std::int64_t lengthB) {
  // Nothing is masked here, so a value outside 0..kLargest would spill into its neighbour. A
  // LengthA of 0x12345 puts 0x2345 in the top 16 bits of the first word and 0x1 at the bottom of
  // the second.
  const auto oa = std::uint64_t(offsetA), la = std::uint64_t(lengthA);
  const auto ob = std::uint64_t(offsetB), lb = std::uint64_t(lengthB);
  return {{oa | (la << 48), (la >> 16) | (ob << 32), (ob >> 32) | (lb << 16)}};
}

TKDiffRun TKDiffRunList::At(std::size_t i) const {
  const Packed& p = (*blocks_[i >> kBlockShift])[i & (kBlock - 1)];
  TKDiffRun run;
  run.OffsetA = std::int64_t(p.Words[0] & kField);
  run.LengthA = std::int64_t(((p.Words[0] >> 48) | (p.Words[1] << 16)) & kField);
  run.OffsetB = std::int64_t(((p.Words[1] >> 32) | (p.Words[2] << 32)) & kField);
  run.LengthB = std::int64_t(p.Words[2] >> 16);
  run.Kind = KindOf(run.LengthA, run.LengthB);
  return run;
}

void TKDiffRunList::Set(std::size_t i, const TKDiffRun& run) {
  (*blocks_[i >> kBlockShift])[i & (kBlock - 1)] = Pack(run.OffsetA, run.LengthA, run.OffsetB, run.LengthB);
}

void TKDiffRunList::Count(const TKDiffRun& run, int sign) {
  // The unsigned form of -1 wraps, so adding it takes one off a total.
  const auto step = std::size_t(sign > 0 ? 1 : -1);
  switch (run.Kind) {
    case TKDiffKind::Insert: totals_.Inserted += step; break;
    case TKDiffKind::Delete: totals_.Deleted += step; break;
    case TKDiffKind::Replace: totals_.Replaced += step; break;
    case TKDiffKind::Equal: break;
  }
  totals_.Bytes += sign * std::max(run.LengthA, run.LengthB);
}

void TKDiffRunList::Add(std::int64_t offsetA, std::int64_t lengthA, std::int64_t offsetB, std::int64_t lengthB) {
  if (lengthA <= 0 && lengthB <= 0) return;
  lengthA = std::max<std::int64_t>(lengthA, 0);
  lengthB = std::max<std::int64_t>(lengthB, 0);
  if (count_ > 0) {
    TKDiffRun last = Last();
    if (last.EndA() == offsetA && last.EndB() == offsetB) {
      // Counted out under its old kind, because joining can change it: a Delete of 3 bytes
      // followed by a touching Insert of 2 becomes one Replace, 3 against 2.
      Count(last, -1);
      last.LengthA += lengthA;
      last.LengthB += lengthB;
      last.Kind = KindOf(last.LengthA, last.LengthB);
      Set(count_ - 1, last);
      Count(last, 1);
      return;
    }
  }
  // True when the blocks are full, as with 4096 runs in one block. A failed allocation throws
  // before the count and totals change.
  if ((count_ >> kBlockShift) == blocks_.size()) {
    CheckAllocation(sizeof(Block));
    blocks_.push_back(std::make_unique<Block>());
  }
  const TKDiffRun run{KindOf(lengthA, lengthB), offsetA, lengthA, offsetB, lengthB};
  Set(count_, run);
  ++count_;
  Count(run, 1);
}

void TKDiffRunList::TruncateTo(std::size_t i) {
  while (count_ > i) {
    Count(Last(), -1);
    --count_;
  }
  // Rounds up, so 4097 runs keep two blocks and 4096 keep one; Add's test for a full list depends
  // on this.
  blocks_.resize((count_ + kBlock - 1) >> kBlockShift);
}

void TKDiffRunList::Clear() {
  blocks_.clear();
  count_ = 0;
  totals_ = {};
}

template <class EndOf>
std::size_t TKDiffRunList::FirstEndingAfter(std::int64_t offset, EndOf endOf) const {
  std::size_t low = 0, n = count_;
  while (n > 0) {
    const std::size_t half = n / 2;
    // An end equal to offset does not count as after it: an Insert at 50 in A also ends at 50
    // there, so a search for 50 passes it.
    if (endOf(At(low + half)) <= offset) {
      low += half + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return low;
}

std::size_t TKDiffRunList::FirstEndingAfterA(std::int64_t offset) const {
  return FirstEndingAfter(offset, [](const TKDiffRun& r) { return r.EndA(); });
}

std::size_t TKDiffRunList::FirstEndingAfterB(std::int64_t offset) const {
  return FirstEndingAfter(offset, [](const TKDiffRun& r) { return r.EndB(); });
}

}  // namespace dhe
