#include "editor/view/khexeditorcolors.h"

#include <algorithm>
#include <cmath>

#include "platform/window/kcontrast.h"
#include "platform/window/kscreen.h"

namespace dhe {

namespace {

struct Spec {
  TKColor color;
  const char* name;
};

const Spec kSpecs[] = {
    {SystemColor(scWindowText), "Address area text"},
    {SystemColor(scWindow), "Address area background"},
    {SystemColor(scWindow), "Editor background"},
    {0x000080, "Digit area even column"},
    {0x0000FF, "Digit area odd column"},
    {SystemColor(scWindow), "Digit area background"},
    {SystemColor(scWindowText), "Horizontal lines"},
    {0x000000, "Inactive caret background"},
    {0x000000, "Selected inactive caret background"},
    {0x00FFFF, "Selected inactive caret text"},
    {0x00FFFF, "Inactive caret text"},
    {SystemColor(scHighlightText), "Lines highlight"},
    {SystemColor(scGrayText), "Selection background"},
    {SystemColor(scHighlight), "Focused selection background"},
    {SystemColor(scHighlightText), "Selection text"},
    {SystemColor(scHighlightText), "Focused selection text"},
    {SystemColor(scWindowText), "Area separating lines"},
    {SystemColor(scWindowText), "Text area text"},
    {SystemColor(scWindow), "Text area background"},
    {SystemColor(scWindowText), "Vertical lines"},
};

bool IsAreaBackground(int index) {
  return index == ciAddressBkGnd || index == ciDigitBkGnd || index == ciTextBkgnd;
}

}  // namespace

TKColor BrightColor(TKColor color) {
  const TKColor rgb = ColorToRGB(color);
  double c[3] = {(rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0};
  const double mx = std::max({c[0], c[1], c[2]});
  const double mn = std::min({c[0], c[1], c[2]});
  const double l = (mx + mn) / 2;
  if (l >= 1) return rgb;
  const double a = (1 - l) / 2;
  if (l == 0) {
    for (double& v : c) v += a;
  } else {
    const double t = l + a - 0.5;
    double lb = l;
    if (l < 0.5) {
      for (double& v : c) v = v * (l + std::min(a, 0.5 - l)) / l;
      lb = 0.5;
    }
    if (t > 0)
      for (double& v : c) v = 1 - (1 - v) * (0.5 - t) / (1 - lb);
  }
  auto channel = [](double v) { return TKColor(std::clamp<long>(std::lround(v * 255), 0, 255)); };
  return channel(c[0]) | (channel(c[1]) << 8) | (channel(c[2]) << 16);
}

TKColor GrayScaleColor(TKColor color) {
  const TKColor rgb = ColorToRGB(color);
  const TKColor gray = (21 * (rgb & 0xFF) + 72 * ((rgb >> 8) & 0xFF) + 7 * ((rgb >> 16) & 0xFF)) / 100;
  return gray | (gray << 8) | (gray << 16);
}

TKHexEditorColors::TKHexEditorColors() { Initialize(); }

TKColorSpec TKHexEditorColors::ColorSpec(int index) const {
  if (index < 0 || index > ciHexEditorColorsMax) return {clNone, ""};
  return {kSpecs[index].color, kSpecs[index].name};
}

TKColor TKHexEditorColors::Bright(int index) const {
  auto& entry = bright_[std::size_t(index)];
  if (!entry) entry = BrightColor(StoredColor(index));
  return *entry;
}

TKColor TKHexEditorColors::Color(int index) const {
  if (index < 0 || index > ciHexEditorColorsMax) return clNone;
  switch (scheme_) {
    case ecsNormal:
      return StoredColor(singleBkGnd_ && IsAreaBackground(index) ? int(ciBkGnd) : index);
    case ecsGrayed:
      switch (index) {
        case ciAddressBkGnd: case ciBkGnd: case ciDigitBkGnd: case ciInactiveCaretBkGnd:
        case ciInactiveCaretSelBkGnd: case ciSelBkGnd: case ciSelBkGndFocused: case ciTextBkgnd:
          return SystemColor(scWindow);
        default:
          return SystemColor(scGrayText);
      }
    case ecsBright: {
      const int shown = singleBkGnd_ && IsAreaBackground(index) ? int(ciBkGnd) : index;
      return contrastDemanded_ ? MixColor(StoredColor(shown), SystemColor(scWindow), 0.5) : Bright(shown);
    }
    case ecsGrayScale:
      return GrayScaleColor(StoredColor(index));
  }
  return StoredColor(index);
}

void TKHexEditorColors::ClearBrightColors() {
  for (auto& entry : bright_) entry.reset();
}

void TKHexEditorColors::ColorChanged(int index) {
  if (index >= 0 && index <= ciHexEditorColorsMax) bright_[std::size_t(index)].reset();
}

}  // namespace dhe
