// Blank rows that line up the two sides of a compare: where they go for each kind of difference,
// and, for any runs, the first bytes after every difference sharing a row.
#include "app/core/comparerows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace app {
namespace {

using Gaps = std::vector<TCompareRowGap>;
struct Made {
  std::int64_t offsetA, lengthA, offsetB, lengthB;
};

dhe::TKDiffRunList RunsOf(const std::vector<Made>& runs) {
  dhe::TKDiffRunList list;
  for (const Made& r : runs) list.Add(r.offsetA, r.lengthA, r.offsetB, r.lengthB);
  return list;
}

std::int64_t RowOf(const Gaps& gaps, std::int64_t line) {
  std::int64_t row = line;
  for (const TCompareRowGap& g : gaps)
    if (g.Line <= line) row += g.Rows;
  return row;
}

TEST(CompareRows, WhereTheBlankRowsGo) {
  struct Case {
    const char* what;
    std::vector<Made> runs;
    std::int64_t lineSizeA, lineSizeB, fromA, fromB;
    Gaps a, b;
  };
  const Case cases[] = {
      {"no differences", {}, 16, 16, 0, 0, {}, {}},
      {"replaced bytes, as many each side", {{5, 3, 5, 3}, {100, 40, 100, 40}}, 16, 16, 0, 0, {}, {}},
      {"40 bytes put in B at 20: A waits above line 1", {{20, 0, 20, 40}}, 16, 16, 0, 0, {{1, 2}}, {}},
      {"40 bytes taken out of A at 20: B waits", {{20, 40, 20, 0}}, 16, 16, 0, 0, {}, {{1, 2}}},
      {"3 bytes put in within a line: no row to wait", {{2, 0, 2, 3}}, 16, 16, 0, 0, {}, {}},
      {"one each way: the second counts the first's rows",
       {{0, 0, 0, 32}, {64, 32, 96, 0}}, 16, 16, 0, 0, {{0, 2}}, {{6, 2}}},
      {"two on one line join", {{16, 0, 16, 16}, {20, 0, 36, 16}}, 16, 16, 0, 0, {{1, 2}}, {}},
      {"lines of 8 against 16", {{64, 1, 64, 1}}, 8, 16, 0, 0, {}, {{4, 4}}},
      {"selections at 32 and 0: the starts line up", {}, 16, 16, 32, 0, {}, {{0, 2}}},
  };
  for (const Case& c : cases) {
    const TCompareRows rows = AlignRows(RunsOf(c.runs), c.lineSizeA, c.lineSizeB, c.fromA, c.fromB);
    EXPECT_EQ(rows.A, c.a) << c.what;
    EXPECT_EQ(rows.B, c.b) << c.what;
  }
}

TEST(CompareRows, AfterEveryDifferenceBothSidesShareARow) {
  std::mt19937_64 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<Made> runs;
    std::int64_t a = 0, b = 0;
    for (int i = 0; i < 40; ++i) {
      const std::int64_t equal = std::int64_t(random() % 300);
      a += equal;
      b += equal;
      const std::int64_t la = std::int64_t(random() % 3 == 0 ? 0 : random() % 500);
      const std::int64_t lb = la == 0 ? 1 + std::int64_t(random() % 500) : std::int64_t(random() % 500);
      runs.push_back({a, la, b, lb});
      a += la + 1;  // a byte between runs keeps them apart
      b += lb + 1;
    }
    const std::int64_t lsA = 1 + std::int64_t(random() % 32), lsB = 1 + std::int64_t(random() % 32);
    const TCompareRows rows = AlignRows(RunsOf(runs), lsA, lsB);
    // A line holds one row: where the next difference ends on the same line of either side, its
    // rows are the ones that count.
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const std::int64_t lineA = (runs[i].offsetA + runs[i].lengthA) / lsA;
      const std::int64_t lineB = (runs[i].offsetB + runs[i].lengthB) / lsB;
      if (i + 1 < runs.size() && ((runs[i + 1].offsetA + runs[i + 1].lengthA) / lsA == lineA ||
                                  (runs[i + 1].offsetB + runs[i + 1].lengthB) / lsB == lineB))
        continue;
      EXPECT_EQ(RowOf(rows.A, lineA), RowOf(rows.B, lineB)) << "round " << round << ", run " << i;
    }
    for (const Gaps* side : {&rows.A, &rows.B})
      for (std::size_t i = 1; i < side->size(); ++i) EXPECT_LT((*side)[i - 1].Line, (*side)[i].Line);
  }
}

}  // namespace
}  // namespace app
