// The hex view's colours as the window paints them under the default, a dark and a
// high-contrast palette: exactly the colour set's under the default one, and under the others
// the palette's backgrounds with every glyph and line readable on them.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>

#include <functional>
#include <map>
#include <memory>

#include "app/FindAllPanel.h"
#include "appfixture.h"
#include "platform/qt/qtcaret.h"
#include "platform/qt/qtcontrolhost.h"
#include "platform/qt/qtscreen.h"
#include "platform/window/kcontrast.h"
#include "platform/window/kscreen.h"

namespace apptest {
namespace {

using dhe::TKColor;

TKColor Value(QRgb rgb) { return dhe::ColorValueOf(QColor(rgb)); }
TKColor Value(const QColor& color) { return dhe::ColorValueOf(color); }

// A palette with the roles the view reads set for every group, and the disabled text apart.
QPalette PaletteOf(QColor base, QColor text, QColor highlight, QColor highlightedText, QColor grayText) {
  QPalette p = QApplication::palette();
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::Window, base);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, highlightedText);
  p.setColor(QPalette::Disabled, QPalette::Text, grayText);
  return p;
}

QPalette DarkPalette() { return PaletteOf(0x1E1E1E, 0xE0E0E0, 0x2A5F9E, Qt::white, 0x6E6E6E); }
// Like a high-contrast black theme of Windows.
QPalette HighContrastPalette() { return PaletteOf(Qt::black, Qt::white, 0x1AEBFF, Qt::black, 0x3FF23F); }

// Puts the application's palette back whatever happens to the test.
struct PaletteScope {
  explicit PaletteScope(const QPalette& palette) { QApplication::setPalette(palette); }
  ~PaletteScope() { QApplication::setPalette(saved); }
  QPalette saved = QApplication::palette();
};

TEST(PaletteContrast, DarkAndHighContrastPalettesDemandItTheUsualLightOnesDoNot) {
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  ASSERT_NE(fusion, nullptr);
  const std::tuple<const char*, QPalette, bool> cases[] = {
      {"Fusion light", fusion->standardPalette(), false},
      {"Windows light", PaletteOf(Qt::white, Qt::black, 0x0078D7, Qt::white, 0x6D6D6D), false},
      {"Adwaita light", PaletteOf(Qt::white, 0x2E3436, 0x3584E4, Qt::white, 0x929595), false},
      {"dark", DarkPalette(), true},
      {"high contrast black", HighContrastPalette(), true},
      {"high contrast white", PaletteOf(Qt::white, Qt::black, 0x37006E, Qt::white, 0x600000), true},
  };
  for (const auto& [name, palette, demanded] : cases) {
    EXPECT_EQ(dhe::PaletteDemandsContrast(palette), demanded) << name;
    const PaletteScope scope(palette);
    EXPECT_EQ(dhe::Screen().ContrastDemanded(), demanded) << name;
  }
}

// The caret over a cell of the base: inverted where that stands out, framed where it would not.
TEST(PaletteContrast, TheCaretStandsOutFromTheBase) {
  const QColor white(Qt::white), black(Qt::black), grey(0x595959);
  const std::tuple<const char*, QPalette, bool> cases[] = {
      {"default", QApplication::palette(), true},
      {"dark", DarkPalette(), true},
      {"high contrast", HighContrastPalette(), true},
      {"mid gray base", PaletteOf(grey, white, 0x2A5F9E, white, 0x9E9E9E), false},
  };
  for (const auto& [name, palette, inverted] : cases) {
    SCOPED_TRACE(name);
    const PaletteScope scope(palette);
    const QColor base = palette.color(QPalette::Base);
    QImage image(20, 30, QImage::Format_RGB32);
    image.fill(base);
    {
      QPainter painter(&image);
      dhe::PaintCaret(painter, QRect(5, 5, 10, 20));
    }
    if (inverted) {
      EXPECT_EQ(image.pixelColor(5, 5), QColor(255 - base.red(), 255 - base.green(), 255 - base.blue()));
      EXPECT_EQ(image.pixelColor(10, 15), image.pixelColor(5, 5));
    } else {
      EXPECT_EQ(image.pixelColor(10, 15), base) << "the cell's inside stays for its glyph";
    }
    EXPECT_GE(dhe::ContrastRatio(Value(image.pixelColor(5, 5)), Value(base)), dhe::kLineContrast);
    EXPECT_GE(dhe::ContrastRatio(Value(image.pixelColor(14, 24)), Value(base)), dhe::kLineContrast);
    EXPECT_EQ(image.pixelColor(4, 5), base);
  }
}

// ---- The view as painted ----

// What a cell shows: its most frequent colour, and the pixel that stands out most from it.
struct Seen {
  TKColor back = 0;
  TKColor ink = 0;
  double Ratio() const { return dhe::ContrastRatio(ink, back); }
};

Seen Look(const QImage& image, const QRect& rect) {
  std::map<QRgb, int> counts;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y)];
  Seen seen;
  int most = 0;
  for (const auto& [rgb, count] : counts)
    if (count > most) {
      most = count;
      seen.back = Value(rgb);
    }
  seen.ink = seen.back;
  for (const auto& [rgb, count] : counts)
    if (dhe::ContrastRatio(Value(rgb), seen.back) > seen.Ratio()) seen.ink = Value(rgb);
  return seen;
}

enum TRender { kFocused, kUnfocused, kBright, kGrayed, kRenders };
enum TKind { kGlyph, kLine, kArea };
// Where a role's background (a line's colour) comes from under a palette that demands contrast.
enum TSource { kBase, kHighlight, kGrayText, kDerived, kTinted, kText };

struct Expected {
  TKColor ink, back;
};

// One colour role: where it shows, and what it must be.
struct Role {
  const char* name;
  TRender render;
  TKind kind;
  std::function<QRect()> where;
  std::function<Expected()> light;  // under the default palette: the colour set's own colours
  TSource source;
};

class ColoursTest : public AppTest {
 protected:
  // Line 0 plain; 0x12..0x15 selected with the caret on 0x16; marks on 0x20..0x27; "MZ" at 0x28.
  std::string Sample() const {
    std::string bytes;
    for (int i = 0; i < 0x40; ++i) bytes.push_back(char("ETFHELTE"[i % 8]));
    bytes.replace(0x28, 2, "MZ");
    return bytes;
  }
  dhe::TQtControlHost& Host() const { return *Form().Tabs().HostOfPage(Form().PC->currentWidget()); }
  app::TKHexEditor& View() const { return *Form().Tabs().ActiveEditor(); }

  int Cw() const { return View().CharWidth(); }
  int CellHeight() const { return View().LineHeight() - std::max(1, View().LineHeight() / 25); }
  int Thin() const { return std::max(1, Cw() / 20); }
  QRect At(std::int64_t index, int digit, dhe::TKHexEditorArea area, int cells) const {
    const dhe::TKPoint p = View().Layout().SelectionToPoint({index, digit}, area);
    return QRect(int(p.X), int(p.Y), cells * Cw(), CellHeight());
  }
  QRect Byte(std::int64_t index) const { return At(index, 0, dhe::eaDigits, 2); }
  QRect Char(std::int64_t index) const { return At(index, 0, dhe::eaText, 1); }

  // Opens the sample with the lines on, a mark of each kind of colour and a list of matches.
  void Open() {
    StartShown({MakeFile("data.bin", Sample())});
    app::TKHexEditor& e = View();
    dhe::TKFontDesc font = e.Font();
    font.Size = -16;  // stems wide enough for pixels of the glyph's full colour
    e.SetFont(font);
    e.SetDrawStyles(e.DrawStyles() | dhe::DrawStyleBit(dhe::edHorzLines) | dhe::DrawStyleBit(dhe::edVertLines));
    e.SetSelEnd({0x16, 0});
    e.SetSelStart({0x12, 0});
    for (const auto& [start, color] : {std::pair{0x20, 0xFFD54Fu}, std::pair{0x24, 0xBA68C8u}}) {  // the lightest, the darkest
      dhe::TKMark mark;
      mark.Start = start;
      mark.End = start + 4;
      mark.Color = color;
      e.Document().AddMark(mark);
    }
    app::TFindRequest request;
    request.Text = "MZ";
    request.CaseSensitive = true;
    Form().Search().FindAll(request);
    for (int i = 0; i < 1000 && Form().FindAllPanel->CancelButton->isEnabled(); ++i) QApplication::processEvents();
    std::vector<dhe::TKTint> tints;
    e.Document().Decorations().TintsIn(0x28, 0x2A, tints);
    ASSERT_EQ(tints.size(), 1u);
    const std::uint32_t rgb = tints[0].Rgb;
    matchTint_ = dhe::RGBColor(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
  }

  // The view painted as the window shows it in each state.
  std::array<QImage, kRenders> Renders() {
    std::array<QImage, kRenders> images;
    const auto grab = [this] { return Host().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    Form().FocusActiveEditor();
    EXPECT_TRUE(Host().FormActive());
    images[kFocused] = grab();
    Form().PC->tabBar()->setFocus();
    EXPECT_FALSE(Host().hasFocus());
    images[kUnfocused] = grab();
    View().SetDisabledDrawStyle(dhe::eddBright);
    View().SetEnabled(false);
    images[kBright] = grab();
    View().SetDisabledDrawStyle(dhe::eddGrayed);
    images[kGrayed] = grab();
    View().SetEnabled(true);
    return images;
  }

  static TKColor Blend(TKColor under, TKColor tint) {
    TKColor mixed = 0;
    for (int s = 0; s < 24; s += 8) mixed |= ((3 * ((under >> s) & 0xFF) + 2 * ((tint >> s) & 0xFF)) / 5) << s;
    return mixed;
  }

  std::vector<Role> Roles() const {
    using namespace dhe;
    const auto sys = [](TKSystemColor n) { return ColorToRGB(SystemColor(n)); };
    const auto bright = [](TKColor c) { return BrightColor(c); };
    const TKColor window = sys(scWindow), text = sys(scWindowText), gray = sys(scGrayText);
    const TKColor maroon = 0x000080, red = 0x0000FF, yellow = 0x00FFFF, black = 0;
    const TKColor yellowMark = RGBColor(0xFF, 0xD5, 0x4F), purpleMark = RGBColor(0xBA, 0x68, 0xC8);
    const int addressWidth = View().Layout().Widths().AddressChars * Cw();
    const int boundary = addressWidth + View().Layout().Widths().AddressRightSpacing * Cw();
    const int sep = Thin();
    const int top = Byte(0).top(), under = top + CellHeight();
    const int rightOfAreas = View().Layout().Widths().TotalChars * Cw() + 2;
    const TKColor match = matchTint_;
    return {
        {"address text", kUnfocused, kGlyph, [=, this] { return QRect(0, top, addressWidth, CellHeight()); },
         [=, this] { return Expected{text, window}; }, kBase},
        {"digits, even group", kUnfocused, kGlyph, [=, this] { return Byte(0); },
         [=, this] { return Expected{maroon, window}; }, kBase},
        {"digits, odd group", kUnfocused, kGlyph, [=, this] { return Byte(2); }, [=, this] { return Expected{red, window}; },
         kBase},
        {"text area", kUnfocused, kGlyph, [=, this] { return Char(1); }, [=, this] { return Expected{text, window}; }, kBase},
        {"editor background", kUnfocused, kArea, [=, this] { return QRect(rightOfAreas, top, 4, CellHeight()); },
         [=, this] { return Expected{window, window}; }, kBase},
        {"selection, focused", kFocused, kGlyph, [=, this] { return Byte(0x12); },
         [=, this] { return Expected{sys(scHighlightText), sys(scHighlight)}; }, kHighlight},
        {"selection, unfocused", kFocused, kGlyph, [=, this] { return Char(0x13); },
         [=, this] { return Expected{sys(scHighlightText), gray}; }, kGrayText},
        {"selection of a window without focus", kUnfocused, kGlyph, [=, this] { return Byte(0x14); },
         [=, this] { return Expected{sys(scHighlightText), gray}; }, kGrayText},
        {"inactive caret, digit", kUnfocused, kGlyph, [=, this] { return At(0x16, 0, eaDigits, 1); },
         [=, this] { return Expected{yellow, black}; }, kDerived},
        {"inactive caret, text", kUnfocused, kGlyph, [=, this] { return Char(0x16); },
         [=, this] { return Expected{yellow, black}; }, kDerived},
        {"separator", kUnfocused, kLine, [=, this] { return QRect(boundary - sep, top, 2 * sep, CellHeight()); },
         [=, this] { return Expected{text, window}; }, kText},
        {"horizontal line", kUnfocused, kLine, [=, this] { return QRect(Byte(0).left(), under, 2 * Cw(), 1); },
         [=, this] { return Expected{text, window}; }, kText},
        {"vertical line", kUnfocused, kLine,
         [=, this] { return QRect(Byte(1).right() + 1 + Cw() / 2, top, Thin(), CellHeight()); },
         [=, this] { return Expected{text, window}; }, kText},
        {"mark tint, yellow", kUnfocused, kGlyph, [=, this] { return Char(0x21); },
         [=, this] { return Expected{text, Blend(window, yellowMark)}; }, kTinted},
        {"mark tint, purple", kUnfocused, kGlyph, [=, this] { return Byte(0x25); },
         [=, this] { return Expected{maroon, Blend(window, purpleMark)}; }, kTinted},
        {"find-all match tint", kUnfocused, kGlyph, [=, this] { return Char(0x28); },
         [=, this] { return Expected{text, Blend(window, match)}; }, kTinted},
        {"disabled, bright", kBright, kGlyph, [=, this] { return Byte(0); },
         [=, this] { return Expected{bright(maroon), bright(window)}; }, kBase},
        {"disabled, bright address", kBright, kGlyph, [=, this] { return QRect(0, top, addressWidth, CellHeight()); },
         [=, this] { return Expected{bright(text), bright(window)}; }, kBase},
        {"disabled, grayed", kGrayed, kGlyph, [=, this] { return Char(1); }, [=, this] { return Expected{gray, window}; },
         kBase},
    };
  }

 private:
  TKColor matchTint_ = 0;
};

TEST_F(ColoursTest, EachRoleUnderEachPalette) {
  const std::tuple<const char*, QPalette, bool> palettes[] = {
      {"default", QApplication::palette(), false},
      {"dark", DarkPalette(), true},
      {"high contrast", HighContrastPalette(), true},
  };
  for (const auto& [name, palette, demanded] : palettes) {
    SCOPED_TRACE(name);
    const PaletteScope scope(palette);
    Open();
    ASSERT_EQ(dhe::Screen().ContrastDemanded(), demanded);
    const std::array<QImage, kRenders> images = Renders();
    const TKColor base = Value(palette.color(QPalette::Base));
    for (const Role& role : Roles()) {
      SCOPED_TRACE(role.name);
      const Seen seen = Look(images[role.render], role.where());
      // A line's or an area's colour is the one it fills its strip with.
      const double ratio = role.kind == kGlyph ? seen.Ratio() : dhe::ContrastRatio(seen.back, base);
      if (role.kind != kArea) RecordProperty(std::string(name) + ": " + role.name, std::to_string(ratio).substr(0, 5));
      if (role.source == kDerived || role.source == kTinted)
        RecordProperty(std::string(name) + ": " + role.name + ", background on base",
                       std::to_string(dhe::ContrastRatio(seen.back, base)).substr(0, 5));
      if (!demanded) {
        const Expected e = role.light();
        if (role.kind == kGlyph) {
          EXPECT_EQ(seen.back, e.back) << std::hex << seen.back;
          EXPECT_EQ(seen.ink, e.ink) << std::hex << seen.ink;
        } else {
          EXPECT_EQ(seen.back, e.ink) << std::hex << seen.back;
        }
        continue;
      }
      switch (role.kind) {
        case kGlyph: EXPECT_GE(ratio, dhe::kTextContrast); break;
        case kLine: EXPECT_GE(ratio, dhe::kLineContrast); break;
        case kArea: break;
      }
      switch (role.source) {
        case kBase: EXPECT_EQ(seen.back, base) << std::hex << seen.back; break;
        case kHighlight: EXPECT_EQ(seen.back, Value(palette.color(QPalette::Highlight))); break;
        case kGrayText: EXPECT_EQ(seen.back, Value(palette.color(QPalette::Disabled, QPalette::Text))); break;
        case kText: EXPECT_EQ(seen.back, Value(palette.color(QPalette::Text))); break;
        case kDerived: EXPECT_GE(dhe::ContrastRatio(seen.back, base), dhe::kLineContrast); break;
        case kTinted: EXPECT_GT(dhe::ContrastRatio(seen.back, base), 1.5) << std::hex << seen.back; break;
      }
    }
    Stop();
  }
}

// A palette changed while the view is open: the next paint takes it, and the demand with it.
TEST_F(ColoursTest, APaletteChangedWhileOpenIsTakenAtTheNextPaint) {
  Open();
  View().SetDisabledDrawStyle(dhe::eddBright);
  View().SetEnabled(false);
  const auto look = [this] {
    return Look(Host().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), Byte(0));
  };
  EXPECT_EQ(look().ink, dhe::BrightColor(0x000080));
  const PaletteScope scope(DarkPalette());
  const Seen seen = look();
  EXPECT_EQ(seen.back, 0x1E1E1Eu);
  EXPECT_GE(seen.Ratio(), dhe::kTextContrast);
}

}  // namespace
}  // namespace apptest
