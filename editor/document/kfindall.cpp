/*
 * Collects matches into blocks of up to 4096 and keeps their positions in step with edits.
 * FindAllSlice hands the list to the pattern as its sink, and Take passes each match on to Add.
 * One length serves the whole list until a match differs, after which the blocks store a length
 * per match. Each block also carries a shift and the list index of its first match, so an edit
 * rewrites only the blocks it touches and At finds a match by binary search.
 */
#include "editor/document/kfindall.h"

#include <algorithm>

namespace dhe {

// Reads the shared length_, so Add must call this before it sets kVaries.
void TKMatchList::GiveLengths(TBlock& block) const {
  block.Lengths.reserve(kBlock);
  block.Lengths.assign(block.Starts.size(), std::uint32_t(std::min<std::int64_t>(length_, kLong)));
  if (length_ >= kLong)
    for (std::size_t slot = 0; slot < block.Starts.size(); ++slot) block.Longs[slot] = length_;
}

void TKMatchList::Add(TKMatch m) {
  ++count_;
  // Count and first cut are taken before the cap test, so matches that are not kept still show in
  // both.
  if (m.Cut && firstCut_ < 0) firstCut_ = m.Pos;
  if (kept_ >= cap_) return;
  if (blocks_.empty() || blocks_.back().Starts.size() == kBlock) {
    TBlock& block = blocks_.emplace_back();
    block.Starts.reserve(kBlock);
    block.First = kept_;
    if (length_ == kVaries) block.Lengths.reserve(kBlock);
  }
  // A list that Follow emptied starts over with one shared length, even if lengths varied before.
  if (kept_ == 0) length_ = m.Length;
  if (length_ != kVaries && m.Length != length_) {
    // The first length that differs: from now on every kept match has its own.
    for (TBlock& block : blocks_) GiveLengths(block);
    length_ = kVaries;
  }
  TBlock& block = blocks_.back();
  // In a block with a Shift of 10, a match at 500 is stored as 490 and MatchIn gives 500 again.
  block.Starts.push_back(m.Pos - block.Shift);
  if (length_ == kVaries) {
    // Lengths.size() is this match's slot only until the push below.
    if (m.Length >= kLong) block.Longs[block.Lengths.size()] = m.Length;
    block.Lengths.push_back(std::uint32_t(std::min<std::int64_t>(m.Length, kLong)));
  }
  ++kept_;
}

void TKMatchList::Take(const TKMatch* matches, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Add(matches[i]);
}

void TKMatchList::Clear() {
  blocks_.clear();
  length_ = 0;
  count_ = kept_ = 0;
  firstCut_ = -1;
}

// Compacts in place, as kept never passes slot. With 4 bytes removed at 100 and 1 inserted, a
// match of length 2 at 98 stays, one at 102 goes, and one at 104 moves to 101.
std::int64_t TKMatchList::FollowInBlock(TBlock& block, const TKByteChange& change) {
  const std::int64_t removedEnd = change.Offset + change.Removed;
  const std::int64_t delta = change.Inserted - change.Removed;
  std::size_t kept = 0;
  std::map<std::size_t, std::int64_t> longs;
  for (std::size_t slot = 0; slot < block.Starts.size(); ++slot) {
    const TKMatch m = MatchIn(block, slot);
    std::int64_t start = m.Pos;
    if (m.Pos + m.Length <= change.Offset) {
      // before the change: stays
    } else if (m.Pos >= removedEnd) {
      start += delta;
    } else {
      continue;  // the change touched it
    }
    block.Starts[kept] = start - block.Shift;
    if (!block.Lengths.empty()) {
      block.Lengths[kept] = block.Lengths[slot];
      if (block.Lengths[slot] == kLong) longs[kept] = block.Longs.at(slot);
    }
    ++kept;
  }
  const std::int64_t gone = std::int64_t(block.Starts.size() - kept);
  block.Starts.resize(kept);
  if (!block.Lengths.empty()) block.Lengths.resize(kept);
  block.Longs = std::move(longs);
  return gone;
}

std::int64_t TKMatchList::Follow(const TKByteChange& change) {
  const std::int64_t removedEnd = change.Offset + change.Removed;
  const std::int64_t delta = change.Inserted - change.Removed;
  // An unset -1 fails both tests and stays -1.
  if (firstCut_ >= removedEnd)
    firstCut_ += delta;
  else if (firstCut_ >= change.Offset)
    firstCut_ = -1;
  std::int64_t gone = 0;
  for (TBlock& block : blocks_) {
    // Earlier blocks may have lost matches, so the index drops even where the positions only
    // shift.
    block.First -= gone;
    if (block.Starts.empty()) continue;
    const TKMatch last = MatchIn(block, block.Starts.size() - 1);
    if (last.Pos + last.Length <= change.Offset) continue;  // wholly before the change
    if (block.Starts.front() + block.Shift >= removedEnd) {
      block.Shift += delta;  // wholly after it
      continue;
    }
    gone += FollowInBlock(block, change);
  }
  if (gone == 0) return 0;
  std::erase_if(blocks_, [](const TBlock& b) { return b.Starts.empty(); });
  kept_ -= gone;
  count_ -= gone;
  return gone;
}

// Needs 0 <= i < Kept(). With First values 0, 4096 and 8192, index 5000 stops at the third block,
// so the second holds it.
std::size_t TKMatchList::BlockOf(std::int64_t i) const {
  const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), i,
                                      [](std::int64_t index, const TBlock& b) { return index < b.First; });
  return std::size_t(after - blocks_.begin()) - 1;
}

std::int64_t TKMatchList::LengthIn(const TBlock& block, std::size_t slot) const {
  if (block.Lengths.empty()) return length_;
  const std::uint32_t n = block.Lengths[slot];
  return n == kLong ? block.Longs.at(slot) : std::int64_t(n);
}

TKMatch TKMatchList::At(std::int64_t i) const {
  const TBlock& block = blocks_[BlockOf(i)];
  return MatchIn(block, std::size_t(i - block.First));
}

std::pair<std::int64_t, std::int64_t> TKMatchList::Overlapping(std::int64_t from, std::int64_t to) const {
  // Starts and ends both ascend: the matches neither overlap nor come out of order.
  const auto firstWhere = [this](auto&& holds) {
    // Gives the lowest index where holds is true, or kept_ if there is none; holds must switch
    // from false to true only once along the list.
    std::int64_t lo = 0, hi = kept_;
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (holds(At(mid)))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  const std::int64_t first = firstWhere([from](TKMatch m) { return m.Pos + m.Length > from; });
  const std::int64_t last = firstWhere([to](TKMatch m) { return m.Pos >= to; });
  // When to lies below from, last can come out smaller than first; the result is then an empty
  // range.
  return {first, std::max(first, last)};
}

std::size_t TKMatchList::MemoryBytes() const {
  std::size_t bytes = blocks_.capacity() * sizeof(TBlock);
  for (const TBlock& b : blocks_)
    bytes += b.Starts.capacity() * sizeof(std::int64_t) + b.Lengths.capacity() * sizeof(std::uint32_t) +
             b.Longs.size() * (sizeof(std::pair<const std::size_t, std::int64_t>) + 4 * sizeof(void*));
  return bytes;
}

std::int64_t FindAllSlice(const TKPieceTable& bytes, const TKPattern& pattern, std::int64_t from, std::int64_t stop,
                          TKMatchList& list, const TKScanProgress& progress) {
  return pattern.FindAll(bytes, from, stop, list, progress);
}

}  // namespace dhe
