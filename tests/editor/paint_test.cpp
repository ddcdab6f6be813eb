// DrawLines on a recording canvas: cells, glyphs, colours, clipping and the backgrounds.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "support/viewfixture.h"

namespace dhe::test {
namespace {

// The default grid: cells of 10 x 22 pixels, glyphs (22 - 15) / 2 = 3 pixels below the line top.
// A line: address 10 cells, 1 + 1 spacing, digits 39 cells, 1 + 1 spacing, text 16 cells.
constexpr int LH = 22;
constexpr int DY = 3;
// The address takes 10 cells and its spacing 2, so digits start at pixel 120. Each byte is two
// cells wide and each pair is followed by a gap cell: byte 5 lies at 120 + 10 * (10 + 2) = 240,
// with its low digit at 250 and the gap at 260.
int DigitX(int i) { return 120 + 10 * (2 * i + i / 2); }
// Text starts after 10 + 2 + 39 + 2 = 53 cells and has no gaps, so byte i is simply i cells
// further on.
int TextX(int i) { return 530 + 10 * i; }
// Covers the full line height, so it matches a background fill and not a glyph. The default width
// is one digit; 20 takes both digits of a byte and 100 the whole address.
TKRect Cell(int left, int line = 0, int width = 10) { return {left, line * LH, left + width, line * LH + LH}; }

const TKColor kWindow = SystemColor(scWindow);
const TKColor kWindowText = SystemColor(scWindowText);
const TKColor kGrayText = SystemColor(scGrayText);              // SelBkGnd
const TKColor kHighlight = SystemColor(scHighlight);            // SelBkGndFocused
const TKColor kHighlightText = SystemColor(scHighlightText);    // SelText, SelTextFocused

using Adjust = std::function<void(TKHexEditorPaintParams&)>;

// Calls DrawLines directly, without a window, and hands back what the canvas recorded. The paint
// rectangle and the clip box are separate, and both are wide enough by default to hold a whole
// line. LastLine is far past the data of these tests, so the paint itself has to stop at the
// append position.
TRecordingCanvas Draw(TKCustomHexEditor& e, const Adjust& adjust = {}, TKRect clip = {0, 0, 2000, 2000}) {
  TRecordingCanvas c(clip, Screen().MeasureFont(e.Font()));
  TKHexEditorPaintParams p;
  p.Canvas = &c;
  p.PaintRect = {0, 0, 2000, 300};
  p.FirstLine = 0;
  p.LastLine = 100;
  p.LeftChar = 0;
  p.CharWidth = e.CharWidth();
  p.LineHeight = e.LineHeight();
  p.CharExtra = e.CharExtra();
  // Runs after the defaults are in place, so a test can override any of them. CaretShown is not
  // set here; without an adjustment that sets it, the inactive caret is drawn.
  if (adjust) adjust(p);
  e.DrawLines(p);
  return c;
}

// Tells the paint that the system caret is on screen, which keeps the inactive caret from covering
// the colours a test wants to check.
void CaretShown(TKHexEditorPaintParams& p) { p.CaretShown = true; }

// The end is where the caret stands, and the start may lie behind it: a selection from 5.1 back to
// 5.0 is valid and is used below.
void Select(TKCustomHexEditor& e, TKHexEditorSelection start, TKHexEditorSelection end) {
  e.SetSelEnd(end);
  e.SetSelStart(start);
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(Paint, EmptyBufferShowsOneLineWithTheAppendCell) {
  TestEditor e;
  const TRecordingCanvas c = Draw(e);
  // One text for the address and one blank for each of the two digits of the append cell; the text
  // area adds none.
  ASSERT_EQ(c.texts.size(), 3u);
  EXPECT_EQ(c.texts[0].Text, "0x00000000");
  EXPECT_EQ(c.texts[0].X, 0);
  EXPECT_EQ(c.texts[0].Y, DY);
  EXPECT_EQ(c.texts[0].BrushStyle, bsSolid);  // the address background shows behind its glyphs
  EXPECT_EQ(c.texts[0].BrushColor, kWindow);
  EXPECT_EQ(c.texts[0].FontColor, kWindowText);
  // The font is 9 pixels wide and the cell 10, so one extra pixel per character keeps the ten
  // address characters on the grid.
  EXPECT_EQ(c.texts[0].CharExtra, 1);
  EXPECT_EQ(TextAt(c, 120, DY)->Text, " ");
  EXPECT_EQ(TextAt(c, 130, DY)->Text, " ");

  // The caret (0, 0) marks the high digit and the text cell; there is no glyph in the text area.
  EXPECT_EQ(FillOf(c, Cell(120)), 0x000000u);
  // The blank is still drawn in the caret's text colour, so the digit cell is handled like any
  // other although nothing is visible in it.
  EXPECT_EQ(TextAt(c, 120, DY)->FontColor, 0x00FFFFu);
  EXPECT_EQ(FillOf(c, Cell(130)), kWindow);
  EXPECT_EQ(FillOf(c, Cell(TextX(0))), 0x000000u);
  EXPECT_EQ(TextsIn(c, DY, 520), "");
  // Everything beyond the append position is background.
  EXPECT_EQ(FillOf(c, {140, 0, 170, LH}), kWindow);  // byte 1 and the gap after it
  // From 490 to 510, the last two digit cells of the line, which belong to no byte here.
  EXPECT_EQ(FillOf(c, Cell(DigitX(15), 0, 20)), kWindow);
  EXPECT_EQ(FillOf(c, Cell(TextX(1))), kWindow);
  EXPECT_EQ(FillOf(c, Cell(TextX(15))), kWindow);
}

TEST(Paint, SixteenBytesGiveASecondLineWithOnlyTheAppendCell) {
  TestEditor e;
  Fill(e, std::vector<std::uint8_t>(16, 0x41));
  const TRecordingCanvas c = Draw(e, CaretShown);
  // The areas are collected from left to right: the address, then the digits without their gaps,
  // then the characters.
  EXPECT_EQ(TextsIn(c, DY), "0x00000000" + Repeat("41", 16) + Repeat("A", 16));
  EXPECT_EQ(TextsIn(c, LH + DY), "0x00000010  ");
  EXPECT_EQ(TextAt(c, 120, LH + DY)->Text, " ");
  EXPECT_EQ(TextAt(c, 130, LH + DY)->Text, " ");
  EXPECT_EQ(TextsIn(c, 2 * LH + DY), "");
  // The strip ends at 109 and not at 110, because the separator between address and digits takes
  // the pixels 109 and 110.
  EXPECT_EQ(FillOf(c, {0, 2 * LH, 109, 300}), kWindow);  // the address background below the lines
}

TEST(Paint, DigitsAreUpperCaseAndTheTextAreaMapsBytes) {
  TestEditor e;
  const std::vector<std::uint8_t> bytes = {0x00, 0x1F, 0x20, 0x41, 0x7E, 0x7F, 0x80, 0xA0, 0xFF};
  Fill(e, bytes);
  // An empty selection at the append position, so that none of the nine bytes is drawn in
  // selection colours.
  Select(e, Sel(9), Sel(9));
  const TRecordingCanvas c = Draw(e, CaretShown);
  // The range 120 to 520 leaves out address and text. The two blanks at the end are the append
  // cell after byte 8.
  EXPECT_EQ(TextsIn(c, DY, 120, 520), "001F20417E7F80A0FF  ");
  // Control bytes and those from 0x80 up show as dots, while the blank, the tilde and 0x7F come
  // through as themselves.
  EXPECT_EQ(TextsIn(c, DY, 520), std::string("..") + ' ' + "A~" + '\x7F' + "...");
  for (int i = 0; i < 9; ++i) {
    // Colours alternate by pair and not by byte: bytes 0 and 1 are even, 2 and 3 odd, 4 and 5 even
    // again.
    const TKColor column = (i / 2) % 2 == 0 ? 0x000080u : 0x0000FFu;  // DigitTextEven / DigitTextOdd
    for (int d = 0; d < 2; ++d) {
      const TKCanvasText* t = TextAt(c, DigitX(i) + 10 * d, DY);
      ASSERT_NE(t, nullptr) << i << "." << d;
      EXPECT_EQ(t->FontColor, column) << i;
      // The cell's background is filled on its own and the glyph is laid over it, unlike the
      // address, whose text brings its own background.
      EXPECT_EQ(t->BrushStyle, bsClear) << i;
    }
    ASSERT_NE(TextAt(c, TextX(i), DY), nullptr) << i;
    EXPECT_EQ(TextAt(c, TextX(i), DY)->FontColor, kWindowText);
  }
}

TEST(Paint, SelectionIsDigitPreciseInDigitsAndBytewiseInText) {
  TestEditor e;
  Fill(e, Sequence(20));
  // The end is exclusive: the low digit of byte 5, bytes 6 and 7 and the high digit of byte 8 are
  // selected. The text area counts whole bytes from 5 up to but not including 8, so character 5 is
  // coloured although only half of it is selected, and character 8 is not. The gap after byte 5
  // keeps its plain background, and an address is highlighted when its line holds part of the
  // selection.
  Select(e, Sel(5, 1), Sel(8, 1));
  const TRecordingCanvas c = Draw(e, CaretShown);
  struct Case {
    const char* what;
    TKRect cell;
    TKColor background;
  };
  const Case cases[] = {
      {"byte 5 high", Cell(240), kWindow},
      {"byte 5 low", Cell(250), kGrayText},
      {"gap after byte 5", Cell(260), kWindow},
      {"byte 6", Cell(270, 0, 20), kGrayText},
      {"byte 7", Cell(290, 0, 20), kGrayText},
      {"byte 8 high", Cell(320), kGrayText},
      {"byte 8 low", Cell(330), kWindow},
      {"text 4", Cell(TextX(4)), kWindow},
      {"text 5", Cell(TextX(5)), kGrayText},
      {"text 7", Cell(TextX(7)), kGrayText},
      {"text 8", Cell(TextX(8)), kWindow},
      {"address of line 0", Cell(0, 0, 100), kGrayText},
      {"address of line 1", Cell(0, 1, 100), kWindow},
  };
  for (const Case& k : cases) EXPECT_EQ(FillOf(c, k.cell), k.background) << k.what;
  EXPECT_EQ(TextAt(c, 270, DY)->FontColor, kHighlightText);
  // The high digit of byte 5 is outside the selection and keeps the even column colour, as 5 / 2 =
  // 2.
  EXPECT_EQ(TextAt(c, 240, DY)->FontColor, 0x000080u);
  EXPECT_EQ(TextAt(c, 0, DY)->FontColor, kHighlightText);
}

TEST(Paint, FocusedSelectionColoursOnlyInTheEditArea) {
  Windowed w(800, 300, 20);
  Select(w.e, Sel(5, 1), Sel(8, 1));
  // Focus comes from the control's host and not from the paint parameters, so a control in a
  // window is needed here.
  w.host.SetFocus();
  struct Case {
    TKHexEditorArea area;
    TKColor address, digits, text;
  };
  // In each row exactly one area has the focused colour; the other two fall back to the unfocused
  // one.
  const Case cases[] = {
      {eaDigits, kGrayText, kHighlight, kGrayText},
      {eaText, kGrayText, kGrayText, kHighlight},
      {eaAddress, kHighlight, kGrayText, kGrayText},
  };
  for (const Case& k : cases) {
    // Changing the edit area leaves the selection as it is, so one control serves all three cases.
    w.e.SetEditArea(k.area);
    const TRecordingCanvas c = Draw(w.e, CaretShown);
    EXPECT_EQ(FillOf(c, Cell(0, 0, 100)), k.address) << int(k.area);
    EXPECT_EQ(FillOf(c, Cell(270, 0, 20)), k.digits) << int(k.area);
    EXPECT_EQ(FillOf(c, Cell(TextX(6))), k.text) << int(k.area);
  }
}

TEST(Paint, SelectionWithinOneByte) {
  // Two colours that occur nowhere else in the paint, so that a fill shows which of the two caret
  // backgrounds was used.
  constexpr TKColor caretBk = 0x000001, caretSelBk = 0x000002;
  struct Case {
    TKHexEditorSelection start, end;
    TKColor high, low, text, address;
  };
  // The caret is the end of the selection. From 5.0 to 5.1 it stands on the unselected low digit
  // and takes the plain caret colour; from 5.1 back to 5.0 it stands on the selected high digit
  // and takes the selected one. The text cell has the plain colour in both, since counted in bytes
  // the range from 5 to 5 is empty. Only an empty selection leaves the address unmarked.
  const Case cases[] = {
      {Sel(5, 0), Sel(5, 1), kGrayText, caretBk, caretBk, kGrayText},
      {Sel(5, 1), Sel(5, 0), caretSelBk, kWindow, caretBk, kGrayText},
      {Sel(5, 0), Sel(5, 0), caretBk, kWindow, caretBk, kWindow},
      {Sel(4, 1), Sel(5, 1), kGrayText, caretBk, caretBk, kGrayText},
  };
  for (const Case& k : cases) {
    TestEditor e;
    Fill(e, Sequence(20));
    e.Colors().SetColor(ciInactiveCaretBkGnd, caretBk);
    e.Colors().SetColor(ciInactiveCaretSelBkGnd, caretSelBk);
    Select(e, k.start, k.end);
    // Drawn without CaretShown, as the inactive caret is what is being looked at.
    const TRecordingCanvas c = Draw(e);
    const std::string what = std::to_string(k.start.Index) + "." + std::to_string(k.start.Digit) + " to " +
                             std::to_string(k.end.Index) + "." + std::to_string(k.end.Digit);
    EXPECT_EQ(FillOf(c, Cell(240)), k.high) << what;
    EXPECT_EQ(FillOf(c, Cell(250)), k.low) << what;
    EXPECT_EQ(FillOf(c, Cell(TextX(5))), k.text) << what;
    EXPECT_EQ(FillOf(c, Cell(0, 0, 100)), k.address) << what;
  }
}

TEST(Paint, InactiveCaretMarksOneDigitAndTheTextCell) {
  struct Case {
    const char* what;
    bool caretShown;
    bool inactiveStyle;
    TKHexEditorArea area;
    bool marked;
  };
  // The mark needs both conditions: no system caret on screen and the draw style switched on. The
  // edit area makes no difference, since digit and text cell are marked together.
  const Case cases[] = {
      {"no system caret", false, true, eaDigits, true},
      {"no system caret, text area", false, true, eaText, true},
      {"system caret shown", true, true, eaDigits, false},
      {"style off", false, false, eaDigits, false},
  };
  for (const Case& k : cases) {
    TestEditor e;
    Fill(e, Sequence(20));
    e.SetEditArea(k.area);
    e.SetSelEnd(Sel(5, 1));
    e.SetSelStart(Sel(5, 1));
    if (!k.inactiveStyle) e.SetDrawStyles(kDefaultDrawStyles & ~DrawStyleBit(edInactiveCaret));
    const TRecordingCanvas c = Draw(e, [&](TKHexEditorPaintParams& p) { p.CaretShown = k.caretShown; });
    // The caret stands on digit 1 of byte 5, so the high digit stays plain in every case.
    EXPECT_EQ(FillOf(c, Cell(240)), kWindow) << k.what;
    EXPECT_EQ(FillOf(c, Cell(250)), k.marked ? 0x000000u : kWindow) << k.what;
    EXPECT_EQ(TextAt(c, 250, DY)->FontColor, k.marked ? 0x00FFFFu : 0x000080u) << k.what;
    EXPECT_EQ(FillOf(c, Cell(TextX(5))), k.marked ? 0x000000u : kWindow) << k.what;
    EXPECT_EQ(FillOf(c, Cell(TextX(4))), kWindow) << k.what;
  }
}

TEST(Paint, ScreenPaintHidesTheSystemCaretAndDrawsNoInactiveOne) {
  Windowed w(800, 300, 20);
  w.e.SetSelEnd(Sel(5, 1));
  w.e.SetSelStart(Sel(5, 1));
  TRecordingCanvas unfocused({0, 0, 800, 300}, Screen().MeasureFont(w.e.Font()));
  // Goes through Paint and not DrawLines, so the control works out for itself whether a system
  // caret is there.
  w.e.Paint(unfocused);
  EXPECT_EQ(FillOf(unfocused, Cell(250)), 0x000000u);

  w.host.SetFocus();
  ASSERT_TRUE(w.host.caretExists);
  TRecordingCanvas focused({0, 0, 800, 300}, Screen().MeasureFont(w.e.Font()));
  w.e.Paint(focused);
  // With the system caret present, neither the digit nor the text cell may be marked, or the byte
  // would show two carets.
  EXPECT_EQ(FillOf(focused, Cell(250)), kWindow);
  EXPECT_EQ(FillOf(focused, Cell(TextX(5))), kWindow);
  // Painting has to leave the caret visible again; its place is 240 + 10 = 250, the low digit of
  // byte 5.
  EXPECT_TRUE(w.host.caretVisible);
  EXPECT_EQ(w.host.caretX, 250);
  EXPECT_EQ(w.host.caretY, 1);
}

TEST(Paint, ScreenPaintStartsAtTopLineAndIncludesThePartlyVisibleLine) {
  Windowed w(400, 100, 200);  // 100 div 22 = 4 whole lines, a fifth one partly
  w.e.SetTopLine(2);
  w.e.SetCharSpacing(3);  // 2 x 3 + 1 for the odd width 9
  // The canvas is much larger than the window, so the limit of five lines comes from the control
  // and not from clipping.
  TRecordingCanvas c({0, 0, 2000, 2000}, Screen().MeasureFont(w.e.Font()));
  w.e.Paint(c);
  const char* addresses[] = {"0x00000020", "0x00000030", "0x00000040", "0x00000050", "0x00000060"};
  for (int k = 0; k < 5; ++k) {
    const TKCanvasText* address = TextAt(c, 0, k * LH + DY);
    ASSERT_NE(address, nullptr) << k;
    EXPECT_EQ(address->Text, addresses[k]) << k;
    EXPECT_EQ(address->CharExtra, 7);
  }
  // A sixth line would begin at 110, below the window.
  EXPECT_EQ(TextAt(c, 0, 5 * LH + DY), nullptr);
}

TEST(Paint, GroupGapsAndVerticalLines) {
  TestEditor e;
  Fill(e, Sequence(16));
  e.SetDigitGrouping(3);
  e.SetDrawStyles(kDefaultDrawStyles | DrawStyleBit(edVertLines));
  Select(e, Sel(16), Sel(16));
  const TRecordingCanvas c = Draw(e, CaretShown);
  // DigitX assumes groups of two bytes; with groups of three a gap cell follows bytes 2, 5, 8, 11
  // and 14.
  auto x = [](int i) { return 120 + 10 * (2 * i + i / 3); };
  for (int i = 0; i < 16; ++i) {
    EXPECT_NE(TextAt(c, x(i), DY), nullptr) << i;
    EXPECT_NE(TextAt(c, x(i) + 10, DY), nullptr) << i;
  }
  int vertical = 0;
  // A vertical line is told from other fills by its shape, 1 pixel wide and one line high. The
  // separators are 2 pixels wide and so are not counted.
  for (const auto& f : c.fills) vertical += f.Rect.Width() == 1 && f.Rect.Height() == LH ? 1 : 0;
  EXPECT_EQ(vertical, 5);
  for (int i : {2, 5, 8, 11, 14}) {
    // The gap begins after the byte's two digits. For byte 2 that is 160 + 20 = 180, and the line
    // runs through its middle at 185.
    const int gap = x(i) + 20;
    EXPECT_EQ(FillOf(c, Cell(gap)), kWindow) << i;
    EXPECT_EQ(FillOf(c, {gap + 5, 0, gap + 6, LH}), kWindowText) << i;
  }
  EXPECT_NE(TextAt(c, 510, DY), nullptr);  // 37 digit cells: the text starts at cell 51

  TestEditor whole;
  Fill(whole, Sequence(8));
  whole.SetLineSize(8);
  // The group is as long as the line, so there is no gap between groups and therefore no vertical
  // line. The digits take 16 cells and the text starts at cell 12 + 16 + 2 = 30.
  whole.SetDigitGrouping(8);
  whole.SetDrawStyles(kDefaultDrawStyles | DrawStyleBit(edVertLines));
  const TRecordingCanvas w = Draw(whole, CaretShown);
  for (int i = 0; i < 8; ++i) EXPECT_NE(TextAt(w, 120 + 20 * i, DY), nullptr) << i;
  for (const auto& f : w.fills) EXPECT_NE(f.Rect.Width(), 1) << f.Rect.Left;
  EXPECT_NE(TextAt(w, 300, DY), nullptr);
}

TEST(Paint, HorizontalLineStrips) {
  // 22 / 25 = 0, so the lines are 1 pixel high and a cell ends at 21.
  constexpr TKColor lines = 0x0000AA;
  struct Case {
    int bytes;
    TKRect gapStrip;
    TKColor gapStripColor;
    TKColor rightSpacingStrip;
  };
  // The gap after bytes 0 and 1 is the cell from 160 to 170. With one byte the append position is
  // byte 1, right before that gap, and the strip stops at its middle; with two bytes it spans the
  // whole cell. The spacing right of the digits gets a strip only when byte 15 exists.
  const Case cases[] = {
      {0, {140, 0, 170, LH}, kWindow, kWindow},     // byte 1 lies beyond the data: one full-height fill
      {1, {160, 21, 165, LH}, lines, kWindow},      // the gap after the append position: half a cell
      {2, {160, 21, 170, LH}, lines, kWindow},
      {16, {160, 21, 170, LH}, lines, lines},       // the line's last byte is data
  };
  for (const Case& k : cases) {
    TestEditor e;
    if (k.bytes > 0) Fill(e, Sequence(k.bytes));
    e.Colors().SetColor(ciHorzLines, lines);
    e.SetDrawStyles(kDefaultDrawStyles | DrawStyleBit(edHorzLines));
    const TRecordingCanvas c = Draw(e, CaretShown);
    EXPECT_EQ(FillOf(c, k.gapStrip), k.gapStripColor) << k.bytes;
    EXPECT_EQ(FillOf(c, {510, 21, 519, LH}), k.rightSpacingStrip) << k.bytes;
    // The address column has its strip whatever the number of bytes, and the background above it
    // stops at pixel 21 so that the two do not overlap.
    EXPECT_EQ(FillOf(c, {0, 21, 100, LH}), lines) << k.bytes;
    EXPECT_EQ(FillOf(c, {0, 0, 100, 21}), kWindow) << k.bytes;
  }
}

TEST(Paint, LinesOutsideTheClipBoxAreSkipped) {
  struct Case {
    int top, bottom;
    std::set<int> lines;
  };
  const Case cases[] = {
      {30, 40, {1}}, {23, 43, {1}}, {22, 44, {0, 1, 2}}, {0, 0, {0}}, {67, 300, {3}}, {0, 300, {0, 1, 2, 3}},
  };
  for (const Case& k : cases) {
    TestEditor e;
    // Three full lines of data, and the append cell makes the fourth.
    Fill(e, Sequence(48));
    const TRecordingCanvas c = Draw(e, CaretShown, {0, k.top, 2000, k.bottom});
    std::set<int> drawn;
    // Turns the height of each glyph back into a line number; the set removes the many texts of
    // one line.
    for (const auto& t : c.texts) drawn.insert((t.Y - DY) / LH);
    EXPECT_EQ(drawn, k.lines) << k.top << ".." << k.bottom;
  }
}

TEST(Paint, OnlyThePaintedLinesAreDrawn) {
  TestEditor e;
  std::vector<std::uint8_t> bytes;
  // Each line repeats a letter of its own, so the text found at a height tells which line was
  // drawn there.
  for (int line = 0; line < 5; ++line) bytes.insert(bytes.end(), 16, std::uint8_t('a' + line));
  Fill(e, bytes);
  Select(e, Sel(80), Sel(80));

  const TRecordingCanvas middle = Draw(e, [](TKHexEditorPaintParams& p) {
    p.CaretShown = true;
    p.FirstLine = 2;
    p.LastLine = 3;
  });
  EXPECT_EQ(TextsIn(middle, DY), "0x00000020" + Repeat("63", 16) + Repeat("c", 16));
  EXPECT_EQ(TextsIn(middle, LH + DY), "0x00000030" + Repeat("64", 16) + Repeat("d", 16));
  // Each full line is one address, 32 separate digits and 16 characters, 49 texts in all.
  EXPECT_EQ(middle.texts.size(), 2u * (1 + 32 + 16));

  const TRecordingCanvas end = Draw(e, [](TKHexEditorPaintParams& p) {
    p.CaretShown = true;
    p.FirstLine = 4;
    p.LastLine = 100;
  });
  EXPECT_EQ(TextsIn(end, DY), "0x00000040" + Repeat("65", 16) + Repeat("e", 16));
  EXPECT_EQ(TextsIn(end, LH + DY), "0x00000050  ");
  // LastLine is 100, but drawing ends with the append line, which adds its address and two blanks.
  EXPECT_EQ(end.texts.size(), 49u + 3u);
}

TEST(Paint, SchemeOfThePaintAndItsRestoration) {
  struct Case {
    const char* what;
    bool enabled;
    TKEditDisabledDrawStyle disabledStyle;
    bool printing, useColor;
    TKColor addressText;
  };
  // The paint picks its colours from the state of the control, and printing overrides that state:
  // a disabled, grayed control still prints in full colour, and an enabled one prints black when
  // colour is off.
  const Case cases[] = {
      {"enabled", true, eddBright, false, false, kWindowText},
      {"disabled, normal", false, eddNormal, false, false, kWindowText},
      {"disabled, grayed", false, eddGrayed, false, false, kGrayText},
      {"disabled, bright", false, eddBright, false, false, RGBColor(128, 128, 128)},
      {"printed in colour", false, eddGrayed, true, true, kWindowText},
      {"printed in gray", true, eddBright, true, false, 0x000000},
  };
  for (const Case& k : cases) {
    TestEditor e;
    Fill(e, Sequence(4));
    e.SetEnabled(k.enabled);
    e.SetDisabledDrawStyle(k.disabledStyle);
    // A scheme that differs from what most cases need. The paint may switch it while drawing but
    // has to put it back, which the last check of the loop proves.
    e.Colors().SetColorScheme(ecsGrayed);
    const TRecordingCanvas c = Draw(e, [&](TKHexEditorPaintParams& p) {
      p.Printing = k.printing;
      p.UseColor = k.useColor;
      // 53 + 16 = 69 cells of 10 pixels, exactly the width of a line.
      p.PaintRect = {0, 0, 690, 300};
    });
    ASSERT_NE(TextAt(c, 0, DY), nullptr) << k.what;
    EXPECT_EQ(TextAt(c, 0, DY)->FontColor, k.addressText) << k.what;
    EXPECT_EQ(e.Colors().ColorScheme(), ecsGrayed) << k.what;
  }
}

TEST(Paint, PrintedSelection) {
  TestEditor e;
  Fill(e, Sequence(20));
  // Whole bytes 5, 6 and 7; byte 8 is the exclusive end and also the place of the caret.
  Select(e, Sel(5), Sel(8));
  struct Case {
    const char* what;
    bool paintSelection, showUnselected;
    TKColor byte2Glyph, byte6Glyph, text6Glyph, byte6Background, text6Background, addressBackground, byte8HighGlyph;
  };
  // Unselected characters are hidden by drawing them in the background colour, so the texts are
  // still recorded. In the second case the control has no focus, yet the digits get the focused
  // colour because they are the edit area.
  const Case cases[] = {
      // Only the selection's characters show; nothing is highlighted and there is no caret.
      {"selection only", false, false, kWindow, 0x0000FF, kWindowText, kWindow, kWindow, kWindow, kWindow},
      // Highlighted with the focused colours in the edit area.
      {"highlighted", true, true, 0x0000FF, kHighlightText, kHighlightText, kHighlight, kGrayText, kGrayText, 0x000080},
  };
  for (const Case& k : cases) {
    const TRecordingCanvas c = Draw(e, [&](TKHexEditorPaintParams& p) {
      p.Printing = true;
      p.UseColor = true;
      p.PaintSelection = k.paintSelection;
      p.ShowUnselected = k.showUnselected;
      p.PaintRect = {0, 0, 690, 300};
    });
    EXPECT_EQ(TextAt(c, DigitX(2), DY)->FontColor, k.byte2Glyph) << k.what;
    EXPECT_EQ(TextAt(c, DigitX(6), DY)->FontColor, k.byte6Glyph) << k.what;
    EXPECT_EQ(TextAt(c, TextX(6), DY)->FontColor, k.text6Glyph) << k.what;
    EXPECT_EQ(FillOf(c, Cell(DigitX(6), 0, 20)), k.byte6Background) << k.what;
    EXPECT_EQ(FillOf(c, Cell(TextX(6))), k.text6Background) << k.what;
    EXPECT_EQ(FillOf(c, Cell(0, 0, 100)), k.addressBackground) << k.what;
    // Byte 8 holds the caret and CaretShown is not set, but a print has no inactive caret, so the
    // cell stays plain.
    EXPECT_EQ(FillOf(c, Cell(DigitX(8))), kWindow) << k.what;
    EXPECT_EQ(TextAt(c, DigitX(8), DY)->FontColor, k.byte8HighGlyph) << k.what;
  }
}

TEST(Paint, CharMappingDecidesTheTextGlyphs) {
  TestEditor e;
  Fill(e, {0x41, 0x00, 0x42});
  // Starts from the default table and changes two entries; byte 0x42 is not among them and keeps
  // its letter.
  TKEditCharMapping m = DefaultCharMapping();
  m[0x41] = 'z';
  m[0x00] = '#';
  e.SetCharMapping(m);
  EXPECT_EQ(TextsIn(Draw(e, CaretShown), DY, 520), "z#B");
}

TEST(Paint, SingleBackgroundOnScreenButNotInGrayPrint) {
  TestEditor e;
  Fill(e, Sequence(8));
  // A colour that no area uses by default, so finding it in all three areas shows that it replaced
  // their own backgrounds.
  e.Colors().SetColor(ciBkGnd, 0x123456);
  e.SetDrawStyles(kDefaultDrawStyles | DrawStyleBit(edSingleBkGnd));
  const TRecordingCanvas screen = Draw(e, CaretShown);
  EXPECT_EQ(FillOf(screen, Cell(0, 0, 100)), 0x123456u);
  EXPECT_EQ(FillOf(screen, Cell(DigitX(3), 0, 20)), 0x123456u);
  EXPECT_EQ(FillOf(screen, Cell(TextX(3))), 0x123456u);
  EXPECT_TRUE(e.Colors().SingleBkGnd());  // kept from the last paint

  // UseColor is left alone, which makes this a print in gray.
  const TRecordingCanvas print = Draw(e, [](TKHexEditorPaintParams& p) {
    p.Printing = true;
    p.PaintRect = {0, 0, 690, 300};
  });
  EXPECT_EQ(FillOf(print, Cell(0, 0, 100)), 0xFFFFFFu);  // the gray of clWindow, not of BkGnd
}

TEST(Paint, BackgroundsBelowAndBesideTheLines) {
  Windowed w(800, 300);
  TKHexEditorColors& colors = w.e.Colors();
  // Each area gets a number of its own as colour, so a fill names the area it belongs to.
  colors.SetColor(ciAddressBkGnd, 1);
  colors.SetColor(ciDigitBkGnd, 2);
  colors.SetColor(ciTextBkgnd, 3);
  colors.SetColor(ciBkGnd, 4);
  colors.SetColor(ciSeparators, 5);
  const TRecordingCanvas c = Draw(w.e, [](TKHexEditorPaintParams& p) {
    p.CaretShown = true;
    p.PaintRect = {0, 0, 800, 300};
  });
  struct Case {
    TKRect rect;
    TKColor color;
  };
  // Separators are 2 pixels wide (10 / 20 = 0, at least 1 on each side) centred on 110 and 520.
  const Case cases[] = {
      {{100, 0, 109, LH}, 1}, {{111, 0, 120, LH}, 2}, {{510, 0, 519, LH}, 2}, {{521, 0, 530, LH}, 3},
      {{0, LH, 109, 300}, 1}, {{109, 0, 111, 300}, 5}, {{111, LH, 519, 300}, 2}, {{519, 0, 521, 300}, 5},
      {{521, LH, 690, 300}, 3}, {{690, 0, 800, 300}, 4},
  };
  for (const Case& k : cases)
    EXPECT_EQ(FillOf(c, k.rect), k.color) << k.rect.Left << "," << k.rect.Top << "," << k.rect.Right;

  // Without separators the areas meet directly at 110 and 520, the middle of the spacing, and
  // leave no pixel unfilled between them.
  w.e.SetDrawStyles(kDefaultDrawStyles & ~DrawStyleBit(edSeparators));
  const TRecordingCanvas plain = Draw(w.e, [](TKHexEditorPaintParams& p) {
    p.CaretShown = true;
    p.PaintRect = {0, 0, 800, 300};
  });
  EXPECT_EQ(FillOf(plain, {0, LH, 110, 300}), 1u);
  EXPECT_EQ(FillOf(plain, {110, LH, 520, 300}), 2u);
  EXPECT_EQ(FillOf(plain, {520, LH, 690, 300}), 3u);
  for (const auto& f : plain.fills) EXPECT_NE(f.Color, 5u);
}

TEST(Paint, HorizontalScrollAndLinesLowerThanTheFont) {
  TestEditor e;
  Fill(e, Sequence(20));
  const TRecordingCanvas scrolled = Draw(e, [](TKHexEditorPaintParams& p) {
    p.CaretShown = true;
    p.LeftChar = 3;
  });
  // Scrolling by three cells moves everything 30 pixels to the left: the address starts off the
  // canvas, and the first digit moves from 120 to 90.
  EXPECT_EQ(TextAt(scrolled, -30, DY)->Text, "0x00000000");
  EXPECT_NE(TextAt(scrolled, 90, DY), nullptr);

  e.SetLineHeightPercent(10);  // 17 * 10 / 100 = 1 pixel lines; glyphs (1 - 15) / 2 = -7 above the top
  ASSERT_EQ(e.LineHeight(), 1);
  const TRecordingCanvas low = Draw(e, CaretShown);
  EXPECT_EQ(TextAt(low, 0, -7)->Text, "0x00000000");
  // The next line is one pixel lower, so the glyphs of neighbouring lines overlap and both must
  // still be drawn.
  EXPECT_EQ(TextAt(low, 0, -6)->Text, "0x00000010");
}

TEST(Paint, AddressOffsetAndDecimalAddresses) {
  TestEditor e;
  Fill(e, Sequence(20));
  e.SetAddressOffset(5);
  EXPECT_EQ(TextAt(Draw(e, CaretShown), 0, LH + DY)->Text, "0x00000015");
  e.SetAddressOffset(0);
  e.SetAddressMode(eamDec);
  // The same line now reads 16 and not 10, with the prefix and the eight places unchanged.
  EXPECT_EQ(TextAt(Draw(e, CaretShown), 0, LH + DY)->Text, "0x00000016");
}

}  // namespace
}  // namespace dhe::test
