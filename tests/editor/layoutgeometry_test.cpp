// The view geometry on its own: widths, line counts, the view limits, and points to positions
// and back for grids the default view never shows.
#include <gtest/gtest.h>

#include "editor/view/khexeditorlayout.h"
#include "support/viewfixture.h"

namespace dhe::test {
namespace {

// Checks TKHexEditorLayout as plain arithmetic, with no control or window behind it. Each test
// fills a TKHexEditorGrid through the helper below, builds a layout from it and compares the
// answers with pixel and cell numbers worked out by hand. Widths and line counts come first, then
// the two mappings between points and selections, a round trip that joins them, and last the
// scroll limits, page size and scroll steps. The shared grids are constants or fresh copies, so no
// test depends on another or on their order.
const TKHexEditorDrawStyles A = DrawStyleBit(edAddress), D = DrawStyleBit(edDigits), T = DrawStyleBit(edText);

// Cells of 10 x 22 pixels throughout.
TKHexEditorGrid Grid(TKHexEditorDrawStyles styles, std::int32_t lineSize, std::int32_t grouping, std::int64_t size) {
  // Fields not set here keep their defaults, and the expected pixels rely on them: the address
  // area of 110 pixels is 10 characters plus 1 cell of spacing. A test that needs another scroll
  // position, address width or spacing changes the returned copy.
  TKHexEditorGrid g;
  g.DrawStyles = styles;
  g.LineSize = lineSize;
  g.DigitGrouping = grouping;
  g.DataSize = size;
  g.CharWidth = 10;
  g.LineHeight = 22;
  g.ClientWidth = 400;
  g.ClientHeight = 300;
  return g;
}

// 4 bytes a line in groups of 3, 10 bytes: address 0..110, digits 110..220 (bytes at 120, 140,
// 160, the gap at 180, byte 3 at 190, spacing from 210), text 220..270 (character i at 230 + 10i).
const TKHexEditorGrid kGroupsOfThree = Grid(A | D | T, 4, 3, 10);

// Digits alone, scrolled to line 2 and column 3: x 0 is the digits area's pixel 30.
TKHexEditorGrid ScrolledDigits() {
  TKHexEditorGrid g = Grid(D, 16, 2, 100);
  g.TopLine = 2;
  g.LeftChar = 3;
  return g;
}

// Text alone, 7 characters a line, 20 bytes: lines 0..6, 7..13, 14..20.
const TKHexEditorGrid kTextOnly = Grid(T, 7, 2, 20);

// Digits take two cells a byte plus a gap between groups, but none after the last: 16 bytes in
// pairs give 32 + 7 = 39, 4 bytes in threes give 8 + 1 = 9. Spacing counts only between two drawn
// areas, so the address alone has no right spacing and digits without an address have no left
// spacing. With no area drawn, the line count is 0 as well.
TEST(LayoutGeometry, ColumnWidthsForEachSetting) {
  struct Case {
    const char* what;
    TKHexEditorDrawStyles styles;
    std::int32_t lineSize, grouping, addressChars, spacing;
    TKHexEditorColumnWidths w;
  };
  // Fields: address, address right, digits, digits left, digits right, text, text left, total, lines.
  const Case cases[] = {
      {"defaults", A | D | T, 16, 2, 10, 1, {10, 1, 39, 1, 1, 16, 1, 69, 3}},
      {"groups of 3 in 4", A | D | T, 4, 3, 10, 1, {10, 1, 9, 1, 1, 4, 1, 27, 11}},
      {"one byte, wide spacing", A | D | T, 1, 1, 4, 2, {4, 2, 2, 2, 2, 1, 2, 15, 41}},
      {"128 bytes in groups of 8", D | T, 128, 8, 10, 1, {0, 0, 271, 0, 1, 128, 1, 401, 1}},
      {"grouping beyond the line", D, 16, 32, 10, 1, {0, 0, 32, 0, 0, 0, 0, 32, 3}},
      {"short address and text", A | T, 7, 3, 5, 1, {5, 1, 0, 0, 0, 7, 1, 14, 6}},
      {"address only", A, 16, 2, 10, 1, {10, 0, 0, 0, 0, 0, 0, 10, 3}},
      {"no area", DrawStyleBit(edHorzLines), 16, 2, 10, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // 40 bytes make the last field 40 / lineSize + 1: 3 lines at 16 a line, 11 at 4 and 6 at 7.
    TKHexEditorGrid g = Grid(c.styles, c.lineSize, c.grouping, 40);
    g.AddressChars = c.addressChars;
    g.AreaSpacing = c.spacing;
    EXPECT_EQ(TKHexEditorLayout(g).Widths(), c.w) << c.what;
  }
}

// The count is size / lineSize + 1, because the position after the last byte needs a cell too.
// Hence 16 bytes at 16 a line take 2 lines, the second holding just that append cell, and empty
// data still has 1. The 2^40 case needs 64-bit arithmetic.
TEST(LayoutGeometry, LineCountAtTheEdges) {
  struct Case {
    std::int32_t lineSize;
    std::int64_t size, lines;
  };
  const Case cases[] = {
      {16, 0, 1},   {16, 15, 1},   {16, 16, 2},   {16, 17, 2}, {1, 0, 1}, {1, 1, 2},
      {128, 127, 1}, {128, 128, 2}, {16, std::int64_t(1) << 40, (std::int64_t(1) << 36) + 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TKHexEditorLayout(Grid(A | D | T, c.lineSize, 1, c.size)).LineCount(), c.lines)
        << c.size << " bytes, " << c.lineSize << " a line";
}

// A hit in the right half of a low digit or of a character goes to the following byte. Byte 2 of
// the first grid has its low digit at 170..180, so x 174 gives 2.1 and x 175 gives byte 3. With
// keepArea the point is pulled into the area passed in, whatever it lies over; without it a point
// outside the cells yields kNone and eaNone.
TEST(LayoutGeometry, PointToSelection) {
  struct Case {
    const char* what;
    TKHexEditorGrid grid;
    std::int64_t x, y;
    bool keepArea;
    TKHexEditorArea areaIn;
    TKHexEditorSelection sel;
    TKHexEditorArea area;
  };
  constexpr TKHexEditorSelection kNone{-1, 0};
  const TKHexEditorGrid& g3 = kGroupsOfThree;
  const Case cases[] = {
      {"low digit, left half", g3, 174, 5, false, eaNone, Sel(2, 1), eaDigits},
      {"low digit, right half: next byte", g3, 175, 5, false, eaNone, Sel(3), eaDigits},
      {"gap, left half", g3, 184, 5, false, eaNone, Sel(3), eaDigits},
      {"gap, right half", g3, 185, 5, false, eaNone, Sel(3), eaDigits},
      {"right spacing: next line", g3, 215, 5, false, eaNone, Sel(4), eaDigits},
      {"append cell", g3, 160, 49, false, eaNone, Sel(10), eaDigits},
      // There is no next byte to go to; validation takes the digit back to 0.
      {"append cell, right half of the low digit", g3, 175, 49, false, eaNone, Sel(10, 2), eaDigits},
      {"beyond the append cell", g3, 192, 49, false, eaNone, kNone, eaNone},
      {"text spacing: first character", g3, 225, 27, false, eaNone, Sel(4), eaText},
      {"right half of a character: after it", g3, 245, 27, false, eaNone, Sel(6), eaText},
      {"the whole append character", g3, 255, 49, false, eaNone, Sel(10), eaText},
      {"beyond the append character", g3, 269, 49, false, eaNone, kNone, eaNone},
      {"right of the text", g3, 270, 5, false, eaNone, kNone, eaNone},
      {"address: the line start", g3, 50, 60, false, eaNone, Sel(8), eaAddress},
      {"below the last line", g3, 50, 66, false, eaNone, kNone, eaNone},
      {"kept digits, left of them", g3, 50, 5, true, eaDigits, Sel(0), eaDigits},
      {"kept digits, right of them", g3, 300, 27, true, eaDigits, Sel(8), eaDigits},
      {"kept digits, last line: not yet validated", g3, 300, 49, true, eaDigits, Sel(12), eaDigits},
      {"kept digits beyond the data", g3, 192, 49, true, eaDigits, Sel(11), eaDigits},
      {"kept text, far below: last line", g3, 100, 500, true, eaText, Sel(8), eaText},
      {"kept address, above and left", g3, -50, -50, true, eaAddress, Sel(0), eaAddress},
      {"kept address, right of it", g3, 150, 27, true, eaAddress, Sel(8), eaAddress},
      {"right spacing after a full group", Grid(A | D | T, 16, 2, 40), 519, 5, false, eaNone, Sel(16), eaDigits},
      {"scrolled digits", ScrolledDigits(), 0, 0, false, eaNone, Sel(33, 1), eaDigits},
      {"scrolled digits, column 0", ScrolledDigits(), -30, 22, false, eaNone, Sel(48), eaDigits},
      {"scrolled digits, left of column 0", ScrolledDigits(), -31, 22, false, eaNone, kNone, eaNone},
      {"scrolled digits, last byte's right half", ScrolledDigits(), 359, 0, false, eaNone, Sel(48), eaDigits},
      {"scrolled digits, right of them", ScrolledDigits(), 360, 0, false, eaNone, kNone, eaNone},
      {"text only, right half", kTextOnly, 5, 0, false, eaNone, Sel(1), eaText},
      {"text only, end of a line", kTextOnly, 69, 0, false, eaNone, Sel(7), eaText},
      {"text only, last byte's right half", kTextOnly, 55, 44, false, eaNone, Sel(20), eaText},
      {"text only, last byte's left half", kTextOnly, 45, 44, false, eaNone, Sel(19), eaText},
      {"text only, right of the line", kTextOnly, 70, 0, false, eaNone, kNone, eaNone},
  };
  for (const Case& c : cases) {
    // The area is both input and result: it names the area to keep and receives the one that was
    // hit. A local copy lets the call write to it while the case stays const.
    TKHexEditorArea area = c.areaIn;
    const TKHexEditorSelection sel = TKHexEditorLayout(c.grid).PointToSelection({c.x, c.y}, c.keepArea, area);
    EXPECT_EQ(sel, c.sel) << c.what;
    EXPECT_EQ(area, c.area) << c.what;
  }
}

// Points are relative to the scrolled view and are not clamped to it: byte 0 lies 2 lines above
// and 3 columns left of the scrolled view, so its point is -30, -44.
TEST(LayoutGeometry, SelectionToPoint) {
  struct Case {
    const char* what;
    TKHexEditorGrid grid;
    TKHexEditorSelection sel;
    TKHexEditorArea area;
    TKPoint point;
  };
  const Case cases[] = {
      {"low digit after a gap", kGroupsOfThree, Sel(3, 1), eaDigits, {200, 0}},
      {"text", kGroupsOfThree, Sel(6), eaText, {250, 22}},
      {"address: the first cell right of it", kGroupsOfThree, Sel(9), eaAddress, {120, 44}},
      {"scrolled", ScrolledDigits(), Sel(33, 1), eaDigits, {0, 0}},
      {"scrolled out of view", ScrolledDigits(), Sel(0), eaDigits, {-30, -44}},
      {"an area not drawn: its line's first cell", ScrolledDigits(), Sel(5), eaText, {-30, -44}},
      {"text only", kTextOnly, Sel(19), eaText, {50, 44}},
      {"text only, address", kTextOnly, Sel(3), eaAddress, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(TKHexEditorLayout(c.grid).SelectionToPoint(c.sel, c.area), c.point) << c.what;
}

// A position's point is the left edge of its cell, which falls in the left half and so must map
// back to the same position. Scrolled-out positions have negative coordinates and must return as
// well.
TEST(LayoutGeometry, EveryPositionIsHitAtItsOwnPoint) {
  TKHexEditorGrid oddCells = Grid(A | D | T, 5, 2, 23);
  oddCells.CharWidth = 7;  // half a cell is not exact
  oddCells.LineHeight = 9;
  oddCells.LeftChar = 4;
  const TKHexEditorGrid grids[] = {kGroupsOfThree, ScrolledDigits(), kTextOnly, oddCells};
  for (const TKHexEditorGrid& g : grids) {
    const TKHexEditorLayout layout(g);
    // The address is left out because its positions map to the first cell to its right, which
    // would be hit as another area.
    for (const TKHexEditorArea area : {eaDigits, eaText}) {
      if (!layout.Draws(area)) continue;
      for (std::int64_t i = 0; i <= g.DataSize; ++i) {
        // The append position, i == DataSize, has no byte behind it and therefore a single digit
        // position, 0.
        const std::int32_t digits = area == eaDigits && i < g.DataSize ? 2 : 1;
        for (std::int32_t d = 0; d < digits; ++d) {
          const TKPoint p = layout.SelectionToPoint(Sel(i, d), area);
          // Starting from eaNone with keepArea false means the area can come only from the point
          // itself.
          TKHexEditorArea hit = eaNone;
          EXPECT_EQ(layout.PointToSelection(p, false, hit), Sel(i, d)) << g.LineSize << " a line, area " << int(area);
          EXPECT_EQ(hit, area) << i << "." << d;
        }
      }
    }
  }
}

// Only whole cells count, and a limit is the total less what fits: 300 / 22 = 13 lines, so the top
// line can go to 63 - 13 = 50. One pixel less than 690 x 1386 already costs a column and a line.
// When not even one cell fits, the limits equal the totals.
TEST(LayoutGeometry, ViewLimits) {
  struct Case {
    std::int32_t width, height;
    std::int32_t chars, lines;
    std::int32_t maxLeft;  // of 69 columns
    std::int64_t maxTop;   // of 63 lines
  };
  const Case cases[] = {
      {690, 1386, 69, 63, 0, 0}, {689, 1385, 68, 62, 1, 1}, {400, 300, 40, 13, 29, 50}, {9, 21, 0, 0, 69, 63},
  };
  for (const Case& c : cases) {
    TKHexEditorGrid g = Grid(A | D | T, 16, 2, 1000);
    g.ClientWidth = c.width;
    g.ClientHeight = c.height;
    const TKHexEditorLayout layout(g);
    EXPECT_EQ(layout.VisibleChars(), c.chars) << c.width;
    EXPECT_EQ(layout.VisibleLines(), c.lines) << c.height;
    // The rectangle ends at the last whole cell, not at the client edge: 400 x 300 pixels give 400
    // x 286.
    EXPECT_EQ(layout.CellsRect(), (TKRect{0, 0, c.chars * 10, c.lines * 22})) << c.width << "x" << c.height;
    EXPECT_EQ(layout.MaxLeftChar(69), c.maxLeft) << c.width;
    EXPECT_EQ(layout.MaxTopLine(63), c.maxTop) << c.height;
  }
}

// Whole groups are counted first, then the bytes that fit in the remaining cells. In threes, 5
// groups take 35 of the 40 cells and the last 5 hold 2 more bytes, giving 15 + 2 = 17. Text has
// one cell a byte and is not capped at the line's 16.
TEST(LayoutGeometry, HorizontalPageInBytes) {
  struct Case {
    std::int32_t grouping;
    TKHexEditorArea area;
    std::int32_t bytes;
  };
  // 400 pixels: 40 cells; a group of g bytes takes 2g + 1 cells.
  const Case cases[] = {{2, eaDigits, 16}, {3, eaDigits, 17}, {1, eaDigits, 13}, {2, eaText, 40}, {2, eaAddress, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(TKHexEditorLayout(Grid(A | D | T, 16, c.grouping, 40)).HorzPageBytes(c.area), c.bytes)
        << c.grouping << " " << int(c.area);
}

// The step grows by one for each cell of distance, starting at 1 on the first pixel outside. To
// the right, x 400..409 gives 1 and 410 gives 2; to the left, -1..-10 gives -1 and -11 gives -2.
// The partial line from y 286 down counts as outside although it is still in the client area.
TEST(LayoutGeometry, ScrollStepTowardAPointOutsideTheCells) {
  struct Case {
    std::int64_t x, y;
    TKPoint step;
  };
  // 400 x 300 pixels: the whole cells end at x 400 and y 286.
  const Case cases[] = {
      {0, 0, {0, 0}},      {399, 285, {0, 0}},  {400, 286, {1, 1}},   {409, 307, {1, 1}},
      {410, 308, {2, 2}},  {-1, -1, {-1, -1}},  {-10, -22, {-1, -1}}, {-11, -23, {-2, -2}},
  };
  const TKHexEditorLayout layout(Grid(A | D | T, 16, 2, 1000));
  for (const Case& c : cases) EXPECT_EQ(layout.ScrollStepToward({c.x, c.y}), c.step) << c.x << "," << c.y;
}

}  // namespace
}  // namespace dhe::test
