// Rows that line up the two sides of a compare: blank rows on one side where the other has bytes
// it has not, so that the first bytes after each difference sit on one row on both sides.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/document/compare/kdiffruns.h"

namespace app {

// Rows blank rows above line Line of one side.
struct TCompareRowGap {
  std::int64_t Line = 0;
  std::int64_t Rows = 0;
  friend bool operator==(const TCompareRowGap&, const TCompareRowGap&) = default;
};

struct TCompareRows {
  std::vector<TCompareRowGap> A, B;
};

// The gaps for sides shown lineSizeA and lineSizeB bytes to a line, the compare starting at fromA
// and fromB (their rows lined up too). Each side's gaps come in line order, one per line at most.
TCompareRows AlignRows(const dhe::TKDiffRunList& runs, std::int64_t lineSizeA, std::int64_t lineSizeB,
                       std::int64_t fromA = 0, std::int64_t fromB = 0);

}  // namespace app
