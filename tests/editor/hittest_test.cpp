// From a point to a position and back, clicks and drags with the mouse, the mouse cursor.
#include <gtest/gtest.h>

#include "support/viewfixture.h"

namespace dhe::test {
namespace {

// 40 bytes, default view: cells 10 x 22; address 0..110, digits 110..520 (byte i from
// 120 + 10 * (2i + i div 2)), text 520..690 (character i from 530 + 10i). Lines 0..2.
constexpr TKHexEditorSelection kNone{-1, 0};

struct Hit {
  TKHexEditorSelection sel;
  TKHexEditorArea area;
};

Hit HitTest(const TKCustomHexEditor& e, std::int64_t x, std::int64_t y, bool keepArea = false,
            TKHexEditorArea area = eaNone) {
  Hit h{{}, area};
  e.PointToSelection(h.sel, {x, y}, keepArea, h.area);
  return h;
}

TEST(HitTest, PointToSelectionAtCellAndGapBoundaries) {
  TestEditor e;
  Fill(e, Sequence(40));
  struct Case {
    int x, y;
    TKHexEditorSelection sel;
    TKHexEditorArea area;
  };
  const Case cases[] = {
      {0, 5, Sel(0), eaAddress},
      {109, 27, Sel(16), eaAddress},   // the spacing right of the address belongs to it
      {5, 49, Sel(32), eaAddress},
      {110, 5, Sel(0), eaDigits},      // the spacing left of the digits: first digit
      {124, 5, Sel(0), eaDigits},
      {125, 5, Sel(0, 1), eaDigits},   // right half of the high digit
      {134, 5, Sel(0, 1), eaDigits},
      {135, 5, Sel(1), eaDigits},      // right half of the low digit: next byte
      {164, 5, Sel(2), eaDigits},      // left half of a gap
      {165, 5, Sel(2), eaDigits},      // right half of a gap
      {515, 5, Sel(16), eaDigits},     // right half of the line's last low digit
      {519, 27, Sel(32), eaDigits},
      {305, 49, Sel(40), eaDigits},    // right half of the last byte's low digit
      {325, 49, Sel(40), eaDigits},    // the append cell
      {335, 49, Sel(40), eaDigits},    // right half of its low digit: there is no next byte
      {345, 49, kNone, eaNone},        // beyond the append position
      {520, 5, Sel(0), eaText},
      {534, 5, Sel(0), eaText},
      {535, 5, Sel(1), eaText},        // right half of a character: after it
      {689, 5, Sel(16), eaText},
      {605, 49, Sel(40), eaText},
      {619, 49, Sel(40), eaText},      // the whole append cell
      {620, 49, kNone, eaNone},
      {690, 5, kNone, eaNone},         // right of the last area
      {-5, 5, kNone, eaNone},
      {5, 70, kNone, eaNone},          // below the last line
  };
  for (const Case& c : cases) {
    const Hit h = HitTest(e, c.x, c.y);
    EXPECT_EQ(h.sel, c.sel) << c.x << "," << c.y;
    EXPECT_EQ(h.area, c.area) << c.x << "," << c.y;
  }
}

TEST(HitTest, KeepingTheAreaMapsOutsidePointsToLineStarts) {
  TestEditor e;
  Fill(e, Sequence(40));
  struct Case {
    TKHexEditorArea area;
    int x, y;
    TKHexEditorSelection sel;
  };
  const Case cases[] = {
      {eaDigits, 50, 27, Sel(16)},    // left of the digits: start of the line
      {eaDigits, -50, 27, Sel(16)},
      {eaDigits, 600, 27, Sel(32)},   // right of them: start of the next line
      {eaDigits, 5, 500, Sel(32)},    // below the last line: clamped to it
      {eaDigits, 345, 49, Sel(40)},   // beyond the append position: clamped into the data
      {eaText, 200, 5, Sel(0)},
      {eaText, 700, 5, Sel(16)},
      {eaText, 700, 49, Sel(40)},
      {eaAddress, 300, 27, Sel(32)},
      {eaAddress, 50, 27, Sel(16)},
  };
  for (const Case& c : cases) {
    const Hit h = HitTest(e, c.x, c.y, true, c.area);
    EXPECT_EQ(h.sel, c.sel) << int(c.area) << " at " << c.x << "," << c.y;
    EXPECT_EQ(h.area, c.area);
  }
}

TEST(HitTest, SelectionToPoint) {
  TestEditor e;
  Fill(e, Sequence(40));
  struct Case {
    TKHexEditorSelection sel;
    TKHexEditorArea area;
    TKPoint point;
  };
  const Case cases[] = {
      {Sel(5, 1), eaDigits, {250, 0}},  {Sel(21), eaDigits, {240, 22}}, {Sel(15, 1), eaDigits, {500, 0}},
      {Sel(40, 1), eaDigits, {320, 44}},  // validated to (40, 0)
      {Sel(-3), eaDigits, {120, 0}},      {Sel(5), eaText, {580, 0}},   {Sel(37, 1), eaText, {580, 44}},
      {Sel(20), eaAddress, {120, 22}},    // the first cell after the address area
  };
  for (const Case& c : cases) {
    TKPoint p;
    e.SelectionToPoint(p, c.sel, c.area);
    EXPECT_EQ(p, c.point) << c.sel.Index << "." << c.sel.Digit << " in " << int(c.area);
  }
  e.SetDigitGrouping(3);
  TKPoint p;
  e.SelectionToPoint(p, Sel(5), eaDigits);
  EXPECT_EQ(p, (TKPoint{230, 0}));  // 2 x 5 + 5 div 3 + 1 + 11 cells
}

TEST(HitTest, EveryPositionIsHitAtItsOwnPointInAScrolledView) {
  Windowed w(300, 100, 200);
  w.e.SetTopLine(2);
  w.e.ScrollBy(3, 0, true);
  ASSERT_EQ(w.e.TopLine(), 2);
  ASSERT_EQ(w.e.LeftChar(), 3);
  for (TKHexEditorArea area : {eaDigits, eaText}) {
    for (std::int64_t i = 0; i <= 200; ++i) {
      for (std::int32_t d = 0; d < (area == eaDigits && i < 200 ? 2 : 1); ++d) {
        TKPoint p;
        w.e.SelectionToPoint(p, Sel(i, d), area);
        const Hit h = HitTest(w.e, p.X, p.Y);
        EXPECT_EQ(h.sel, Sel(i, d)) << int(area) << " " << i << "." << d;
        EXPECT_EQ(h.area, area) << i;
      }
    }
  }
}

TEST(Mouse, ClickOnAnAddressSelectsTheLine) {
  struct Case {
    int y;
    TKHexEditorSelection start, end;
  };
  const Case cases[] = {{5, Sel(0), Sel(16)}, {27, Sel(16), Sel(32)}, {49, Sel(32), Sel(40)}};
  for (const Case& c : cases) {
    Windowed w(800, 300, 40);
    TKPoint p{50, c.y};
    EXPECT_TRUE(w.e.ExecuteCommand(ecGotoXY, &p));
    EXPECT_EQ(w.e.SelStart(), c.start) << c.y;
    EXPECT_EQ(w.e.SelEnd(), c.end) << c.y;
    EXPECT_EQ(w.e.EditArea(), eaAddress);
  }
}

TEST(Mouse, ShiftClickOnAnAddressExtendsToTheEndOfThatLine) {
  Windowed w(800, 300, 40);
  Hooks(w.e).MouseDown(TKMouseButton::mbLeft, 0, 125, 5);
  Hooks(w.e).MouseUp(TKMouseButton::mbLeft, 0, 125, 5);
  ASSERT_EQ(w.e.SelEnd(), Sel(0, 1));
  Hooks(w.e).MouseDown(TKMouseButton::mbLeft, ssShift, 50, 27);
  EXPECT_EQ(w.e.SelStart(), Sel(0, 1));
  EXPECT_EQ(w.e.SelEnd(), Sel(32));
  EXPECT_EQ(w.e.EditArea(), eaAddress);
  EXPECT_TRUE(w.e.HasState(elMouseSelecting));
}

TEST(Mouse, ClickThatHitsNothingChangesNothing) {
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{345, 49}, Case{620, 49}, Case{5, 70}, Case{750, 5}}) {
    Windowed w(800, 300, 40);
    w.e.SetSelEnd(Sel(7));
    w.e.SetSelStart(Sel(7));
    TKPoint p{c.x, c.y};
    EXPECT_FALSE(w.e.ExecuteCommand(ecGotoXY, &p)) << c.x << "," << c.y;
    Hooks(w.e).MouseDown(TKMouseButton::mbLeft, 0, c.x, c.y);
    EXPECT_FALSE(w.e.HasState(elMouseSelecting)) << c.x << "," << c.y;
    EXPECT_EQ(w.e.SelStart(), Sel(7));
    EXPECT_EQ(w.e.SelEnd(), Sel(7));
    EXPECT_EQ(w.e.EditArea(), eaDigits);
  }
}

TEST(Mouse, OnlyAPlainLeftClickSelects) {
  Windowed w(800, 300, 40);
  Hooks(w.e).MouseDown(TKMouseButton::mbRight, 0, 200, 5);
  Hooks(w.e).MouseDown(TKMouseButton::mbLeft, ssDouble, 200, 5);
  EXPECT_EQ(w.e.SelEnd(), Sel(0));
  EXPECT_FALSE(w.e.HasState(elMouseSelecting));
}

TEST(Mouse, CursorShapeOverEachArea) {
  struct Case {
    int width, x, y;
    TKCursor cursor;
  };
  const Case cases[] = {
      {800, 50, 5, crHandPoint}, {800, 200, 5, crIBeam},  {800, 600, 5, crIBeam},   {800, 345, 49, crDefault},
      {800, 5, 70, crDefault},   {800, 750, 5, crDefault}, {400, 450, 5, crDefault},  // over digits, outside the window
      {400, -1, 5, crDefault},
  };
  for (const Case& c : cases) {
    Windowed w(c.width, 300, 40);
    Hooks(w.e).SetMouseCursorAt(c.x, c.y);
    EXPECT_EQ(w.host.CurrentCursor(), c.cursor) << c.x << "," << c.y;
  }
  Windowed w(800, 300, 40);
  w.host.mouse = {50, 5};
  w.e.SetAddressCursor(crArrow);
  EXPECT_EQ(w.host.CurrentCursor(), crArrow);
}

TEST(Mouse, DraggingInsideTheViewStaysInTheEditArea) {
  Windowed w(800, 300, 40);
  Hooks(w.e).MouseDown(TKMouseButton::mbLeft, 0, 125, 27);
  ASSERT_EQ(w.e.SelEnd(), Sel(16, 1));
  struct Case {
    int x, y;
    TKHexEditorSelection end;
  };
  const Case cases[] = {{600, 27, Sel(32)}, {50, 27, Sel(16)}, {600, 49, Sel(40)}, {305, 5, Sel(8)}};
  for (const Case& c : cases) {
    Hooks(w.e).MouseMove(ssLeft, c.x, c.y);
    EXPECT_EQ(w.e.SelEnd(), c.end) << c.x << "," << c.y;
    EXPECT_EQ(w.e.SelStart(), Sel(16, 1));
    EXPECT_EQ(w.e.EditArea(), eaDigits);
  }
}

}  // namespace
}  // namespace dhe::test
