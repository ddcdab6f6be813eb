// The wheel, the scroll bars, scrolling toward a point, auto-scrolling while dragging, the caret.
#include <gtest/gtest.h>

#include <vector>

#include "support/viewfixture.h"

namespace dhe::test {
namespace {

// A 400 x 300 window shows 40 columns and 13 whole lines; 1000 bytes are 63 lines of 69 cells,
// so TopLine goes up to 50 and LeftChar up to 29.

TEST(Scroll, WheelTurnsNotchesIntoLines) {
  struct Case {
    std::vector<int> deltas;
    TKShiftState shift;
    std::int64_t topLine;
  };
  const Case cases[] = {
      {{120}, 0, 17},      {{60, 60}, 0, 17},   {{60}, 0, 20},         {{-120}, 0, 23},
      {{-60, -60}, 0, 23}, {{120}, ssCtrl, 7},  {{200, 40}, 0, 14},    {{-200, -40}, 0, 26},
      {{119, -119}, 0, 20},
  };
  for (const Case& c : cases) {
    Windowed w(400, 300, 1000);
    w.e.SetTopLine(20);
    w.e.SetSelEnd(Sel(330, 1));
    for (int d : c.deltas) EXPECT_TRUE(Hooks(w.e).MouseWheel(c.shift, d, {0, 0}));
    EXPECT_EQ(w.e.TopLine(), c.topLine) << c.deltas.front() << " x" << c.deltas.size();
    EXPECT_EQ(w.e.SelEnd(), Sel(330, 1));
  }
}

TEST(Scroll, BarsAppearOnlyWhenTheContentDoesNotFit) {
  struct Case {
    int width, height, bytes;
    bool horizontal, vertical;
  };
  // 192 bytes are 13 lines; 208 bytes are 14. 69 columns need 690 pixels, 13 lines 286.
  const Case cases[] = {
      {690, 286, 192, false, false},
      {689, 286, 192, true, false},
      {690, 285, 192, false, true},
      {690, 286, 208, false, true},
  };
  for (const Case& c : cases) {
    Windowed w(c.width, c.height, c.bytes);
    EXPECT_EQ(w.host.ScrollBar(sbHorizontal).Visible, c.horizontal) << c.width << "x" << c.height << " " << c.bytes;
    EXPECT_EQ(w.host.ScrollBar(sbVertical).Visible, c.vertical) << c.width << "x" << c.height << " " << c.bytes;
  }
}

TEST(Scroll, BarRangesAndEnlargingResetsThePosition) {
  Windowed w(400, 300, 1000);
  const TKScrollBarInfo h = w.host.ScrollBar(sbHorizontal), v = w.host.ScrollBar(sbVertical);
  EXPECT_EQ(h.Max, 69);
  EXPECT_EQ(h.Page, 40);
  EXPECT_EQ(v.Max, 63);
  EXPECT_EQ(v.Page, 13);

  w.e.SetTopLine(99);
  EXPECT_EQ(w.e.TopLine(), 50);
  w.e.ScrollBy(10, 0, true);
  EXPECT_EQ(w.host.ScrollBar(sbVertical).Pos, 50);
  EXPECT_EQ(w.host.ScrollBar(sbHorizontal).Pos, 10);

  w.host.Resize(400, 600);  // 27 lines: at most 36
  EXPECT_EQ(w.e.TopLine(), 36);
  w.host.Resize(800, 2000);
  EXPECT_EQ(w.e.TopLine(), 0);
  EXPECT_EQ(w.e.LeftChar(), 0);
  EXPECT_FALSE(w.host.ScrollBar(sbHorizontal).Visible);
  EXPECT_FALSE(w.host.ScrollBar(sbVertical).Visible);
}

TEST(Scroll, OnlyTheChosenBarsAreKept) {
  struct Case {
    TScrollStyle style;
    bool horizontal, vertical;
  };
  const Case cases[] = {
      {ssVertical, false, true}, {ssHorizontal, true, false}, {ssBoth, true, true},
      {ssNone, true, true},  // the bars are left alone
  };
  for (const Case& c : cases) {
    TestEditor e;
    e.SetScrollBars(c.style);
    THeadlessHost host(400, 300);
    host.SetScrollBarVisible(sbHorizontal, true);  // a bar the style does not want goes away
    host.SetScrollBarVisible(sbVertical, true);
    host.Attach(e);
    Fill(e, Sequence(1000));
    EXPECT_EQ(host.ScrollBar(sbHorizontal).Visible, c.horizontal) << int(c.style);
    EXPECT_EQ(host.ScrollBar(sbVertical).Visible, c.vertical) << int(c.style);
  }
}

TEST(Scroll, ScrollBarActions) {
  struct Case {
    TKScrollBarKind bar;
    TKScrollCode code;
    std::int64_t from, to;
  };
  const Case cases[] = {
      {sbVertical, skLineUp, 20, 19},      {sbVertical, skLineDown, 20, 21},
      {sbVertical, skPageUp, 20, 7},       {sbVertical, skPageDown, 20, 33},
      {sbVertical, skPageUp, 5, 0},        {sbVertical, skPageDown, 45, 50},
      {sbVertical, TKScrollCode(8), 20, 20},  // any other code: no move
      {sbHorizontal, skPageDown, 0, 29},   {sbHorizontal, skLineUp, 0, 0},
  };
  for (const Case& c : cases) {
    Windowed w(400, 300, 1000);
    if (c.bar == sbVertical)
      w.e.SetTopLine(c.from);
    else
      w.e.ScrollBy(c.from, 0, true);
    Hooks(w.e).ScrollBarAction(c.bar, c.code, 0);
    EXPECT_EQ(c.bar == sbVertical ? w.e.TopLine() : std::int64_t(w.e.LeftChar()), c.to)
        << int(c.bar) << " code " << c.code << " from " << c.from;
    EXPECT_EQ(w.host.ScrollBar(c.bar).Pos, c.to);
  }
}

TEST(Scroll, MoreLinesThanTheBarCarriesAreScaledAndBothEndsStayReachable) {
  Windowed w(400, 300);
  w.host.scrollBarLimit = 1000;
  Fill(w.e, Sequence(1600000));  // 100,001 lines: 101 lines a step of the bar
  const TKScrollBarInfo bar = w.host.ScrollBar(sbVertical);
  EXPECT_EQ(bar.Max, 991);
  EXPECT_EQ(bar.Page, 1);
  const std::int64_t last = w.e.MaxTopLine();
  ASSERT_GT(last, 99000);

  // The caret at the very end brings the last lines into view, and the thumb to its end.
  ASSERT_TRUE(w.e.ExecuteCommand(ecEditorBottom));
  EXPECT_EQ(w.e.SelEnd(), Sel(1600000));
  EXPECT_EQ(w.e.TopLine(), last);
  EXPECT_EQ(w.host.ScrollBar(sbVertical).Pos, 991);

  // Dragging the thumb reaches every part, the end included.
  struct Case {
    int thumb;
    std::int64_t topLine;
  };
  for (const Case c : {Case{0, 0}, Case{500, 50500}, Case{990, 99990}, Case{991, last}}) {
    w.host.SetScrollBarPos(sbVertical, c.thumb);
    Hooks(w.e).ScrollBarAction(sbVertical, skThumbPosition, c.thumb);
    EXPECT_EQ(w.e.TopLine(), std::min(c.topLine, last)) << c.thumb;
  }
  // Arrows and pages still move by lines.
  w.e.SetTopLine(500);
  Hooks(w.e).ScrollBarAction(sbVertical, skLineDown, 0);
  EXPECT_EQ(w.e.TopLine(), 501);
  Hooks(w.e).ScrollBarAction(sbVertical, skPageDown, 0);
  EXPECT_EQ(w.e.TopLine(), 501 + w.e.VisibleLines());
  EXPECT_EQ(w.host.ScrollBar(sbVertical).Pos, (501 + w.e.VisibleLines()) / 101);
}

TEST(Scroll, StepTowardAPointGrowsWithTheDistance) {
  struct Case {
    int x, y;
    int columns, lines;
  };
  // The whole cells end at x 400 and y 286.
  const Case cases[] = {
      {200, 285, 0, 0},  {200, 286, 0, 1}, {200, 307, 0, 1},  {200, 308, 0, 2},  {200, 341, 0, 3},
      {200, -1, 0, -1},  {200, -22, 0, -1}, {200, -23, 0, -2}, {-1, 100, -1, 0},  {-10, 100, -1, 0},
      {-11, 100, -2, 0}, {399, 100, 0, 0},  {400, 100, 1, 0},  {409, 100, 1, 0},  {410, 100, 2, 0},
  };
  for (const Case& c : cases) {
    Windowed w(400, 300, 1000);
    w.e.SetTopLine(20);
    w.e.ScrollBy(10, 0, true);
    w.e.ScrollTowardPoint({c.x, c.y}, false, true);
    EXPECT_EQ(w.e.TopLine(), 20 + c.lines) << c.x << "," << c.y;
    EXPECT_EQ(w.e.LeftChar(), 10 + c.columns) << c.x << "," << c.y;
  }
}

TEST(Scroll, NoHorizontalStepWhileTheCaretStartsALineOrEndsTheData) {
  struct Case {
    TKHexEditorSelection caret;
    int columns;
  };
  const Case cases[] = {{Sel(0), 0}, {Sel(0, 1), -2}, {Sel(16), 0}, {Sel(17), -2}, {Sel(1000), 0}, {Sel(999, 1), -2}};
  for (const Case& c : cases) {
    Windowed w(400, 300, 1000);
    w.e.ScrollBy(10, 0, true);
    w.e.SetSelEnd(c.caret);
    w.e.ScrollTowardPoint({-15, 100}, false, false);
    EXPECT_EQ(w.e.LeftChar(), 10 + c.columns) << c.caret.Index << "." << c.caret.Digit;
  }
}

TEST(AutoScroll, DraggingBelowTheViewScrollsEveryTick) {
  Windowed w(400, 300, 1000);
  Hooks(w.e).MouseDown(TKMouseButton::mbLeft, 0, 125, 5);
  ASSERT_TRUE(w.e.HasState(elMouseSelecting));
  // 2.5 lines below the last whole line: three lines at once.
  Hooks(w.e).MouseMove(ssLeft, 125, 286 + 55);
  EXPECT_EQ(w.e.TopLine(), 3);
  EXPECT_EQ(w.e.SelStart(), Sel(0, 1));
  EXPECT_EQ(w.e.SelEnd(), Sel(15 * 16, 1));  // pulled up to the last whole line, 12 + 3
  Hooks(w.e).MouseMove(ssLeft, 125, 286 + 55);  // the timer runs: moves do not scroll
  EXPECT_EQ(w.e.TopLine(), 3);

  w.host.mouse = {125, 286 + 55};
  w.host.timers.TickAll();
  EXPECT_EQ(w.e.TopLine(), 6);
  w.host.timers.TickAll();
  EXPECT_EQ(w.e.TopLine(), 9);

  Hooks(w.e).MouseUp(TKMouseButton::mbLeft, ssLeft, 125, 286 + 55);
  w.host.timers.TickAll();
  w.host.timers.TickAll();
  EXPECT_EQ(w.e.TopLine(), 9);
}

TEST(AutoScroll, StopsWhenThePointerReturns) {
  Windowed w(400, 300, 1000);
  Hooks(w.e).MouseDown(TKMouseButton::mbLeft, 0, 125, 5);
  Hooks(w.e).MouseMove(ssLeft, 125, 286 + 55);
  ASSERT_EQ(w.e.TopLine(), 3);
  w.host.mouse = {125, 100};
  w.host.timers.TickAll();
  w.host.mouse = {125, 286 + 55};
  w.host.timers.TickAll();
  EXPECT_EQ(w.e.TopLine(), 3);
}

TEST(AutoScroll, CaretOnTheFirstDigitOfALineDoesNotScrollLeft) {
  struct Case {
    int clickX;
    TKHexEditorSelection caret;
    int leftChar;
  };
  // With LeftChar 10 the digits start at x 20.
  const Case cases[] = {{20, Sel(0), 10}, {30, Sel(0, 1), 8}};
  for (const Case& c : cases) {
    Windowed w(400, 300, 1000);
    w.e.ScrollBy(10, 0, true);
    Hooks(w.e).MouseDown(TKMouseButton::mbLeft, 0, c.clickX, 5);
    ASSERT_EQ(w.e.SelEnd(), c.caret);
    Hooks(w.e).MouseMove(ssLeft, -15, 5);
    w.host.mouse = {-15, 5};
    w.host.timers.TickAll();
    EXPECT_EQ(w.e.LeftChar(), c.leftChar) << c.clickX;
  }
}

TEST(AutoScroll, PointerIsPulledIntoTheViewOnlyWhereItCanStillScroll) {
  struct Case {
    int leftChar, clickX;
    int leftAfter;
    TKHexEditorSelection caret;
  };
  // Text character i sits at 530 + 10i - 10 * LeftChar; both clicks hit character 6. Dragging
  // to x 450 asks for 6 more columns; up to 29 exist. Pulled to x 390 the pointer is over
  // character 12 (20 -> 26); not pulled it lies right of the text: the next line's start.
  const Case cases[] = {{20, 390, 26, Sel(12)}, {29, 300, 29, Sel(16)}};
  for (const Case& c : cases) {
    Windowed w(400, 300, 1000);
    w.e.ScrollBy(c.leftChar, 0, true);
    Hooks(w.e).MouseDown(TKMouseButton::mbLeft, 0, c.clickX, 5);
    ASSERT_EQ(w.e.SelEnd(), Sel(6)) << c.leftChar;
    ASSERT_EQ(w.e.EditArea(), eaText);
    Hooks(w.e).MouseMove(ssLeft, 450, 5);
    EXPECT_EQ(w.e.LeftChar(), c.leftAfter) << c.leftChar;
    EXPECT_EQ(w.e.SelEnd(), c.caret) << c.leftChar;
  }
}

TEST(Caret, ShapeFollowsTheModeAndTheLines) {
  Windowed w(400, 300, 40);
  EXPECT_FALSE(w.host.caretExists);
  w.host.SetFocus();
  ASSERT_TRUE(w.host.caretExists);
  EXPECT_EQ(w.host.caretWidth, 2);    // 2 x 15 div 25 = 1, at least 2
  EXPECT_EQ(w.host.caretHeight, 20);  // 22 - 2
  EXPECT_EQ(w.host.caretX, 120);
  EXPECT_EQ(w.host.caretY, 1);

  w.e.SetSelEnd(Sel(5, 1));
  EXPECT_EQ(w.host.caretX, 250);
  EXPECT_EQ(w.host.caretY, 1);

  EXPECT_TRUE(w.e.ExecuteCommand(ecOverwriteMode));
  EXPECT_EQ(w.host.caretWidth, 10);
  EXPECT_TRUE(w.e.ExecuteCommand(ecToggleMode));
  EXPECT_EQ(w.host.caretWidth, 2);

  w.e.SetDrawStyles(kDefaultDrawStyles | DrawStyleBit(edHorzLines));
  EXPECT_EQ(w.host.caretHeight, 19);  // 22 - max(1, 22 div 25) - 2
}

TEST(Caret, BarWidthFromTheCharacterHeight) {
  struct Case {
    int pixels, width;
  };
  for (const Case c : {Case{15, 2}, Case{25, 2}, Case{37, 2}, Case{40, 3}, Case{100, 8}}) {
    Windowed w(400, 300, 40);
    TKFontDesc f = w.e.Font();
    f.Size = -c.pixels;
    w.e.SetFont(f);
    w.host.SetFocus();
    ASSERT_TRUE(w.host.caretExists);
    EXPECT_EQ(w.host.caretWidth, c.width) << c.pixels;
  }
}

TEST(Caret, AbsentWithoutFocusOnTheAddressOrWhenDisabled) {
  Windowed w(400, 300, 40);
  w.host.SetFocus();
  ASSERT_TRUE(w.host.caretExists);
  TKPoint address{50, 5};
  ASSERT_TRUE(w.e.ExecuteCommand(ecGotoXY, &address));
  EXPECT_FALSE(w.host.caretExists);
  TKPoint digits{200, 5};
  ASSERT_TRUE(w.e.ExecuteCommand(ecGotoXY, &digits));
  EXPECT_TRUE(w.host.caretExists);

  w.e.SetEnabled(false);
  EXPECT_FALSE(w.host.caretExists);
  w.e.SetEnabled(true);
  EXPECT_TRUE(w.host.caretExists);

  w.host.focused = false;
  Hooks(w.e).FocusLost();
  EXPECT_FALSE(w.host.caretExists);

  Windowed off(400, 300, 40);
  off.e.SetOptions(off.e.Options() | EditOptionBit(eoDisableCaret));
  off.host.SetFocus();
  EXPECT_FALSE(off.host.caretExists);
}

}  // namespace
}  // namespace dhe::test
