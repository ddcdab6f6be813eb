// The 20 colours of the hex editor and the schemes that turn them into drawn colours.
#pragma once

#include <array>
#include <optional>

#include "platform/window/kcustomcolors.h"

namespace dhe {

enum TKHexEditorColorIndex : int {
  ciAddressText, ciAddressBkGnd, ciBkGnd, ciDigitTextEven, ciDigitTextOdd, ciDigitBkGnd, ciHorzLines,
  ciInactiveCaretBkGnd, ciInactiveCaretSelBkGnd, ciInactiveCaretSelText, ciInactiveCaretText,
  ciLinesHighLight, ciSelBkGnd, ciSelBkGndFocused, ciSelText, ciSelTextFocused, ciSeparators,
  ciTextText, ciTextBkgnd, ciVertLines, ciHexEditorColorsMax = ciVertLines,
};

enum TKHexEditorColorScheme { ecsNormal, ecsGrayed, ecsBright, ecsGrayScale };

// Lightness raised halfway towards white, hue kept.
TKColor BrightColor(TKColor color);
// (21 r + 72 g + 7 b) div 100 in all three channels.
TKColor GrayScaleColor(TKColor color);

class TKHexEditorColors : public TKCustomColors {
 public:
  TKHexEditorColors();

  TKColorSpec ColorSpec(int index) const override;
  int MaxIndex() const override { return ciHexEditorColorsMax; }
  TKColor Color(int index) const override;

  TKHexEditorColorScheme ColorScheme() const { return scheme_; }
  void SetColorScheme(TKHexEditorColorScheme value) { scheme_ = value; }
  bool SingleBkGnd() const { return singleBkGnd_; }
  void SetSingleBkGnd(bool value) { singleBkGnd_ = value; }
  // On a dark or high-contrast screen the bright look mixes each colour halfway towards the
  // window's background instead of lightening it towards white, which would light up a dark one.
  bool ContrastDemanded() const { return contrastDemanded_; }
  void SetContrastDemanded(bool value) { contrastDemanded_ = value; }
  // The system colours changed: every cached bright colour is stale.
  void ClearBrightColors();

 protected:
  void ColorChanged(int index) override;

 private:
  TKColor Bright(int index) const;

  TKHexEditorColorScheme scheme_ = ecsNormal;
  bool singleBkGnd_ = false;
  bool contrastDemanded_ = false;
  mutable std::array<std::optional<TKColor>, ciHexEditorColorsMax + 1> bright_;
};

}  // namespace dhe
