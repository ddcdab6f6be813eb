// Contrast between colours as WCAG 2 measures it, and the least change that makes a glyph
// readable on its background. A system colour is resolved through the screen first.
#pragma once

#include <array>

#include "platform/window/ktypes.h"

namespace dhe {

// Glyphs against their background, and lines and other marks against theirs.
constexpr double kTextContrast = 4.5;
constexpr double kLineContrast = 3.0;

// 0 for black to 1 for white.
double RelativeLuminance(TKColor color);
// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 for equal luminance up to 21.
double ContrastRatio(TKColor a, TKColor b);
// Each channel t of the way from color to target (0 <= t <= 1), rounded.
TKColor MixColor(TKColor color, TKColor target, double t);

struct TKColorPair {
  TKColor Fore;
  TKColor Back;
  friend bool operator==(const TKColorPair&, const TKColorPair&) = default;
};

// The pair with at least `ratio` of contrast, changed as little as that takes. A pair that has
// it comes back as given. Otherwise the glyph moves towards white when it is the lighter of the
// two (black when the darker) by mixing, which keeps its hue, as far as the ratio needs. When
// even that end falls short it moves the other way, through the background's luminance, when
// that end reaches the ratio: so a background is never touched up to a ratio of 4.58, which
// black or white reach on any background. Beyond it the glyph goes to the end with more contrast
// and the background moves away from it as far as needed.
TKColorPair ReadablePair(TKColor fore, TKColor back, double ratio);

// The readable pairs of one paint, remembered: a screen meets the same few pairs again and again.
class TKReadablePairs {
 public:
  // ReadablePair with up to `margin` more than `ratio`, as far as the glyph alone can take it:
  // the margin never moves a background.
  TKColorPair Get(TKColor fore, TKColor back, double ratio, double margin = 0);

 private:
  struct Entry {
    TKColor Fore = 0;
    TKColor Back = 0;
    double Ratio = 0;  // 0: the entry is empty
    double Margin = 0;
    TKColorPair Pair{};
  };
  std::array<Entry, 8> entries_{};
  std::size_t next_ = 0;
};

}  // namespace dhe
