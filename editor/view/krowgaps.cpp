#include "editor/view/krowgaps.h"

#include <algorithm>

namespace dhe {

TKRowGaps::TKRowGaps(std::vector<TKRowGap> gaps, std::uint32_t rgb) : rgb_(rgb) {
  std::stable_sort(gaps.begin(), gaps.end(), [](const TKRowGap& x, const TKRowGap& y) { return x.Line < y.Line; });
  std::int64_t total = 0;
  for (const TKRowGap& g : gaps) {
    if (g.Rows <= 0) continue;
    if (!lines_.empty() && lines_.back() == g.Line) {
      total += g.Rows;
      blankThrough_.back() = total;
      continue;
    }
    firstBlank_.push_back(g.Line + total);
    total += g.Rows;
    lines_.push_back(g.Line);
    blankThrough_.push_back(total);
  }
}

std::int64_t TKRowGaps::RowOf(std::int64_t line) const {
  const auto k = std::upper_bound(lines_.begin(), lines_.end(), line) - lines_.begin();
  return line + (k == 0 ? 0 : blankThrough_[std::size_t(k - 1)]);
}

TKRowContent TKRowGaps::At(std::int64_t row) const {
  const auto k = std::upper_bound(firstBlank_.begin(), firstBlank_.end(), row) - firstBlank_.begin();
  if (k == 0) return {row, false};
  const std::size_t i = std::size_t(k - 1);
  // Gap i's blank rows run from its first blank row up to its line's row.
  if (row < lines_[i] + blankThrough_[i]) return {lines_[i], true};
  return {row - blankThrough_[i], false};
}

}  // namespace dhe
