// The grid from the font, the widths of a line's parts, the line count, the view properties
// and the address text.
#include <gtest/gtest.h>

#include <functional>

#include "support/viewfixture.h"

namespace dhe::test {
namespace {

TEST(Layout, DefaultFontGivesTenByTwentyTwoCells) {
  // Headless screen, 11 pt at 96 dpi = 14.67 px: average width 9 (odd, so one extra pixel),
  // cell height 17, 130 % of it truncated; the characters themselves are 15 pixels high.
  TestEditor e;
  EXPECT_EQ(Screen().MeasureFont(e.Font()).EmHeight, 15);
  EXPECT_EQ(e.CharExtra(), 1);
  EXPECT_EQ(e.CharWidth(), 10);
  EXPECT_EQ(e.LineHeight(), 22);
}

TEST(Layout, MeasureFontFromAverageWidthSpacingAndHeight) {
  struct Case {
    int aveWidth, height, charSpacing, percent;
    int extra, width, lineHeight;
  };
  const Case cases[] = {
      {7, 20, 3, 130, 7, 14, 26},
      {8, 20, 3, 130, 6, 14, 26},
      {8, 20, 0, 130, 0, 8, 26},
      {9, 17, 0, 130, 1, 10, 22},     // 22.1 truncated
      {8, 17, 0, 10, 0, 8, 1},        // lower than the font
      {4, 7, 0, 10, 0, 4, 1},         // 0.7 pixels: never below one
      {8, 17, 100, 1000, 200, 208, 170},
  };
  for (const Case& c : cases) {
    // The window's screen measures the font.
    TestEditor e;
    THeadlessHost host(400, 300);
    host.screen = std::make_unique<FixedMetricsScreen>(TKFontMetrics{c.aveWidth, c.height, c.height - 4, c.height - 2});
    host.Attach(e);
    e.SetCharSpacing(c.charSpacing);
    e.SetLineHeightPercent(c.percent);
    EXPECT_EQ(e.CharExtra(), c.extra) << c.aveWidth << "/" << c.charSpacing;
    EXPECT_EQ(e.CharWidth(), c.width) << c.aveWidth << "/" << c.charSpacing;
    EXPECT_EQ(e.LineHeight(), c.lineHeight) << c.height << "/" << c.percent;
  }
}

TEST(Layout, LinesOfOnePixelStillScrollHitAndPaint) {
  // 6 pixels: characters 4 wide, cells 7 high; 10 % of that is 0 pixels, raised to 1.
  Windowed w(400, 300, 200);
  TKFontDesc f = w.e.Font();
  f.Size = -6;
  w.e.SetFont(f);
  w.e.SetLineHeightPercent(10);
  ASSERT_EQ(w.e.CharWidth(), 4);
  EXPECT_EQ(w.e.LineHeight(), 1);
  EXPECT_EQ(w.e.VisibleLines(), 300);
  EXPECT_EQ(w.e.MaxTopLine(), 0);  // 13 lines fit

  // y 5 is line 5; the digits start after 12 cells.
  Hooks(w.e).MouseDown(TKMouseButton::mbLeft, 0, 48, 5);
  EXPECT_EQ(w.e.SelEnd(), Sel(80));
  EXPECT_EQ(w.e.EditArea(), eaDigits);

  TRecordingCanvas canvas({0, 0, 400, 300}, Screen().MeasureFont(w.e.Font()));
  Hooks(w.e).Paint(canvas);
  // The glyphs start (1 - 6) / 2 = -2 pixels from the line top.
  const TKCanvasText* last = TextAt(canvas, 0, 12 - 2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Text, "0x000000C0");
}

TEST(Layout, ColumnWidthsFollowTheDrawnAreas) {
  const TKHexEditorDrawStyles A = DrawStyleBit(edAddress), D = DrawStyleBit(edDigits), T = DrawStyleBit(edText);
  struct Case {
    const char* what;
    TKHexEditorDrawStyles styles;
    int lineSize, grouping;
    TKHexEditorColumnWidths w;
  };
  // Fields: address, address right, digits, digits left, digits right, text, text left, total.
  const Case cases[] = {
      {"defaults", A | D | T, 16, 2, {10, 1, 39, 1, 1, 16, 1, 69, 0}},
      {"grouping = line size", A | D | T, 8, 8, {10, 1, 16, 1, 1, 8, 1, 38, 0}},
      {"grouping 3", A | D | T, 16, 3, {10, 1, 37, 1, 1, 16, 1, 67, 0}},
      {"digits only", D, 16, 2, {0, 0, 39, 0, 0, 0, 0, 39, 0}},
      {"address and text", A | T, 16, 2, {10, 1, 0, 0, 0, 16, 1, 28, 0}},
      {"digits and text", D | T, 16, 2, {0, 0, 39, 0, 1, 16, 1, 57, 0}},
      {"address only", A, 16, 2, {10, 0, 0, 0, 0, 0, 0, 10, 0}},
      {"nothing", 0, 16, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TestEditor e;
    Fill(e, Sequence(40));
    e.SetLineSize(c.lineSize);
    e.SetDigitGrouping(c.grouping);
    e.SetDrawStyles(c.styles);
    TKHexEditorColumnWidths expected = c.w;
    expected.Lines = c.styles == 0 ? 0 : (40 + c.lineSize) / c.lineSize;
    EXPECT_EQ(e.ColumnWidths(), expected) << c.what;
  }
}

TEST(Layout, GroupingIsNotReclampedWhenTheLineShrinks) {
  TestEditor e;
  e.SetDigitGrouping(8);
  e.SetLineSize(4);
  EXPECT_EQ(e.DigitGrouping(), 8);
  EXPECT_EQ(e.ColumnWidths().DigitChars, 8);  // no group gaps
  e.SetAddressPrefix("$");
  e.SetAddressSize(4);
  EXPECT_EQ(e.ColumnWidths().AddressChars, 5);
}

TEST(Layout, TheAppendPositionAlwaysHasACell) {
  struct Case {
    int lineSize, bytes;
    std::int64_t lines;
  };
  const Case cases[] = {
      {16, 0, 1}, {16, 15, 1}, {16, 16, 2}, {16, 17, 2}, {16, 32, 3}, {1, 0, 1}, {1, 3, 4}, {128, 128, 2},
  };
  for (const Case& c : cases) {
    TestEditor e;
    e.SetLineSize(c.lineSize);
    if (c.bytes > 0) Fill(e, Sequence(c.bytes));
    EXPECT_EQ(e.LineCount(), c.lines) << c.bytes << " bytes, " << c.lineSize << " per line";
  }
}

TEST(Layout, ViewPropertiesAreClamped) {
  struct Case {
    const char* what;
    std::function<void(TestEditor&, int)> set;
    std::function<int(const TestEditor&)> get;
    int written, stored;
  };
  auto addressSize = [](TestEditor& e, int v) { e.SetAddressSize(v); };
  auto charSpacing = [](TestEditor& e, int v) { e.SetCharSpacing(v); };
  auto grouping = [](TestEditor& e, int v) { e.SetDigitGrouping(v); };
  auto percent = [](TestEditor& e, int v) { e.SetLineHeightPercent(v); };
  auto lineSize = [](TestEditor& e, int v) { e.SetLineSize(v); };
  auto speed = [](TestEditor& e, int v) { e.SetScrollSpeed(std::uint32_t(v)); };
  auto fontSize = [](TestEditor& e, int v) {
    TKFontDesc f = e.Font();
    f.Size = v;
    f.Pitch = fpVariable;
    e.SetFont(f);
  };
  auto groupingOfFour = [](TestEditor& e, int v) {
    e.SetLineSize(4);
    e.SetDigitGrouping(v);
  };
  const Case cases[] = {
      {"AddressSize", addressSize, [](const TestEditor& e) { return e.AddressSize(); }, 1, 2},
      {"AddressSize", addressSize, [](const TestEditor& e) { return e.AddressSize(); }, 11, 10},
      {"CharSpacing", charSpacing, [](const TestEditor& e) { return e.CharSpacing(); }, -1, 0},
      {"CharSpacing", charSpacing, [](const TestEditor& e) { return e.CharSpacing(); }, 101, 100},
      {"DigitGrouping", grouping, [](const TestEditor& e) { return e.DigitGrouping(); }, 0, 1},
      {"DigitGrouping", grouping, [](const TestEditor& e) { return e.DigitGrouping(); }, 9, 8},
      {"DigitGrouping, 4 per line", groupingOfFour, [](const TestEditor& e) { return e.DigitGrouping(); }, 6, 4},
      {"LineHeightPercent", percent, [](const TestEditor& e) { return e.LineHeightPercent(); }, 9, 10},
      {"LineHeightPercent", percent, [](const TestEditor& e) { return e.LineHeightPercent(); }, 1001, 1000},
      {"LineSize", lineSize, [](const TestEditor& e) { return e.LineSize(); }, 0, 1},
      {"LineSize", lineSize, [](const TestEditor& e) { return e.LineSize(); }, 129, 128},
      {"ScrollSpeed", speed, [](const TestEditor& e) { return int(e.ScrollSpeed()); }, 20, 50},
      {"ScrollSpeed", speed, [](const TestEditor& e) { return int(e.ScrollSpeed()); }, 5000, 1000},
      {"Font size", fontSize, [](const TestEditor& e) { return e.Font().Size; }, 7, 8},
      {"Font size", fontSize, [](const TestEditor& e) { return e.Font().Size; }, 101, 100},
      {"Font size in pixels", fontSize, [](const TestEditor& e) { return e.Font().Size; }, -120, -120},
  };
  for (const Case& c : cases) {
    TestEditor e;
    c.set(e, c.written);
    EXPECT_EQ(c.get(e), c.stored) << c.what << " := " << c.written;
    EXPECT_EQ(e.Font().Pitch, fpFixed) << c.what;
  }
}

TEST(Layout, SettingTheCurrentValueDoesNothing) {
  Windowed w(400, 300, 40);
  TestEditor& e = w.e;
  e.SetAddressSize(10);
  const int before = w.host.invalidations;
  e.SetAddressMode(eamHex);
  e.SetAddressOffset(0);
  e.SetAddressPrefix("0x");
  e.SetAddressSize(11);  // clamps to the current 10
  e.SetCharSpacing(0);
  e.SetDigitGrouping(2);
  e.SetDrawStyles(kDefaultDrawStyles);
  e.SetEditArea(eaDigits);
  e.SetLineHeightPercent(130);
  e.SetLineSize(16);
  e.SetFont(e.Font());
  e.SetCharMapping(DefaultCharMapping());
  EXPECT_EQ(w.host.invalidations, before);

  e.SetAddressOffset(5);
  EXPECT_GT(w.host.invalidations, before);
}

TEST(Layout, ViewSettingsAsOneValue) {
  Windowed w(400, 300, 40);
  TestEditor& e = w.e;
  e.SetSelStart(Sel(3));
  e.SetSelEnd(Sel(3));
  TKHexEditorViewSettings s = e.ViewSettings();
  s.LineSize = 4;
  s.DigitGrouping = 8;  // wider than the line it comes with: kept, no gaps
  s.AddressSize = 99;
  s.CharSpacing = 2;
  s.DrawStyles = DrawStyleBit(edAddress) | DrawStyleBit(edText);
  s.Font.Pitch = fpVariable;
  e.SetViewSettings(s);

  // Every field reads back through its property, in range; what follows from it is done once.
  EXPECT_EQ(e.LineSize(), 4);
  EXPECT_EQ(e.DigitGrouping(), 8);
  EXPECT_EQ(e.AddressSize(), 10);
  EXPECT_EQ(e.Font().Pitch, fpFixed);
  EXPECT_EQ(e.CharExtra(), 5);  // remeasured: 2 × 2 and one for the odd width
  EXPECT_EQ(e.LineCount(), 11);
  EXPECT_EQ(e.ColumnWidths().DigitChars, 0);
  EXPECT_EQ(e.EditArea(), eaText);  // the digits are no longer drawn
  EXPECT_EQ(e.SelEnd(), Sel(3));
  EXPECT_EQ(e.ViewSettings(), ClampedSettings(s));

  // The same value again changes nothing and repaints nothing.
  const int before = w.host.invalidations;
  e.SetViewSettings(e.ViewSettings());
  EXPECT_EQ(w.host.invalidations, before);
}

TEST(Layout, AssignBoundsTheGroupingByTheLineItHadBefore) {
  // The grouping is set ahead of the line size, so a copy into an editor of 4 bytes a line
  // takes at most 4, while a copy into one of 16 takes the source's 8 even with a line of 4.
  TestEditor wide;
  wide.SetLineSize(32);
  wide.SetDigitGrouping(8);
  TestEditor narrow;
  narrow.SetLineSize(4);
  narrow.Assign(wide);
  EXPECT_EQ(narrow.LineSize(), 32);
  EXPECT_EQ(narrow.DigitGrouping(), 4);

  TestEditor shrunk;
  shrunk.SetDigitGrouping(8);
  shrunk.SetLineSize(4);
  shrunk.SetAddressOffset(7);
  shrunk.SetScrollSpeed(500);
  TestEditor copy;
  copy.Assign(shrunk);
  EXPECT_EQ(copy.LineSize(), 4);
  EXPECT_EQ(copy.DigitGrouping(), 8);
  EXPECT_EQ(copy.AddressOffset(), 0);  // neither is copied
  EXPECT_EQ(copy.ScrollSpeed(), 100u);
}

TEST(Layout, DisabledDrawStyleRepaintsOnlyWhileDisabled) {
  Windowed w(400, 300, 40);
  int before = w.host.invalidations;
  w.e.SetDisabledDrawStyle(eddGrayed);
  EXPECT_EQ(w.host.invalidations, before);
  w.e.SetEnabled(false);
  before = w.host.invalidations;
  w.e.SetDisabledDrawStyle(eddNormal);
  EXPECT_GT(w.host.invalidations, before);
}

TEST(Layout, CharMappingRepaintsOnlyWhenTheTextIsDrawn) {
  Windowed w(400, 300, 40);
  TKEditCharMapping m = DefaultCharMapping();
  m['A'] = 'Z';
  int before = w.host.invalidations;
  w.e.SetCharMapping(m);
  EXPECT_GT(w.host.invalidations, before);
  EXPECT_EQ(w.e.CharMapping()['A'], 'Z');

  w.e.SetDrawStyles(DrawStyleBit(edAddress) | DrawStyleBit(edDigits));
  m['B'] = 'Y';
  before = w.host.invalidations;
  w.e.SetCharMapping(m);
  EXPECT_EQ(w.host.invalidations, before);
  EXPECT_EQ(w.e.CharMapping()['B'], 'Y');
}

}  // namespace
}  // namespace dhe::test

TEST(Layout, TheLineSizeThatFitsAWidthKeepsWholeGroups) {
  auto widthFor = [](std::int32_t lineSize, std::int32_t grouping) {
    dhe::TKHexEditorGrid grid;
    grid.CharWidth = 8;
    grid.LineSize = lineSize;
    grid.DigitGrouping = grouping;
    return dhe::TKHexEditorLayout(grid).Widths().TotalChars * grid.CharWidth;
  };
  const struct {
    std::int32_t width;
    std::int32_t grouping;
    std::int32_t most;
    std::int32_t expected;
  } cases[] = {
      {widthFor(16, 2), 2, 64, 16},
      {widthFor(32, 2), 2, 64, 32},
      {widthFor(32, 2) - 1, 2, 64, 30},  // 31 fits; whole groups of 2
      {widthFor(32, 4) - 1, 4, 64, 28},
      {widthFor(7, 8), 8, 64, 7},         // less than a group: as many as fit
      {widthFor(64, 1) * 2, 1, 64, 64},  // never more than asked
      {widthFor(20, 2), 2, 8, 8},
      {1, 2, 64, 1},                     // nothing fits: still one byte a line
  };
  for (const auto& c : cases) {
    dhe::TKHexEditorGrid grid;
    grid.CharWidth = 8;
    grid.DigitGrouping = c.grouping;
    grid.ClientWidth = c.width;
    EXPECT_EQ(dhe::LineSizeToFit(grid, c.most), c.expected) << c.width << " pixels, groups of " << c.grouping;
  }
}
