// The screen: text metrics of a font on a screen device and the values of the system colours.
// The Qt backend installs its own; tests run with the headless screen, whose numbers are fixed.
#pragma once

#include <memory>

#include "platform/window/ktypes.h"

namespace dhe {

class TKScreen {
 public:
  virtual ~TKScreen() = default;
  virtual TKFontMetrics MeasureFont(const TKFontDesc& font) const = 0;
  virtual TKColor SystemColorValue(int index) const = 0;  // plain $00BBGGRR value
  // Whether the system's colours are dark or of high contrast: then colours the control derives
  // for itself (fixed defaults, mixtures) must be made readable on the system's.
  virtual bool ContrastDemanded() const { return false; }
};

// Fixed metrics and the classic system colour values, for tests and for a control without a GUI.
class THeadlessScreen : public TKScreen {
 public:
  TKFontMetrics MeasureFont(const TKFontDesc& font) const override;
  TKColor SystemColorValue(int index) const override;
};

// The screen a control without a window measures its fonts on: the headless one's numbers.
const TKScreen& DetachedScreen();

// The process's screen, for the system colour values.
const TKScreen& Screen();
// Installs a screen for the rest of the run (or until replaced); returns the previous one.
std::unique_ptr<TKScreen> SetScreen(std::unique_ptr<TKScreen> screen);

// Resolves a system colour through the screen; plain colours pass unchanged.
TKColor ColorToRGB(TKColor color);

}  // namespace dhe
