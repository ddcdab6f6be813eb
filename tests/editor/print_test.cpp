// Measuring the document in pages and painting one page on the recording canvas.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless/recordingcanvas.h"
#include "platform/window/kscreen.h"
#include "support/editorfixture.h"

namespace dhe::test {
namespace {

struct Printing : ::testing::Test {
  // A page of exactly `lines` editor lines at 100 %, wide enough for every column.
  void Page(std::int64_t lines, double width = 2000) {
    TKPrintPageSetup& setup = e.PageSetup();
    setup.PrintableWidth = width;
    setup.PrintableHeight = double(lines * e.LineHeight());
    setup.UpdatePageLayout();
  }
  // Paints a page and gives the addresses drawn, in order.
  std::vector<std::string> PaintAddresses(std::int32_t page) {
    canvas = std::make_unique<TRecordingCanvas>(TKRect{0, 0, 0, 0}, Screen().MeasureFont(e.Font()));
    TKPrintPageSetup& setup = e.PageSetup();
    setup.PageCanvas = canvas.get();
    setup.CurrentPage = page;
    e.PaintPage();
    std::vector<std::string> addresses;
    for (const auto& t : canvas->texts)
      if (t.Text.rfind("0x", 0) == 0) addresses.push_back(t.Text);
    return addresses;
  }
  const TKCanvasText* TextAt(int column, int row) const {
    const int x = column * e.CharWidth(), top = row * e.LineHeight();
    for (const auto& t : canvas->texts)
      if (t.X == x && t.Y >= top && t.Y < top + e.LineHeight()) return &t;
    return nullptr;
  }
  TestEditor e;
  std::unique_ptr<TRecordingCanvas> canvas;
};

TEST_F(Printing, HundredLinesAtFortyAPage) {
  Fill(e, std::vector<std::uint8_t>(16 * 100 - 1, 0x41));  // 100 lines
  Page(40);
  EXPECT_EQ(e.PageSetup().Measure.ContentWidth, 69 * e.CharWidth());
  EXPECT_EQ(e.PageSetup().Measure.PageContentHeight, 40 * e.LineHeight());
  EXPECT_EQ(e.PageSetup().Measure.PagesAcross, 1);
  EXPECT_EQ(e.PageSetup().Measure.PagesDown, 3);

  const auto addresses = PaintAddresses(3);
  ASSERT_EQ(addresses.size(), 20u);
  EXPECT_EQ(addresses.front(), "0x00000500");  // line 80
  EXPECT_EQ(addresses.back(), "0x00000630");   // line 99
  EXPECT_EQ(canvas->ClipBox(), (TKRect{0, 0, 69 * e.CharWidth(), 40 * e.LineHeight()}));
  // Below the last line only the area backgrounds reach down to the clip's bottom.
  const int below = 20 * e.LineHeight();
  const bool filled = std::any_of(canvas->fills.begin(), canvas->fills.end(), [&](const TKCanvasFill& f) {
    return f.Rect.Top == below && f.Rect.Bottom == 40 * e.LineHeight();
  });
  EXPECT_TRUE(filled);
  EXPECT_EQ(std::count_if(canvas->fills.begin(), canvas->fills.end(),
                          [&](const TKCanvasFill& f) { return f.Rect.Bottom > 40 * e.LineHeight(); }),
            0);
}

TEST_F(Printing, SelectionOnlyPrintsItsLinesAndHidesTheOtherBytes) {
  Fill(e, Sequence(64));
  e.SetSelStart(Sel(20));
  e.SetSelEnd(Sel(40));
  EXPECT_TRUE(e.HasSelection());
  e.PageSetup().Range = eprSelectedOnly;
  Page(40);
  EXPECT_EQ(e.PageSetup().Measure.PagesDown, 1);
  EXPECT_EQ(PaintAddresses(1), (std::vector<std::string>{"0x00000010", "0x00000020"}));

  // Digit cells: address (10) + spacing (2), then 2 cells a byte and a gap after each pair.
  auto digitColumn = [](int i) { return 12 + 2 * i + i / 2; };
  const TKHexEditorColors& c = e.Colors();
  for (int i : {0, 3}) {  // bytes 16 and 19: outside the selection, drawn in their background
    const TKCanvasText* t = TextAt(digitColumn(i), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FontColor, c.Color(ciDigitBkGnd)) << i;
  }
  const TKCanvasText* inside = TextAt(digitColumn(4), 0);  // byte 20
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->Text, "1");
  EXPECT_NE(inside->FontColor, c.Color(ciDigitBkGnd));
  const TKCanvasText* after = TextAt(digitColumn(8), 1);  // byte 40
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->FontColor, c.Color(ciDigitBkGnd));

  // A selection inside one byte is no selection to print.
  e.SetSelStart(Sel(5, 0));
  e.SetSelEnd(Sel(5, 1));
  EXPECT_FALSE(e.HasSelection());
}

TEST_F(Printing, WithoutColourEverythingIsGray) {
  Fill(e, Sequence(4));
  e.PageSetup().Options &= TKPrintOptions(~PrintOptionBit(poUseColor));
  Page(10);
  PaintAddresses(1);
  const TKCanvasText* even = TextAt(12, 0);  // byte 0, an even column
  const TKCanvasText* odd = TextAt(12 + 5, 0);  // byte 2, an odd column
  ASSERT_NE(even, nullptr);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(even->FontColor, RGBColor(26, 26, 26));
  EXPECT_EQ(odd->FontColor, RGBColor(53, 53, 53));
  for (const auto& f : canvas->fills) {
    const std::uint8_t r = f.Color & 0xFF, g = (f.Color >> 8) & 0xFF, b = (f.Color >> 16) & 0xFF;
    EXPECT_TRUE(r == g && g == b) << std::hex << f.Color;
  }
  EXPECT_EQ(e.Colors().ColorScheme(), ecsNormal) << "the scheme is put back";
}

TEST_F(Printing, FitToPageAndPagesTooLowForALine) {
  Fill(e, Sequence(16 * 10));
  TKPrintPageSetup& setup = e.PageSetup();
  setup.Options |= PrintOptionBit(poFitToPage);
  const int content = 69 * e.CharWidth();
  setup.PrintableWidth = content / 2.0;  // half the width: scale 0.5, twice the lines
  setup.PrintableHeight = 4 * e.LineHeight();
  setup.UpdatePageLayout();
  EXPECT_DOUBLE_EQ(setup.CurrentScale, 0.5);
  EXPECT_EQ(setup.Measure.PageContentHeight, 8 * e.LineHeight());
  EXPECT_EQ(setup.Measure.PagesDown, 2);  // 11 lines, 8 a page

  setup.Options &= TKPrintOptions(~PrintOptionBit(poFitToPage));
  setup.PrintableHeight = e.LineHeight() - 1;
  setup.UpdatePageLayout();
  EXPECT_EQ(setup.Measure.PagesDown, 0);
  EXPECT_EQ(setup.PageCount(), 0);
}

}  // namespace
}  // namespace dhe::test
