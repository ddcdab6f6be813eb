#include "editor/document/kfindall.h"

#include <algorithm>

namespace dhe {

void TKMatchList::Add(TKMatch m) {
  ++count_;
  if (m.Cut && firstCut_ < 0) firstCut_ = m.Pos;
  if (kept_ >= cap_) return;
  const std::int64_t block = kept_ >> kBlockBits, slot = kept_ & (kBlock - 1);
  if (slot == 0) {
    starts_.push_back(std::make_unique_for_overwrite<std::int64_t[]>(std::size_t(kBlock)));
    if (length_ == kVaries) lengths_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t(kBlock)));
  }
  if (kept_ == 0) length_ = m.Length;
  if (length_ != kVaries && m.Length != length_) {
    // The first length that differs: from now on every kept match has its own.
    for (std::size_t b = 0; b < starts_.size(); ++b) {
      lengths_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t(kBlock)));
      std::fill_n(lengths_.back().get(), kBlock, std::uint32_t(std::min<std::int64_t>(length_, kLong)));
    }
    if (length_ >= kLong)
      for (std::int64_t i = 0; i < kept_; ++i) long_[i] = length_;
    length_ = kVaries;
  }
  starts_[std::size_t(block)][slot] = m.Pos;
  if (length_ == kVaries) {
    lengths_[std::size_t(block)][slot] = std::uint32_t(std::min<std::int64_t>(m.Length, kLong));
    if (m.Length >= kLong) long_[kept_] = m.Length;
  }
  ++kept_;
}

void TKMatchList::Take(const TKMatch* matches, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Add(matches[i]);
}

void TKMatchList::Clear() {
  starts_.clear();
  lengths_.clear();
  long_.clear();
  length_ = 0;
  count_ = kept_ = 0;
  firstCut_ = -1;
}

std::int64_t TKMatchList::LengthAt(std::int64_t i) const {
  if (length_ != kVaries) return length_;
  const std::uint32_t n = lengths_[std::size_t(i >> kBlockBits)][i & (kBlock - 1)];
  return n == kLong ? long_.at(i) : std::int64_t(n);
}

TKMatch TKMatchList::At(std::int64_t i) const {
  return {starts_[std::size_t(i >> kBlockBits)][i & (kBlock - 1)], LengthAt(i)};
}

std::pair<std::int64_t, std::int64_t> TKMatchList::Overlapping(std::int64_t from, std::int64_t to) const {
  // Starts and ends both ascend: the matches neither overlap nor come out of order.
  const auto firstWhere = [this](auto&& holds) {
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
  return {first, std::max(first, last)};
}

std::size_t TKMatchList::MemoryBytes() const {
  return starts_.size() * std::size_t(kBlock) * sizeof(std::int64_t) +
         lengths_.size() * std::size_t(kBlock) * sizeof(std::uint32_t) +
         (starts_.capacity() + lengths_.capacity()) * sizeof(void*) +
         long_.size() * (sizeof(std::pair<const std::int64_t, std::int64_t>) + 4 * sizeof(void*));
}

std::int64_t FindAllSlice(const TKPieceTable& bytes, const TKPattern& pattern, std::int64_t from, std::int64_t stop,
                          TKMatchList& list, const TKScanProgress& progress) {
  return pattern.FindAll(bytes, from, stop, list, progress);
}

}  // namespace dhe
