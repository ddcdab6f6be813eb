#include "app/core/comparerows.h"

#include <algorithm>

namespace app {

namespace {

void AddGap(std::vector<TCompareRowGap>& gaps, std::int64_t line, std::int64_t rows) {
  if (!gaps.empty() && gaps.back().Line == line)
    gaps.back().Rows += rows;
  else
    gaps.push_back({line, rows});
}

}  // namespace

TCompareRows AlignRows(const dhe::TKDiffRunList& runs, std::int64_t lineSizeA, std::int64_t lineSizeB,
                       std::int64_t fromA, std::int64_t fromB) {
  lineSizeA = std::max<std::int64_t>(lineSizeA, 1);
  lineSizeB = std::max<std::int64_t>(lineSizeB, 1);
  TCompareRows rows;
  std::int64_t blankA = 0, blankB = 0;  // the blank rows added so far on each side
  // The lines holding the bytes at a and b go on one row: the side whose line comes first waits.
  const auto lineUp = [&](std::int64_t a, std::int64_t b) {
    const std::int64_t lineA = a / lineSizeA, lineB = b / lineSizeB;
    const std::int64_t rowA = lineA + blankA, rowB = lineB + blankB;
    if (rowA < rowB) {
      AddGap(rows.A, lineA, rowB - rowA);
      blankA += rowB - rowA;
    } else if (rowB < rowA) {
      AddGap(rows.B, lineB, rowA - rowB);
      blankB += rowA - rowB;
    }
  };
  lineUp(fromA, fromB);
  for (std::size_t i = 0; i < runs.Count(); ++i) {
    const dhe::TKDiffRun r = runs.At(i);
    lineUp(r.EndA(), r.EndB());
  }
  return rows;
}

}  // namespace app
