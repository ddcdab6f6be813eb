// The screen as Qt sees it: font metrics from QFontMetrics, system colours from the palette.
#pragma once

#include <QFont>

#include "platform/window/kscreen.h"

class QColor;
class QPalette;

namespace dhe {

// The Qt font of a font description: family, points (or pixels when the size is negative),
// styles, and a typewriter hint for fixed pitch.
QFont MakeQFont(const TKFontDesc& desc);

// Metrics of a Qt font: the average width (the width of '0' for a fixed-pitch font), the height
// (ascent + descent), the ascent and the em height (the pixel size, without internal leading).
TKFontMetrics MeasureQFont(const QFont& font);

// $00BBGGRR of a Qt colour and back.
TKColor ColorValueOf(const QColor& color);
QColor QColorOf(TKColor value);  // system colours are resolved through the screen

// Whether a palette is dark (its text lighter than its base) or of high contrast (text on base
// 15:1 or more, and highlighted text on the highlight 7:1 or more, which the usual light
// palettes stay well below).
bool PaletteDemandsContrast(const QPalette& palette);

class TQtScreen : public TKScreen {
 public:
  TKFontMetrics MeasureFont(const TKFontDesc& font) const override;
  TKColor SystemColorValue(int index) const override;
  // The system's high-contrast setting, or the application's palette as PaletteDemandsContrast
  // reads it.
  bool ContrastDemanded() const override;
};

}  // namespace dhe
