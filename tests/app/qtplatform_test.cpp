// The Qt backend: keys, clipboard, scroll bars, late updates and the canvas grid.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <memory>
#include <tuple>
#include <vector>

#include "platform/system/kerrors.h"
#include "platform/window/kscreen.h"
#include "platform/qt/qtcanvas.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtcontrolhost.h"
#include "platform/qt/qtkeys.h"
#include "platform/qt/qtscreen.h"

namespace {

using ::testing::ElementsAre;

TEST(QtKeys, MapToTheKeyTable) {
  const std::pair<int, std::uint16_t> cases[] = {
      {Qt::Key_Left, 37},   {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},    {Qt::Key_Home, 36},
      {Qt::Key_End, 35},    {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
      {Qt::Key_Backspace, 8}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},  {Qt::Key_Escape, 27},  {Qt::Key_Tab, 9},
      {Qt::Key_Backtab, 9}, {Qt::Key_A, 65},        {Qt::Key_Z, 90},      {Qt::Key_0, 48},       {Qt::Key_9, 57},
      {Qt::Key_Period, 0xBE}, {Qt::Key_Comma, 0xBC}, {Qt::Key_Minus, 0xBD}, {Qt::Key_Slash, 0xBF},
      {Qt::Key_Launch0, 0}, {Qt::Key_Eacute, 0},
  };
  for (const auto& [qt, code] : cases) EXPECT_EQ(dhe::VirtualKeyOf(qt), code) << std::hex << qt;
}

TEST(QtKeys, ShiftStateBits) {
  EXPECT_EQ(dhe::ShiftStateOf(Qt::ShiftModifier), 1u);
  EXPECT_EQ(dhe::ShiftStateOf(Qt::AltModifier), 2u);
  EXPECT_EQ(dhe::ShiftStateOf(Qt::ControlModifier), 4u);
  EXPECT_EQ(dhe::ShiftStateOf(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier), 5u);
}

TEST(QtKeys, TypedCharactersAreLatin1Codes) {
  const std::tuple<QString, Qt::KeyboardModifiers, std::u32string> cases[] = {
      {"a", Qt::NoModifier, U"a"},
      {QString(QChar(0xE9)), Qt::NoModifier, U"\u00e9"},
      {QString(QChar(0x20AC)), Qt::NoModifier, U""},  // beyond Latin-1
      {QString(QChar(0x7F)), Qt::NoModifier, U""},    // Delete types nothing
      {"\b", Qt::NoModifier, U"\b"},
      {"z", Qt::ControlModifier, U"\x1a"},
      {"1", Qt::ControlModifier, U""},
      {"a", Qt::ControlModifier | Qt::AltModifier, U"a"},  // AltGr
  };
  for (const auto& [text, modifiers, typed] : cases)
    EXPECT_TRUE(dhe::TypedCharacters(text, modifiers) == typed) << text.toStdString();
}

TEST(QtKeys, TypedCharactersReachAsFarAsAsked) {
  const std::tuple<QString, Qt::KeyboardModifiers, std::u32string> cases[] = {
      {QString(QChar(0x20AC)), Qt::NoModifier, U"\u20AC"},
      {QString::fromUtf8("a\U0001F600b"), Qt::NoModifier, U"a\U0001F600b"},  // a surrogate pair is one character
      {QString(QChar(0x7F)), Qt::NoModifier, U""},
      {"z", Qt::ControlModifier, U"\x1a"},
      {QString(QChar(0x20AC)), Qt::ControlModifier, U""},
  };
  for (const auto& [text, modifiers, typed] : cases)
    EXPECT_TRUE(dhe::TypedCharacters(text, modifiers, 0x10FFFF) == typed) << text.toStdString();
  EXPECT_TRUE(dhe::TypedCharacters(QString::fromUtf8("\u00E9\u20AC"), Qt::NoModifier, 0xFFFF) == U"\u00E9\u20AC");
  EXPECT_TRUE(dhe::TypedCharacters(QString::fromUtf8("\u00E9\U0001F600"), Qt::NoModifier, 0xFFFF) == U"\u00E9");
}

TEST(QtClipboard, EveryByteRoundTrips) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(char(i));
  dhe::TQtClipboard clipboard;
  clipboard.SetText(bytes);
  EXPECT_TRUE(clipboard.HasFormat());
  EXPECT_EQ(clipboard.Text(), bytes);
}

// A text with a character beyond Latin-1 stands for no bytes: reading it is an error that names
// the character, instead of a "?" in its place.
TEST(QtClipboard, ACharacterThatIsNoByteIsAnError) {
  dhe::TQtClipboard clipboard;
  const std::pair<QString, std::string> cases[] = {
      {QString::fromUtf8("ab\u20ACc"), dhe::UnpastableCharacterMessage(0x20AC, 3)},
      {QString::fromUtf8("\u00FF\U0001F600"), dhe::UnpastableCharacterMessage(0x1F600, 2)},
      {QString::fromUtf8("\u0100"), dhe::UnpastableCharacterMessage(0x100, 1)},
  };
  for (const auto& [text, message] : cases) {
    QGuiApplication::clipboard()->setText(text);
    try {
      (void)clipboard.Text();
      ADD_FAILURE() << "no error for " << text.toStdString();
    } catch (const dhe::EKError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  EXPECT_EQ(dhe::UnpastableCharacterMessage(0x20AC, 3),
            "Cannot paste: character 3 of the clipboard text (U+20AC) stands for no byte; only the characters "
            "U+0000 to U+00FF stand for the bytes 00 to FF.");
}

// A control that records what its window tells it.
class RecordingControl : public dhe::TKCustomControl {
 public:
  struct Key {
    std::uint16_t Code;
    dhe::TKShiftState Shift;
    friend bool operator==(const Key&, const Key&) = default;
  };
  std::vector<Key> Keys;
  std::u32string Chars;
  std::vector<std::tuple<dhe::TKScrollBarKind, dhe::TKScrollCode, int>> Scrolls;
  std::vector<int> TrackPositions;  // the bar's track position as the control saw it
  int LateUpdates = 0;

  void KeyDown(std::uint16_t& key, dhe::TKShiftState shift) override { Keys.push_back({key, shift}); }
  void KeyPress(char32_t& key) override { Chars.push_back(key); }
  void ScrollBarAction(dhe::TKScrollBarKind bar, dhe::TKScrollCode code, int pos) override {
    Scrolls.emplace_back(bar, code, pos);
    TrackPositions.push_back(Host()->ScrollBar(bar).TrackPos);
  }
  void LateUpdate() override { ++LateUpdates; }
};

struct HostWithControl {
  HostWithControl() {
    auto owned = std::make_unique<RecordingControl>();
    control = owned.get();
    host = std::make_unique<dhe::TQtControlHost>(std::move(owned));
  }
  RecordingControl* control;
  std::unique_ptr<dhe::TQtControlHost> host;
};

TEST(QtControlHost, KeysReachTheControlAsKeyDownThenKeyPress) {
  HostWithControl h;
  const auto send = [&](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(h.host.get(), &event);
  };
  send(Qt::Key_A, Qt::ShiftModifier, "A");
  send(Qt::Key_Left, Qt::ControlModifier, "");
  send(Qt::Key_Tab, Qt::NoModifier, "\t");
  using K = RecordingControl::Key;
  EXPECT_THAT(h.control->Keys, ElementsAre(K{65, dhe::ssShift}, K{37, dhe::ssCtrl}, K{9, 0}));
  EXPECT_TRUE(h.control->Chars == U"A\t");
}

TEST(QtControlHost, ScrollBarRangeReachesMaxMinusPagePlusOne) {
  HostWithControl h;
  struct Case {
    int min, max, page, qtMax, pageStored;
  };
  const Case cases[] = {
      {0, 99, 10, 90, 10}, {0, 99, 1, 99, 1}, {0, 99, 0, 99, 0}, {0, 9, 50, 0, 10}, {5, 20, 6, 15, 6},
  };
  QScrollBar* bar = h.host->verticalScrollBar();
  for (const Case& c : cases) {
    h.host->SetScrollBarRange(dhe::sbVertical, c.min, c.max, c.page);
    EXPECT_EQ(bar->minimum(), c.min);
    EXPECT_EQ(bar->maximum(), c.qtMax) << c.max << " page " << c.page;
    const dhe::TKScrollBarInfo info = h.host->ScrollBar(dhe::sbVertical);
    EXPECT_EQ(info.Max, c.max);
    EXPECT_EQ(info.Page, c.pageStored);
  }
}

TEST(QtControlHost, ScrollBarActionsGoToTheControlWhichPlacesTheBar) {
  HostWithControl h;
  h.host->SetScrollBarVisible(dhe::sbVertical, true);
  h.host->SetScrollBarRange(dhe::sbVertical, 0, 99, 10);
  h.host->SetScrollBarPos(dhe::sbVertical, 40);
  QScrollBar* bar = h.host->verticalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(h.host->ScrollBar(dhe::sbVertical).Pos, 40) << "a step leaves the bar to the control";
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  using std::make_tuple;
  const dhe::TKScrollBarKind v = dhe::sbVertical;
  EXPECT_THAT(h.control->Scrolls,
              ElementsAre(make_tuple(v, dhe::skLineDown, 41), make_tuple(v, dhe::skPageUp, 30),
                          make_tuple(v, dhe::skThumbPosition, 90), make_tuple(v, dhe::skThumbPosition, 0)));
  EXPECT_THAT(h.control->TrackPositions, ElementsAre(40, 40, 90, 0));
}

TEST(QtControlHost, LateUpdatesPostedTogetherArriveOnce) {
  HostWithControl h;
  h.host->PostLateUpdate();
  h.host->PostLateUpdate();
  EXPECT_EQ(h.control->LateUpdates, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(h.control->LateUpdates, 1);
  h.host->PostLateUpdate();
  QCoreApplication::processEvents();
  EXPECT_EQ(h.control->LateUpdates, 2);
}

// The ink of one column of an image: whether any pixel differs from the background.
std::vector<bool> ColumnInk(const QImage& image, int x, QRgb background) {
  std::vector<bool> ink;
  for (int y = 0; y < image.height(); ++y) ink.push_back(image.pixel(x, y) != background);
  return ink;
}

TEST(QtCanvas, TextSitsOnAnExactGridAndTheBrushFillsItsCells) {
  for (const int extra : {0, 3}) {
    SCOPED_TRACE(extra);
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    dhe::TKFontDesc font;
    font.Color = dhe::RGBColor(0, 0, 0);
    dhe::TKFontMetrics metrics;
    {
      QPainter painter(&image);
      dhe::TQtCanvas canvas(painter, image.rect());
      canvas.SetFont(font);
      canvas.SetCharExtra(extra);
      canvas.SetBrushStyle(dhe::bsClear);
      canvas.TextOut(4, 2, "MWM");
      canvas.SetBrushStyle(dhe::bsSolid);
      canvas.SetBrushColor(dhe::RGBColor(0, 0, 255));
      canvas.TextOut(4, 20, "M");
      metrics = canvas.FontMetrics();
    }
    EXPECT_EQ(metrics.AveCharWidth, dhe::Screen().MeasureFont(font).AveCharWidth);
    const int step = metrics.AveCharWidth + extra;
    ASSERT_GT(metrics.AveCharWidth, 0);
    const QImage top = image.copy(0, 0, image.width(), 20);
    for (int x = 0; x < step; ++x)
      EXPECT_EQ(ColumnInk(top, 4 + x, qRgb(255, 255, 255)), ColumnInk(top, 4 + 2 * step + x, qRgb(255, 255, 255)))
          << "column " << x << " of the first and the third cell";
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(image.pixel(4, 20), blue);
    EXPECT_EQ(image.pixel(4 + step - 1, 20 + metrics.Height - 1), blue);
    EXPECT_NE(image.pixel(4 + step, 20), blue);
    EXPECT_NE(image.pixel(4, 20 + metrics.Height), blue);
  }
}

// Code points draw as the same characters do through Latin-1, and one beyond the Basic
// Multilingual Plane (two QChars) still takes one cell.
TEST(QtCanvas, CodePointsKeepTheGrid) {
  dhe::TKFontDesc font;
  font.Color = dhe::RGBColor(0, 0, 0);
  const dhe::TKFontMetrics metrics = dhe::Screen().MeasureFont(font);
  const int h = metrics.Height, step = metrics.AveCharWidth;
  ASSERT_GT(h, 0);
  // Rows two lines apart, so that no glyph (of a taller fallback font, say) reaches into the
  // band of another row.
  QImage image(8 * step, 7 * h, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    dhe::TQtCanvas canvas(painter, image.rect());
    canvas.SetFont(font);
    canvas.SetBrushStyle(dhe::bsClear);
    canvas.TextOut(0, 0, std::string("M\xE9W"));
    canvas.TextOut(0, 2 * h, std::u32string(U"M\u00E9W"));
    canvas.SetBrushStyle(dhe::bsSolid);
    canvas.SetBrushColor(dhe::RGBColor(0, 0, 255));
    canvas.TextOut(step, 6 * h, std::u32string(U"\U0001F600\u20AC"));
  }
  EXPECT_EQ(image.copy(0, 0, image.width(), 2 * h), image.copy(0, 2 * h, image.width(), 2 * h));
  const QRgb blue = qRgb(0, 0, 255);
  EXPECT_NE(image.pixel(step - 1, 7 * h - 1), blue);
  EXPECT_EQ(image.pixel(step, 7 * h - 1), blue);
  EXPECT_EQ(image.pixel(3 * step - 1, 7 * h - 1), blue);
  EXPECT_NE(image.pixel(3 * step, 7 * h - 1), blue);
}

TEST(QtScreen, FontMetricsFitTheEmHeight) {
  struct Case {
    int size;
    int emHeight;  // 0: any positive height
  };
  const Case cases[] = {{-10, 10}, {-20, 20}, {-33, 33}, {8, 0}, {11, 0}};
  for (const Case& c : cases) {
    dhe::TKFontDesc font;
    font.Size = c.size;
    const dhe::TKFontMetrics m = dhe::Screen().MeasureFont(font);
    SCOPED_TRACE(c.size);
    if (c.emHeight)
      EXPECT_EQ(m.EmHeight, c.emHeight);
    else
      EXPECT_GT(m.EmHeight, c.size);
    EXPECT_GE(m.Height, m.EmHeight);
    EXPECT_GT(m.Ascent, 0);
    EXPECT_LT(m.Ascent, m.Height);
    EXPECT_GT(m.AveCharWidth, 0);
    EXPECT_LT(m.AveCharWidth, m.Height);
  }
}

TEST(QtScreen, AMissingFaceOfFixedPitchFallsBackToAFixedPitchOne) {
  // A system without the named face must still give cells of one width, or the columns go ragged.
  for (const char* name : {"Courier New", "No Such Face 7f3a", "Liberation Serif"}) {
    dhe::TKFontDesc desc;
    desc.Name = name;
    const QFont font = dhe::MakeQFont(desc);
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << name;
    const QFontMetrics metrics(font);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("MMMM")))
        << name;
  }
}

TEST(QtScreen, SystemColoursComeFromThePalette) {
  const QPalette palette = QApplication::palette();
  EXPECT_EQ(dhe::ColorToRGB(dhe::SystemColor(dhe::scWindow)), dhe::ColorValueOf(palette.color(QPalette::Base)));
  EXPECT_EQ(dhe::ColorToRGB(dhe::SystemColor(dhe::scHighlight)), dhe::ColorValueOf(palette.color(QPalette::Highlight)));
  EXPECT_EQ(dhe::ColorToRGB(dhe::RGBColor(1, 2, 3)), dhe::RGBColor(1, 2, 3));
  EXPECT_EQ(dhe::ColorValueOf(QColor(0x12, 0x34, 0x56)), 0x563412u);
}

}  // namespace
