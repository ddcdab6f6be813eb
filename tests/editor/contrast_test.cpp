// Contrast arithmetic, the least change that makes a pair readable, and a paint on a screen that
// demands contrast: every glyph and line against what it is drawn on.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/window/kcontrast.h"
#include "support/viewfixture.h"

namespace dhe::test {
namespace {

TEST(Contrast, RatiosOfKnownPairs) {
  struct Case {
    TKColor a, b;
    double ratio;
  };
  const Case cases[] = {
      {0x000000, 0xFFFFFF, 21.0},
      {0xFFFFFF, 0x000000, 21.0},
      {0x777777, 0xFFFFFF, 4.48},  // just short of 4.5
      {0x767676, 0xFFFFFF, 4.54},  // the lightest gray that reaches it
      {RGBColor(255, 0, 0), 0xFFFFFF, 4.00},
      {RGBColor(0, 0, 255), 0xFFFFFF, 8.59},
      {RGBColor(0, 128, 0), 0xFFFFFF, 5.14},
      {0x123456, 0x123456, 1.0},
      {SystemColor(scWindowText), SystemColor(scWindow), 21.0},  // resolved on the headless screen
  };
  for (const Case& k : cases) EXPECT_NEAR(ContrastRatio(k.a, k.b), k.ratio, 0.005) << std::hex << k.a << " " << k.b;
  EXPECT_DOUBLE_EQ(RelativeLuminance(0x000000), 0.0);
  EXPECT_DOUBLE_EQ(RelativeLuminance(0xFFFFFF), 1.0);
  EXPECT_NEAR(RelativeLuminance(RGBColor(255, 0, 0)), 0.2126, 1e-9);
  EXPECT_NEAR(RelativeLuminance(0x808080), 0.2159, 1e-4);
}

// The glyph of a pair that falls short moves towards an end, hue kept, just far enough.
TEST(Contrast, ReadablePairChangesAsLittleAsItTakes) {
  enum Moves { kNothing, kFore, kBoth };
  struct Case {
    const char* what;
    TKColor fore, back;
    double ratio;
    Moves moves;
  };
  const Case cases[] = {
      {"black on white", 0x000000, 0xFFFFFF, 4.5, kNothing},
      {"system colours kept as they are", SystemColor(scWindowText), SystemColor(scWindow), 4.5, kNothing},
      {"gray just short on white", 0x777777, 0xFFFFFF, 4.5, kFore},
      {"red on a dark base", RGBColor(255, 0, 0), 0x1E1E1E, 4.5, kFore},
      {"maroon on black", RGBColor(128, 0, 0), 0x000000, 4.5, kFore},
      {"black on a dark base: lighter, as darker cannot do", 0x000000, 0x1E1E1E, 4.5, kFore},
      {"white on a light cyan: darker, as lighter cannot do", 0xFFFFFF, RGBColor(0x1A, 0xEB, 0xFF), 4.5, kFore},
      {"a line on a dark base", RGBColor(0x50, 0x50, 0x50), 0x1E1E1E, 3.0, kFore},
      {"gray on gray beyond what either end reaches alone", 0x999999, 0x888888, 7.0, kBoth},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const TKColorPair p = ReadablePair(k.fore, k.back, k.ratio);
    EXPECT_GE(ContrastRatio(p.Fore, p.Back), k.ratio);
    if (k.moves == kNothing) {
      EXPECT_EQ(p, (TKColorPair{k.fore, k.back}));
      continue;
    }
    // Just far enough: the ratio lands barely above the one asked for.
    EXPECT_LT(ContrastRatio(p.Fore, p.Back), k.ratio + 0.1);
    if (k.moves == kFore) {
      EXPECT_EQ(p.Back, k.back);
      // Mixing with black or white keeps the order of the channels.
      const TKColor f = ColorToRGB(k.fore), r = p.Fore;
      for (int s : {0, 8}) {
        const auto a = int((f >> s) & 0xFF) - int((f >> (s + 8)) & 0xFF), b = int((r >> s) & 0xFF) - int((r >> (s + 8)) & 0xFF);
        EXPECT_TRUE((a > 0 && b >= 0) || (a < 0 && b <= 0) || (a == 0 && b == 0)) << std::hex << r;
      }
    } else {
      EXPECT_TRUE(p.Fore == 0x000000 || p.Fore == 0xFFFFFF) << std::hex << p.Fore;
      EXPECT_NE(p.Back, k.back);
    }
  }
  EXPECT_EQ(ReadablePair(0x777777, 0xFFFFFF, 4.5), (TKColorPair{0x767676, 0xFFFFFF}));
  // Both to the ends: the glyph to the one farther from a mid gray, the background to the other.
  EXPECT_EQ(ReadablePair(0x808080, 0x808080, 21), (TKColorPair{0x000000, 0xFFFFFF}));
}

TEST(Contrast, AMarginAboveTheRatioNeverMovesABackground) {
  TKReadablePairs pairs;
  const TKColor mid = RGBColor(0x73, 0x76, 0x77);  // neither black nor white reaches 4.6 on it
  struct Case {
    TKColor fore, back;
    double margin, least, most;
  };
  const Case cases[] = {
      {0x777777, 0xFFFFFF, 0.0, 4.5, 4.6},
      {0x777777, 0xFFFFFF, 0.1, 4.6, 4.7},
      {0x000000, mid, 0.1, 4.5, 4.6},
      {0xFFFFFF, mid, 0.1, 4.5, 4.6},
  };
  for (const Case& k : cases) {
    const TKColorPair p = pairs.Get(k.fore, k.back, kTextContrast, k.margin);
    EXPECT_EQ(p.Back, k.back) << std::hex << k.fore;
    EXPECT_GE(ContrastRatio(p.Fore, p.Back), k.least) << std::hex << k.fore;
    EXPECT_LT(ContrastRatio(p.Fore, p.Back), k.most) << std::hex << k.fore;
    EXPECT_EQ(pairs.Get(k.fore, k.back, kTextContrast, k.margin), p);  // remembered
  }
  EXPECT_EQ(pairs.Get(0x777777, 0xFFFFFF, kTextContrast).Fore, 0x767676u);
}

TEST(Contrast, BrightLookOnADemandingScreenMixesHalfwayToTheWindow) {
  TKHexEditorColors c;
  c.SetColorScheme(ecsBright);
  c.SetContrastDemanded(true);
  c.SetColor(ciTextBkgnd, 0x000000);
  EXPECT_EQ(c.Color(ciDigitTextEven), RGBColor(192, 128, 128));  // maroon halfway to white
  EXPECT_EQ(c.Color(ciDigitBkGnd), 0xFFFFFFu);                    // the window itself stays
  EXPECT_EQ(c.Color(ciTextBkgnd), RGBColor(128, 128, 128));
  c.SetContrastDemanded(false);
  EXPECT_EQ(c.Color(ciDigitTextEven), RGBColor(255, 64, 64));  // the usual arithmetic
  EXPECT_EQ(c.Color(ciTextBkgnd), RGBColor(128, 128, 128));
}

// ---- A paint on a screen that demands contrast ----

struct Palette {
  const char* name;
  TKColor window, text, highlight, highlightText, grayText;
};

class DemandingScreen : public THeadlessScreen {
 public:
  explicit DemandingScreen(const Palette& p) : p_(p) {}
  TKColor SystemColorValue(int index) const override {
    switch (index) {
      case scWindow: return p_.window;
      case scWindowText: return p_.text;
      case scHighlight: return p_.highlight;
      case scHighlightText: return p_.highlightText;
      case scGrayText: return p_.grayText;
      default: return THeadlessScreen::SystemColorValue(index);
    }
  }
  bool ContrastDemanded() const override { return true; }

 private:
  Palette p_;
};

struct ScreenScope {
  explicit ScreenScope(std::unique_ptr<TKScreen> screen) : previous(SetScreen(std::move(screen))) {}
  ~ScreenScope() { SetScreen(std::move(previous)); }
  std::unique_ptr<TKScreen> previous;
};

// A recording canvas that knows how many fills came before each glyph.
class OrderedCanvas : public TRecordingCanvas {
 public:
  using TRecordingCanvas::TRecordingCanvas;
  void TextOut(int x, int y, const std::string& text) override {
    fillsBefore.push_back(fills.size());
    TRecordingCanvas::TextOut(x, y, text);
  }
  void TextOut(int x, int y, const std::u32string& text) override {
    fillsBefore.push_back(fills.size());
    TRecordingCanvas::TextOut(x, y, text);
  }
  // The colour of the last fill before the n-th (or before every glyph's) that covers a point.
  TKColor Under(std::size_t fillCount, int x, int y) const {
    for (std::size_t i = fillCount; i-- > 0;) {
      const TKRect& r = fills[i].Rect;
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return fills[i].Color;
    }
    return kNoFill;
  }
  std::vector<std::size_t> fillsBefore;
};

TEST(ContrastPaint, EveryGlyphAndLineIsReadableWhereTheScreenDemandsIt) {
  const Palette palettes[] = {
      {"dark", 0x1E1E1E, 0xE0E0E0, RGBColor(0x2A, 0x5F, 0x9E), 0xFFFFFF, 0x6E6E6E},
      {"high contrast", 0x000000, 0xFFFFFF, RGBColor(0x1A, 0xEB, 0xFF), 0x000000, RGBColor(0x3F, 0xF2, 0x3F)},
      // A theme whose gray text is its base colour: an unfocused selection would not show.
      {"gray text on its own base", 0x000000, 0xFFFFFF, RGBColor(0x1A, 0xEB, 0xFF), 0x000000, 0x000000},
  };
  struct Look {
    const char* name;
    bool enabled;
    TKEditDisabledDrawStyle disabled;
    TKTextCharset charset;
  };
  const Look looks[] = {
      {"enabled", true, eddBright, tcLatin1},
      {"bright", false, eddBright, tcLatin1},
      {"grayed", false, eddGrayed, tcLatin1},
      {"UTF-8", true, eddBright, tcUtf8},
  };
  for (const Palette& palette : palettes)
    for (const Look& look : looks) {
      SCOPED_TRACE(std::string(palette.name) + ", " + look.name);
      ScreenScope screen(std::make_unique<DemandingScreen>(palette));
      Windowed w(800, 200);
      // Bytes 0x40.. with a two-byte character that leaves a continuation cell.
      std::vector<std::uint8_t> bytes(48);
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(0x40 + i);
      bytes[20] = 0xC3;
      bytes[21] = 0xA9;
      Fill(w.e, bytes);
      w.e.SetDrawStyles(w.e.DrawStyles() | DrawStyleBit(edHorzLines) | DrawStyleBit(edVertLines));
      w.e.SetCharset(look.charset);
      w.e.SetDisabledDrawStyle(look.disabled);
      w.e.SetEnabled(look.enabled);
      w.e.SetSelStart({18, 0});
      w.e.SetSelEnd({22, 1});  // the inactive caret on byte 22's low digit, inside the selection's line
      struct TTwoMarks final : TKDecorationProvider {
        void TintsIn(std::int64_t, std::int64_t, std::vector<TKTint>& tints) const override {
          tints.push_back({32, 36, 0xFFD54F});
          tints.push_back({36, 40, 0xBA68C8});
        }
      } twoMarks;
      w.e.Document().AddDecorations(twoMarks, TKDecorationLayer::Marks);
      OrderedCanvas c({0, 0, 800, 200}, Screen().MeasureFont(w.e.Font()));
      TKHexEditorPaintParams p;
      p.Canvas = &c;
      p.PaintRect = {0, 0, 800, 200};
      p.LastLine = 5;
      p.CharWidth = w.e.CharWidth();
      p.LineHeight = w.e.LineHeight();
      w.e.DrawLines(p);

      ASSERT_GT(c.texts.size(), 100u);
      int marks = 0;
      for (std::size_t i = 0; i < c.texts.size(); ++i) {
        const TKCanvasText& t = c.texts[i];
        if (t.Chars == U" ") continue;  // the append position's blank
        const TKColor under = c.Under(c.fillsBefore[i], t.X, t.Y);
        ASSERT_NE(under, kNoFill) << t.Text;
        const bool mark = t.Chars == U"\u00B7";
        marks += mark;
        EXPECT_GE(ContrastRatio(t.FontColor, under), mark ? kLineContrast : kTextContrast)
            << t.Text << " at " << t.X << "," << t.Y << std::hex << " " << ColorToRGB(t.FontColor) << " on "
            << ColorToRGB(under);
      }
      EXPECT_EQ(marks, look.charset == tcUtf8 ? 1 : 0);
      // Lines one pixel across: against the cell above a horizontal one, left of a vertical one.
      int lines = 0;
      for (std::size_t i = 0; i < c.fills.size(); ++i) {
        const TKRect& r = c.fills[i].Rect;
        const bool horizontal = r.Height() == 1, vertical = r.Width() <= 2 && r.Height() > 1;
        if (!horizontal && !vertical) continue;
        const TKColor under = horizontal ? c.Under(i, r.Left, r.Top - 1) : c.Under(i, r.Left - 1, r.Top);
        if (under == kNoFill || ColorToRGB(under) == ColorToRGB(c.fills[i].Color)) continue;  // no line here
        ++lines;
        EXPECT_GE(ContrastRatio(c.fills[i].Color, under), kLineContrast) << r.Left << "," << r.Top;
      }
      EXPECT_GT(lines, 30);
      // The palette's base stays under plain bytes, and the tints stand out from it.
      const TKPoint plain = w.e.Layout().SelectionToPoint({2, 0}, eaDigits);
      EXPECT_EQ(ColorToRGB(c.Under(c.fills.size(), int(plain.X), int(plain.Y))), palette.window);
      // The selection in the area without the keyboard stands out from the base as well (the
      // grayed look shows no selection at all).
      if (look.enabled || look.disabled != eddGrayed) {
        const TKPoint selected = w.e.Layout().SelectionToPoint({19, 0}, eaText);
        EXPECT_GE(ContrastRatio(c.Under(c.fills.size(), int(selected.X), int(selected.Y)), palette.window),
                  kLineContrast);
      }
      for (std::int64_t tinted : {33, 37}) {
        const TKPoint at = w.e.Layout().SelectionToPoint({tinted, 0}, eaText);
        EXPECT_GT(ContrastRatio(c.Under(c.fills.size(), int(at.X), int(at.Y)), palette.window), 1.5) << tinted;
      }
    }
}

TEST(ContrastPaint, PaperKeepsTheColoursAsSet) {
  ScreenScope screen(std::make_unique<DemandingScreen>(Palette{"dark", 0x1E1E1E, 0xE0E0E0, 0x9E5F2A, 0xFFFFFF, 0x6E6E6E}));
  Windowed w(800, 200, 16);
  OrderedCanvas c({0, 0, 800, 200}, Screen().MeasureFont(w.e.Font()));
  TKHexEditorPaintParams p;
  p.Canvas = &c;
  p.PaintRect = {0, 0, 800, 200};
  p.CharWidth = w.e.CharWidth();
  p.LineHeight = w.e.LineHeight();
  p.Printing = p.UseColor = p.ShowUnselected = true;
  w.e.DrawLines(p);
  const TKPoint odd = w.e.Layout().SelectionToPoint({2, 0}, eaDigits);
  const TKCanvasText* t = nullptr;
  for (const TKCanvasText& text : c.texts)
    if (text.X == int(odd.X) && text.Y < w.e.LineHeight()) t = &text;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FontColor, 0x0000FFu);  // red, though it falls short of 4.5 on the dark window
}

}  // namespace
}  // namespace dhe::test
