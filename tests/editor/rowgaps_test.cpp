// Blank rows between the lines of data: the rows they make, what the geometry reads through them,
// and a view that paints, scrolls and moves over them.
#include <gtest/gtest.h>

#include <memory>

#include "editor/view/khexeditorlayout.h"
#include "editor/view/krowgaps.h"
#include "support/viewfixture.h"

namespace dhe::test {
namespace {

TEST(RowGaps, RowsOfLinesAndWhatEachRowShows) {
  // Given out of order, one line twice and one gap empty: 4 blank rows above line 2, 1 above 5.
  const TKRowGaps gaps({{5, 1}, {2, 3}, {7, 0}, {2, 1}});
  EXPECT_EQ(gaps.BlankRows(), 5);
  const TKRowContent B2{2, true}, B5{5, true};
  const TKRowContent rows[] = {{0, false}, {1, false}, B2, B2, B2, B2, {2, false}, {3, false},
                               {4, false}, B5,         {5, false}, {6, false}, {7, false}};
  for (std::int64_t row = 0; row < std::int64_t(std::size(rows)); ++row) {
    EXPECT_EQ(gaps.At(row), rows[row]) << "row " << row;
    if (!rows[row].Blank) {
      EXPECT_EQ(gaps.RowOf(rows[row].Line), row) << "line " << rows[row].Line;
    }
  }
  const TKRowGaps none;
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.RowOf(9), 9);
  EXPECT_EQ(none.At(9), (TKRowContent{9, false}));
  // A gap above the first line.
  const TKRowGaps top({{0, 2}});
  EXPECT_EQ(top.At(0), (TKRowContent{0, true}));
  EXPECT_EQ(top.At(2), (TKRowContent{0, false}));
  EXPECT_EQ(top.RowOf(0), 2);
}

// Cells of 10 x 22 pixels, 4 bytes a line, 18 bytes (lines 0..4), 2 blank rows above line 1 and
// 1 above line 4: rows 0 | b b | 1 2 3 | b | 4.
TKHexEditorGrid GappedGrid(const TKRowGaps& gaps) {
  TKHexEditorGrid g;
  g.LineSize = 4;
  g.DigitGrouping = 2;
  g.DataSize = 18;
  g.CharWidth = 10;
  g.LineHeight = 22;
  g.ClientWidth = 400;
  g.ClientHeight = 22 * 4;
  g.Gaps = &gaps;
  return g;
}

TEST(RowGaps, TheGeometryReadsRowsThroughTheGaps) {
  const TKRowGaps gaps({{1, 2}, {4, 1}});
  TKHexEditorGrid g = GappedGrid(gaps);
  const TKHexEditorLayout layout(g);
  EXPECT_EQ(layout.DataLines(), 5);
  EXPECT_EQ(layout.LineCount(), 8);
  EXPECT_EQ(layout.Widths().Lines, 8);
  EXPECT_EQ(layout.CellOf(Sel(5), eaText).Line, 3);
  EXPECT_EQ(layout.CellOf(Sel(18), eaText).Line, 7);  // the append position
  // Every position is hit at its own point, blank rows or not.
  for (const TKHexEditorArea area : {eaDigits, eaText})
    for (std::int64_t i = 0; i <= g.DataSize; ++i) {
      const TKPoint p = layout.SelectionToPoint(Sel(i), area);
      TKHexEditorArea hit = eaNone;
      EXPECT_EQ(layout.PointToSelection(p, false, hit), Sel(i)) << "byte " << i << ", area " << int(area);
    }
  // A blank row holds nothing to click; a drag over it takes the start of the line below it.
  const TKPoint blank{layout.SelectionToPoint(Sel(1), eaText).X, 22 + 5};
  TKHexEditorArea hit = eaNone;
  EXPECT_EQ(layout.PointToSelection(blank, false, hit).Index, -1);
  EXPECT_EQ(hit, eaNone);
  hit = eaText;
  EXPECT_EQ(layout.PointToSelection(blank, true, hit), Sel(4));
  // The lines at the view's edges: rows 0..3 show line 0, two blanks and line 1; rows 1..4 start
  // on a blank row (the line below it) and rows 3..6 end on one (the line above it).
  EXPECT_EQ(layout.FirstLineShown(), 0);
  EXPECT_EQ(layout.LastLineShown(), 1);
  g.TopLine = 1;
  EXPECT_EQ(TKHexEditorLayout(g).FirstLineShown(), 1);
  g.TopLine = 3;
  EXPECT_EQ(TKHexEditorLayout(g).LastLineShown(), 3);
}

TEST(RowGaps, TheViewPaintsBlankRowsAndMovesOverThem) {
  TestEditor e;
  std::vector<std::uint8_t> bytes;
  for (int line = 0; line < 6; ++line) bytes.insert(bytes.end(), 16, std::uint8_t('a' + line));
  Fill(e, bytes);
  e.SetRowGaps(std::make_shared<const TKRowGaps>(std::vector<TKRowGap>{{2, 3}}, 0x808080));
  EXPECT_EQ(e.LineCount(), 7 + 3);

  TRecordingCanvas c(TKRect{0, 0, 2000, 2000}, Screen().MeasureFont(e.Font()));
  TKHexEditorPaintParams p;
  p.Canvas = &c;
  p.PaintRect = {0, 0, 2000, 300};
  p.FirstLine = 1;
  p.LastLine = 6;
  p.CharWidth = e.CharWidth();
  p.LineHeight = e.LineHeight();
  p.CharExtra = e.CharExtra();
  e.DrawLines(p);
  const int lh = e.LineHeight(), dy = (lh - std::abs(c.FontMetrics().EmHeight)) / 2;
  EXPECT_EQ(TextsIn(c, dy).substr(0, 10), "0x00000010");
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(TextsIn(c, row * lh + dy), "") << "blank row " << row;
  EXPECT_EQ(TextsIn(c, 4 * lh + dy).substr(0, 12), "0x0000002063");
  // A blank row's digits show the gap's tint over their background, unlike the address.
  EXPECT_EQ(FillOf(c, {0, lh, 110 - (e.HasDrawStyle(edSeparators) ? 1 : 0), 2 * lh}), SystemColor(scWindow));
  bool tinted = false;
  for (const auto& f : c.fills) tinted |= f.Rect.Top == lh && f.Rect.Left >= 110 && f.Color != SystemColor(scWindow);
  EXPECT_TRUE(tinted);

  // Down from line 1 goes to line 2, past the blank rows; the rows show the caret's line.
  e.SetSelEnd(Sel(17));
  e.SetSelStart(Sel(17));
  e.ExecuteCommand(ecDown);
  EXPECT_EQ(e.SelEnd(), Sel(33));
  EXPECT_EQ(e.CellOf(e.SelEnd()).Line, 5);
}

}  // namespace
}  // namespace dhe::test
