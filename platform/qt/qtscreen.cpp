#include "platform/qt/qtscreen.h"

#include <QColor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>

#include "platform/qt/qthighcontrast.h"
#include "platform/window/kcontrast.h"

namespace dhe {

namespace {

// The system's fixed-pitch face, or where the system names one it does not have (Wine names
// "Courier New" and has none), the first installed face of fixed pitch.
QString FixedPitchFamily() {
  QString system = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  // QFontInfo describes the face Qt really matched, not the one asked for, so a name without an
  // installed face is caught here.
  if (QFontInfo(QFont(system)).fixedPitch()) return system;
  // Bitmap faces are passed over, since they come only in certain sizes.
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family) && QFontDatabase::isSmoothlyScalable(family)) return family;
  return system;
}

}  // namespace

QFont MakeQFont(const TKFontDesc& desc) {
  QFont font(QString::fromStdString(desc.Name));
  // Size 10 gives 10 points and -16 gives 16 pixels; 0 leaves Qt's default size, as both setters
  // need a value above zero.
  if (desc.Size > 0)
    font.setPointSize(desc.Size);
  else if (desc.Size < 0)
    font.setPixelSize(-desc.Size);
  font.setBold(desc.Style & fsBold);
  font.setItalic(desc.Style & fsItalic);
  font.setUnderline(desc.Style & fsUnderline);
  font.setStrikeOut(desc.Style & fsStrikeOut);
  if (desc.Pitch == fpFixed) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    // Where the named face is missing, the system's own fixed-pitch face stands in: a system may
    // otherwise fall back to a proportional face, and the columns would go ragged.
    if (!QFontInfo(font).fixedPitch()) font.setFamily(FixedPitchFamily());
  }
  // Without kerning a character's advance does not shift with the pair it stands in.
  font.setKerning(false);
  return font;
}

TKFontMetrics MeasureQFont(const QFont& font) {
  const QFontMetrics fm(font);
  TKFontMetrics m;
  // A font may resolve to a fixed-pitch face without having asked for one, so both the request and
  // the result count.
  const bool fixed = font.fixedPitch() || QFontInfo(font).fixedPitch();
  m.AveCharWidth = fixed ? fm.horizontalAdvance(QLatin1Char('0')) : fm.averageCharWidth();
  m.Ascent = fm.ascent();
  m.Height = fm.ascent() + fm.descent();
  // Taken from the matched font, since pixelSize() of a QFont set in points is -1.
  m.EmHeight = QFontInfo(font).pixelSize();
  return m;
}

TKColor ColorValueOf(const QColor& color) {
  return RGBColor(std::uint8_t(color.red()), std::uint8_t(color.green()), std::uint8_t(color.blue()));
}

QColor QColorOf(TKColor value) {
  const TKColor rgb = ColorToRGB(value);
  // Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

bool PaletteDemandsContrast(const QPalette& palette) {
  const auto c = [&palette](QPalette::ColorRole role) { return ColorValueOf(palette.color(QPalette::Active, role)); };
  const TKColor text = c(QPalette::Text), base = c(QPalette::Base);
  if (RelativeLuminance(text) > RelativeLuminance(base)) return true;
  // Black on white is 21:1 and passes the first half, so with such a palette the highlight pair
  // decides.
  return ContrastRatio(text, base) >= 15 && ContrastRatio(c(QPalette::HighlightedText), c(QPalette::Highlight)) >= 7;
}

TKFontMetrics TQtScreen::MeasureFont(const TKFontDesc& font) const { return MeasureQFont(MakeQFont(font)); }

TKColor TQtScreen::SystemColorValue(int index) const {
  const QPalette palette = QGuiApplication::palette();
  const auto c = [&palette](QPalette::ColorRole role) { return ColorValueOf(palette.color(QPalette::Active, role)); };
  switch (index) {
    case scScrollBar: return c(QPalette::Button);
    case scBackground: return c(QPalette::Dark);
    case scActiveCaption: return c(QPalette::Highlight);
    case scInactiveCaption: return ColorValueOf(palette.color(QPalette::Inactive, QPalette::Highlight));
    case scMenu: return c(QPalette::Window);
    case scWindow: return c(QPalette::Base);
    case scWindowFrame: return c(QPalette::Shadow);
    case scMenuText: return c(QPalette::WindowText);
    case scWindowText: return c(QPalette::Text);
    case scCaptionText: return c(QPalette::HighlightedText);
    case scActiveBorder:
    case scInactiveBorder: return c(QPalette::Button);
    case scAppWorkSpace: return c(QPalette::Mid);
    case scHighlight: return c(QPalette::Highlight);
    case scHighlightText: return c(QPalette::HighlightedText);
    case scBtnFace: return c(QPalette::Button);
    case scBtnShadow: return c(QPalette::Mid);
    // Dimmed text is a colour group in Qt rather than a role, hence the Disabled group here.
    case scGrayText: return ColorValueOf(palette.color(QPalette::Disabled, QPalette::Text));
    case scBtnText: return c(QPalette::ButtonText);
    case scInactiveCaptionText: return ColorValueOf(palette.color(QPalette::Inactive, QPalette::HighlightedText));
    case scBtnHighlight: return c(QPalette::Light);
    case 21: return c(QPalette::Shadow);       // 3-D dark shadow
    case 22: return c(QPalette::Midlight);     // 3-D light
    case 23: return c(QPalette::ToolTipText);  // info text
    case 24: return c(QPalette::ToolTipBase);  // info background
    case 26: return c(QPalette::Link);         // hot light
    case 27: return c(QPalette::Highlight);    // gradient of the active caption
    case 28: return ColorValueOf(palette.color(QPalette::Inactive, QPalette::Highlight));
    case 29: return c(QPalette::Highlight);    // menu highlight
    case 30: return c(QPalette::Window);       // menu bar
    // An index without a case gives 0, which is black.
    default: return 0;
  }
}

bool TQtScreen::ContrastDemanded() const {
  return SystemHighContrast() || PaletteDemandsContrast(QGuiApplication::palette());
}

}  // namespace dhe
