// Blank rows shown between the lines of data. A compare lines up its two sides by them: an
// insertion on one side shows as blank rows on the other. Without gaps each line is its own row.
#pragma once

#include <cstdint>
#include <vector>

namespace dhe {

// Rows blank rows shown right above data line Line.
struct TKRowGap {
  std::int64_t Line = 0;
  std::int64_t Rows = 0;
  friend bool operator==(const TKRowGap&, const TKRowGap&) = default;
};

// What a row of the view shows: a line of data, or a blank row above line Line.
struct TKRowContent {
  std::int64_t Line = 0;
  bool Blank = false;
  friend bool operator==(const TKRowContent&, const TKRowContent&) = default;
};

class TKRowGaps {
 public:
  TKRowGaps() = default;
  // Gaps in any order; those on one line add up and empty ones are left out. The blank rows are
  // tinted with rgb (0xRRGGBB).
  explicit TKRowGaps(std::vector<TKRowGap> gaps, std::uint32_t rgb = 0xE0E0E0);

  bool Empty() const { return lines_.empty(); }
  std::int64_t BlankRows() const { return lines_.empty() ? 0 : blankThrough_.back(); }
  std::uint32_t Rgb() const { return rgb_; }
  // The row data line `line` shows on.
  std::int64_t RowOf(std::int64_t line) const;
  // What row `row` shows; a row past the last gap is the line it counts to.
  TKRowContent At(std::int64_t row) const;

 private:
  std::vector<std::int64_t> lines_;         // ascending
  std::vector<std::int64_t> blankThrough_;  // the blank rows of gaps 0..i together
  std::vector<std::int64_t> firstBlank_;    // the row of gap i's first blank row
  std::uint32_t rgb_ = 0xE0E0E0;
};

}  // namespace dhe
