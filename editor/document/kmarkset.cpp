#include "editor/document/kmarkset.h"

#include <algorithm>
#include <limits>
#include <new>
#include <unordered_set>

#include "editor/document/kbytestore.h"

namespace dhe {

namespace {

// A chunk that grows past this splits in two halves; one that falls below the smaller size
// joins a neighbour where both fit. Small chunks keep the marks looked at near a change few.
constexpr std::size_t kSplitAbove = 32;
constexpr std::size_t kJoinBelow = 8;
// Assign fills chunks this full, leaving room to grow.
constexpr std::size_t kFill = 16;

constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::min();

bool ByStartThenId(const TKMark& a, const TKMark& b) { return a.Start != b.Start ? a.Start < b.Start : a.Id < b.Id; }

// Whether erasing [at, to) takes one of the mark's ends or the whole of it. A mark the erasure lies
// strictly inside only gets shorter, and putting the bytes back makes it grow to what it was: undo
// needs no record of it.
bool EraseCutsAnEnd(std::int64_t start, std::int64_t end, std::int64_t at, std::int64_t to) {
  return start >= at || end <= to;
}

}  // namespace

TKMark TKMarkSet::Make(const TSpan& span, std::int64_t offset) const {
  const TInfo& info = info_.at(span.Id);
  return {span.Id, span.Start + offset, span.End + offset, info.Name, info.Color, info.Note, info.Flagged};
}

void TKMarkSet::MoveFrom(std::size_t first, std::int64_t by) noexcept {
  // The rest of its own block one by one, every later block as a whole.
  const std::size_t block = first >> kBlockShift;
  const std::size_t blockEnd = std::min((block + 1) << kBlockShift, places_.size());
  for (std::size_t i = first; i < blockEnd; ++i) places_[i].Offset += by;
  for (std::size_t b = block + 1; b < blocks_.size(); ++b) blocks_[b] += by;
}

void TKMarkSet::Flatten() noexcept {
  for (std::size_t i = 0; i < places_.size(); ++i) places_[i].Offset += blocks_[i >> kBlockShift];
  std::fill(blocks_.begin(), blocks_.end(), 0);
}

void TKMarkSet::Reblock() { blocks_.resize((places_.size() + kBlock - 1) >> kBlockShift, 0); }

std::size_t TKMarkSet::FirstChunkFrom(std::int64_t position) const {
  // Halving without branches: which half it goes on in cannot be foreseen. Both places the next
  // step may look at are asked for ahead, so that it does not wait for memory.
  std::size_t low = 0, n = chunks_.size();
  const TPlace* places = places_.data();
  while (n > 1) {
    const std::size_t half = n / 2;
    const std::size_t probe = low + half - 1;
    if (const std::size_t next = (n - half) / 2; next > 0) {
      __builtin_prefetch(places + low + next - 1);
      __builtin_prefetch(places + low + half + next - 1);
    }
    low = places_[probe].First + Offset(probe) < position ? low + half : low;
    n -= half;
  }
  return n == 1 && places_[low].First + Offset(low) < position ? low + 1 : low;
}

std::size_t TKMarkSet::CountStartingBefore(const TChunk& chunk, std::int64_t position) noexcept {
  // A chunk is short: counting them all, without branches, beats halving, whose turns cannot be
  // foreseen.
  std::size_t n = 0;
  for (const TSpan& s : chunk.Spans) n += s.Start < position ? 1 : 0;
  return n;
}

template <class Visit>
void TKMarkSet::ForEachNear(std::int64_t from, std::int64_t to, bool strict, Visit&& visit) const {
  // Only chunks that start before the range's end can hold such marks.
  ForEachBefore(FirstChunkFrom(strict ? to : to + 1), from, to, strict, std::forward<Visit>(visit));
}

template <class Visit>
void TKMarkSet::ForEachBefore(std::size_t last, std::int64_t from, std::int64_t to, bool strict, Visit&& visit) const {
  // Back from the last, as far as any mark reaches the range, and inside those whose own marks do.
  const auto reaches = [from, strict](std::int64_t end) { return strict ? end > from : end >= from; };
  for (std::size_t i = last; i-- > 0 && reaches(places_[i].Reach + Offset(i));) {
    const TChunk& c = chunks_[i];
    const std::int64_t offset = Offset(i);
    if (!reaches(places_[i].MaxEnd + offset)) continue;
    for (const TSpan& s : c.Spans) {
      const std::int64_t start = s.Start + offset, end = s.End + offset;
      if (strict ? start >= to : start > to) break;
      if (reaches(end)) visit(s, offset);
    }
  }
}

// ---- Queries ----

std::vector<TKMark> TKMarkSet::All() const {
  std::vector<TKMark> all;
  all.reserve(info_.size());
  for (std::size_t i = 0; i < chunks_.size(); ++i)
    for (const TSpan& s : chunks_[i].Spans) all.push_back(Make(s, Offset(i)));
  std::sort(all.begin(), all.end(), ByStartThenId);
  return all;
}

std::vector<TKMark> TKMarkSet::Overlapping(std::int64_t from, std::int64_t to) const {
  std::vector<TKMark> found;
  if (to <= from) return found;
  ForEachNear(from, to, true, [&](const TSpan& s, std::int64_t offset) { found.push_back(Make(s, offset)); });
  std::sort(found.begin(), found.end(), ByStartThenId);
  return found;
}

std::vector<TKMarkSet::TKMarkRange> TKMarkSet::RangesOverlapping(std::int64_t from, std::int64_t to) const {
  std::vector<TKMarkRange> found;
  if (to <= from) return found;
  ForEachNear(from, to, true, [&](const TSpan& s, std::int64_t offset) {
    found.push_back({s.Id, s.Start + offset, s.End + offset, info_.at(s.Id).Color});
  });
  std::sort(found.begin(), found.end(), [](const TKMarkRange& a, const TKMarkRange& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.Id < b.Id;
  });
  return found;
}

std::optional<TKMark> TKMarkSet::Find(std::uint64_t id) const {
  if (!info_.contains(id)) return std::nullopt;
  for (std::size_t i = 0; i < chunks_.size(); ++i)
    for (const TSpan& s : chunks_[i].Spans)
      if (s.Id == id) return Make(s, Offset(i));
  return std::nullopt;
}

bool TKMarkSet::Consistent() const {
  if (places_.size() != chunks_.size() || blocks_.size() != (chunks_.size() + kBlock - 1) / kBlock) return false;
  std::unordered_set<std::uint64_t> seen;
  std::int64_t previous = kNoEnd, reach = kNoEnd;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    const TChunk& c = chunks_[i];
    const std::int64_t offset = Offset(i);
    if (c.Spans.empty()) return false;
    std::int64_t maxEnd = kNoEnd;
    for (const TSpan& s : c.Spans) {
      const std::int64_t start = s.Start + offset;
      if (start < previous || s.End <= s.Start || start < 0) return false;
      if (!info_.contains(s.Id) || !seen.insert(s.Id).second) return false;
      previous = start;
      maxEnd = std::max(maxEnd, s.End);
    }
    reach = std::max(reach, maxEnd + offset);
    const TPlace& place = places_[i];
    if (maxEnd != place.MaxEnd || place.First != c.Spans.front().Start || place.Reach + offset < reach) return false;
  }
  return seen.size() == info_.size();
}

// ---- The chunks ----

std::int64_t TKMarkSet::MaxEndOf(const TChunk& chunk) noexcept {
  std::int64_t maxEnd = kNoEnd;
  for (const TSpan& s : chunk.Spans) maxEnd = std::max(maxEnd, s.End);
  return maxEnd;
}

void TKMarkSet::Recount(std::size_t chunk) noexcept {
  const TChunk& c = chunks_[chunk];
  places_[chunk].MaxEnd = MaxEndOf(c);
  if (!c.Spans.empty()) places_[chunk].First = c.Spans.front().Start;
}

void TKMarkSet::RecountReach() noexcept {
  std::int64_t reach = kNoEnd;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    reach = std::max(reach, places_[i].MaxEnd + Offset(i));
    places_[i].Reach = reach - Offset(i);
  }
}

void TKMarkSet::InsertChunk(std::size_t at, TChunk chunk, std::int64_t offset) {
  // Room in all first: then nothing after can fail.
  chunks_.reserve(chunks_.size() + 1);
  places_.reserve(places_.size() + 1);
  blocks_.reserve((places_.size() + kBlock) >> kBlockShift);
  Flatten();
  const TPlace place{offset, chunk.Spans.front().Start, MaxEndOf(chunk), kNoEnd};
  chunks_.insert(chunks_.begin() + std::ptrdiff_t(at), std::move(chunk));
  places_.insert(places_.begin() + std::ptrdiff_t(at), place);
  Reblock();
}

void TKMarkSet::EraseChunk(std::size_t at) noexcept {
  Flatten();
  chunks_.erase(chunks_.begin() + std::ptrdiff_t(at));
  places_.erase(places_.begin() + std::ptrdiff_t(at));
  Reblock();  // fewer: no room asked for
}

void TKMarkSet::DropEmptyChunks() noexcept {
  Flatten();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    if (chunks_[i].Spans.empty()) continue;
    if (kept != i) {
      chunks_[kept] = std::move(chunks_[i]);
      places_[kept] = places_[i];
    }
    ++kept;
  }
  chunks_.erase(chunks_.begin() + std::ptrdiff_t(kept), chunks_.end());
  places_.resize(kept);
  Reblock();
}

void TKMarkSet::InsertSpan(std::int64_t start, std::int64_t end, std::uint64_t id) {
  if (chunks_.empty()) {
    TChunk first;
    first.Spans.push_back({start, end, id});
    InsertChunk(0, std::move(first), 0);
    return;
  }
  // The last chunk that starts at or before the mark, or the first.
  const std::size_t after = FirstChunkFrom(start + 1);
  const std::size_t k = after == 0 ? 0 : after - 1;
  TChunk& c = chunks_[k];
  const TSpan span{start - Offset(k), end - Offset(k), id};
  const auto at = std::partition_point(c.Spans.begin(), c.Spans.end(),
                                       [&span](const TSpan& s) { return s.Start <= span.Start; });
  c.Spans.insert(at, span);
  places_[k].MaxEnd = std::max(places_[k].MaxEnd, span.End);
  places_[k].First = c.Spans.front().Start;
  if (c.Spans.size() <= kSplitAbove) return;
  // Splitting only keeps chunks small: without the memory for it, the chunk stays whole.
  try {
    TChunk tail;
    const auto mid = c.Spans.begin() + std::ptrdiff_t(c.Spans.size() / 2);
    tail.Spans.assign(mid, c.Spans.end());
    InsertChunk(k + 1, std::move(tail), Offset(k));
    TChunk& full = chunks_[k];
    full.Spans.erase(full.Spans.begin() + std::ptrdiff_t(full.Spans.size() / 2), full.Spans.end());
    Recount(k);
  } catch (const std::bad_alloc&) {
  }
}

void TKMarkSet::JoinSmall(std::size_t chunk) noexcept {
  if (chunks_[chunk].Spans.size() >= kJoinBelow) return;
  // Into the one before it, or the one after it into this one: the spans stay in order.
  std::size_t into = chunk, from = chunk + 1;
  if (chunk > 0 && chunks_[chunk - 1].Spans.size() + chunks_[chunk].Spans.size() <= kSplitAbove) {
    into = chunk - 1;
    from = chunk;
  }
  if (from >= chunks_.size() || chunks_[into].Spans.size() + chunks_[from].Spans.size() > kSplitAbove) return;
  TChunk& a = chunks_[into];
  const TChunk& b = chunks_[from];
  try {
    a.Spans.reserve(a.Spans.size() + b.Spans.size());
  } catch (const std::bad_alloc&) {
    return;  // joining only keeps chunks few
  }
  const std::int64_t shift = Offset(from) - Offset(into);
  for (const TSpan& s : b.Spans) a.Spans.push_back({s.Start + shift, s.End + shift, s.Id});
  Recount(into);
  EraseChunk(from);
}

// ---- Changes ----

std::uint64_t TKMarkSet::Add(const TKMark& mark) {
  const std::uint64_t id = nextId_;
  info_.emplace(id, TInfo{mark.Name, mark.Note, mark.Color, mark.Flagged});
  try {
    InsertSpan(mark.Start, mark.End, id);
  } catch (...) {
    info_.erase(id);
    throw;
  }
  RecountReach();
  ++nextId_;
  ++version_;
  return id;
}

bool TKMarkSet::Update(const TKMark& mark) {
  const auto info = info_.find(mark.Id);
  if (info == info_.end() || mark.End <= mark.Start) return false;
  const std::optional<TKMark> old = Find(mark.Id);
  if (!old) return false;
  TInfo fresh{mark.Name, mark.Note, mark.Color, mark.Flagged};
  if (old->Start != mark.Start || old->End != mark.End) {
    // The new place first, then the old one goes: nothing has changed when the first fails.
    InsertSpan(mark.Start, mark.End, mark.Id);
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
      TChunk& c = chunks_[i];
      const std::int64_t offset = Offset(i);
      const auto it = std::find_if(c.Spans.begin(), c.Spans.end(), [&](const TSpan& s) {
        return s.Id == mark.Id && s.Start + offset == old->Start && s.End + offset == old->End;
      });
      if (it == c.Spans.end()) continue;
      c.Spans.erase(it);
      Recount(i);
      break;
    }
    DropEmptyChunks();
    RecountReach();
  }
  info->second = std::move(fresh);
  ++version_;
  return true;
}

bool TKMarkSet::Remove(std::uint64_t id) {
  if (!info_.contains(id)) return false;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    TChunk& c = chunks_[i];
    const auto it = std::find_if(c.Spans.begin(), c.Spans.end(), [id](const TSpan& s) { return s.Id == id; });
    if (it == c.Spans.end()) continue;
    c.Spans.erase(it);
    Recount(i);
    if (c.Spans.empty())
      EraseChunk(i);
    else
      JoinSmall(i);
    break;
  }
  RecountReach();
  info_.erase(id);
  ++version_;
  return true;
}

void TKMarkSet::Clear() noexcept {
  chunks_.clear();
  places_.clear();
  blocks_.clear();
  info_.clear();
  ++version_;
}

void TKMarkSet::Assign(const std::vector<TKMark>& marks) {
  std::vector<TKMark> sorted;
  sorted.reserve(marks.size());
  std::uint64_t id = nextId_;
  for (const TKMark& m : marks) {
    if (m.End <= m.Start) continue;
    sorted.push_back(m);
    sorted.back().Id = id++;
  }
  std::sort(sorted.begin(), sorted.end(), ByStartThenId);
  std::vector<TChunk> chunks;
  chunks.reserve((sorted.size() + kFill - 1) / kFill);
  std::unordered_map<std::uint64_t, TInfo> info;
  info.reserve(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    TKMark& m = sorted[i];
    if (i % kFill == 0) {
      chunks.emplace_back();
      chunks.back().Spans.reserve(kFill);
    }
    chunks.back().Spans.push_back({m.Start, m.End, m.Id});
    info.emplace(m.Id, TInfo{std::move(m.Name), std::move(m.Note), m.Color, m.Flagged});
  }
  std::vector<TPlace> places;
  places.reserve(chunks.size());
  for (const TChunk& c : chunks) places.push_back({0, c.Spans.front().Start, MaxEndOf(c), kNoEnd});
  std::vector<std::int64_t> blocks((chunks.size() + kBlock - 1) >> kBlockShift, 0);
  // Nothing fails from here on.
  chunks_ = std::move(chunks);
  places_ = std::move(places);
  blocks_ = std::move(blocks);
  info_ = std::move(info);
  RecountReach();
  nextId_ = id;
  ++version_;
}

// ---- Following the bytes ----

void TKMarkSet::Inserted(std::int64_t at, std::int64_t count) noexcept {
  if (count <= 0 || chunks_.empty()) return;
  // Whole chunks from the first that starts at the insertion on move by their offset.
  const std::size_t k = FirstChunkFrom(at);
  bool moved = k < chunks_.size();
  MoveFrom(k, count);
  // Before them, only marks that reach past the insertion change: back as far as any does.
  for (std::size_t i = k; i-- > 0 && places_[i].Reach + Offset(i) > at;) {
    TChunk& c = chunks_[i];
    TPlace& place = places_[i];
    place.Reach += count;
    if (place.MaxEnd + Offset(i) <= at) continue;
    const std::int64_t rel = at - Offset(i);
    const auto after = c.Spans.begin() + std::ptrdiff_t(CountStartingBefore(c, rel));
    for (auto it = c.Spans.begin(); it != after; ++it) it->End += it->End > rel ? count : 0;  // inside it: it grows
    for (auto it = after; it != c.Spans.end(); ++it) {
      it->Start += count;  // the new bytes come before it
      it->End += count;
    }
    place.MaxEnd += count;  // the mark with the greatest end reached past the insertion
    moved = true;
  }
  if (moved) ++version_;
}

void TKMarkSet::Erased(std::int64_t at, std::int64_t count) noexcept {
  if (count <= 0 || chunks_.empty()) return;
  EraseBefore(FirstChunkFrom(at + count), at, count, nullptr);
}

void TKMarkSet::Erased(std::int64_t at, std::int64_t count, std::unique_ptr<TKMarkJournal>& journal) {
  journal.reset();
  if (count <= 0 || chunks_.empty()) return;
  const std::int64_t to = at + count;
  const std::size_t k = FirstChunkFrom(to);
  // Room for every mark it will change first: then the erasure itself cannot fail.
  std::size_t damaged = 0;
  ForEachBefore(k, at, to, true, [&damaged, at, to](const TSpan& s, std::int64_t offset) {
    damaged += EraseCutsAnEnd(s.Start + offset, s.End + offset, at, to) ? 1 : 0;
  });
  if (damaged > 0) {
    CheckAllocation(damaged * sizeof(TKMark));
    journal = std::make_unique<TKMarkJournal>();
    journal->reserve(damaged);
  }
  EraseBefore(k, at, count, journal.get());
}

void TKMarkSet::EraseBefore(std::size_t k, std::int64_t at, std::int64_t count, TKMarkJournal* journal) noexcept {
  const std::int64_t to = at + count;
  bool changed = k < chunks_.size(), emptied = false;
  MoveFrom(k, -count);
  for (std::size_t i = k; i-- > 0 && places_[i].Reach + Offset(i) > at;) {
    TChunk& c = chunks_[i];
    TPlace& place = places_[i];
    const std::int64_t offset = Offset(i);
    // The reach goes where an end there would go; marks that go may leave it higher than needed.
    place.Reach = place.Reach + offset > to ? place.Reach - count : at - offset;
    if (place.MaxEnd + offset <= at) continue;
    const std::int64_t relAt = at - offset, relTo = to - offset;
    const auto after = c.Spans.begin() + std::ptrdiff_t(CountStartingBefore(c, relTo));
    for (auto it = after; it != c.Spans.end(); ++it) {
      it->Start -= count;
      it->End -= count;
    }
    bool gone = false;
    for (auto it = c.Spans.begin(); it != after; ++it) {
      if (it->End <= relAt) continue;
      TKMark before;
      before.Id = it->Id;
      before.Start = it->Start + offset;
      before.End = it->End + offset;
      // It shares bytes with the erased ones: what is left of it on either side. One with none
      // left goes (its ends meet), its name and colour with it into the journal.
      it->Start = std::min(it->Start, relAt);
      it->End = it->End > relTo ? it->End - count : relAt;
      if (it->End <= it->Start) {
        auto info = info_.extract(it->Id);
        if (journal && info) {
          before.Name = std::move(info.mapped().Name);
          before.Note = std::move(info.mapped().Note);
          before.Color = info.mapped().Color;
          before.Flagged = info.mapped().Flagged;
        }
        gone = true;
      }
      if (journal && EraseCutsAnEnd(before.Start, before.End, at, to))
        journal->push_back(std::move(before));  // within the room made for it
    }
    if (gone) std::erase_if(c.Spans, [](const TSpan& s) { return s.End <= s.Start; });
    Recount(i);
    emptied = emptied || c.Spans.empty();
    changed = true;
  }
  if (emptied) DropEmptyChunks();
  if (changed) ++version_;
}

std::size_t TKMarkSet::TakeOut(const std::vector<std::uint64_t>& ids, std::size_t first, std::size_t last) noexcept {
  std::size_t taken = 0;
  for (std::size_t i = first; i < last; ++i) {
    TChunk& c = chunks_[i];
    const std::size_t before = c.Spans.size();
    std::erase_if(c.Spans, [&ids](const TSpan& s) { return std::binary_search(ids.begin(), ids.end(), s.Id); });
    if (c.Spans.size() == before) continue;
    taken += before - c.Spans.size();
    Recount(i);
  }
  return taken;
}

void TKMarkSet::PutBack(const TKMarkJournal& journal, std::int64_t near, std::int64_t nearEnd) {
  if (journal.empty()) return;
  std::vector<std::uint64_t> present;
  for (const TKMark& m : journal)
    if (info_.contains(m.Id)) present.push_back(m.Id);
  std::sort(present.begin(), present.end());
  if (!present.empty()) {
    // Those still there touch the change; only chunks that reach it are looked into first.
    const std::size_t last = FirstChunkFrom(nearEnd + 1);
    std::size_t taken = 0;
    for (std::size_t i = last; i-- > 0 && places_[i].Reach + Offset(i) >= near;)
      if (places_[i].MaxEnd + Offset(i) >= near) taken += TakeOut(present, i, i + 1);
    if (taken < present.size()) TakeOut(present, 0, chunks_.size());
    DropEmptyChunks();
  }
  // A mark still there keeps its name, colour, note and flag, which the user may have changed
  // since; one that went comes back with those it had when it went.
  for (const TKMark& m : journal) {
    if (!std::binary_search(present.begin(), present.end(), m.Id))
      info_.emplace(m.Id, TInfo{m.Name, m.Note, m.Color, m.Flagged});
    InsertSpan(m.Start, m.End, m.Id);
  }
  RecountReach();
  ++version_;
}

}  // namespace dhe
