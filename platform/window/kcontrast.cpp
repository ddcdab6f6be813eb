#include "platform/window/kcontrast.h"

#include <algorithm>
#include <cmath>

#include "platform/window/kscreen.h"

namespace dhe {

namespace {

constexpr TKColor kBlack = 0x000000, kWhite = 0xFFFFFF;

// The linear light of each 8-bit sRGB channel value.
const std::array<double, 256>& LinearChannels() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      t[std::size_t(v)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

double LuminanceOfRGB(TKColor rgb) {
  const std::array<double, 256>& lin = LinearChannels();
  return 0.2126 * lin[rgb & 0xFF] + 0.7152 * lin[(rgb >> 8) & 0xFF] + 0.0722 * lin[(rgb >> 16) & 0xFF];
}

double RatioOfLuminances(double a, double b) { return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05); }

TKColor Mix(TKColor from, TKColor to, double t) {
  TKColor mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double a = double((from >> shift) & 0xFF), b = double((to >> shift) & 0xFF);
    mixed |= TKColor(std::lround(a + (b - a) * t)) << shift;
  }
  return mixed;
}

// The colour the least of 255 steps from `from` towards `end` that has `ratio` against `other`;
// `end` itself must have it. Past the first step that has it every later one has it too: the
// luminance moves one way only, and a start on the far side of `other` begins below the ratio.
TKColor Toward(TKColor from, TKColor end, TKColor other, double ratio) {
  const double lo = LuminanceOfRGB(other);
  int fails = 0, passes = 255;
  while (passes - fails > 1) {
    const int k = (fails + passes) / 2;
    (RatioOfLuminances(LuminanceOfRGB(Mix(from, end, k / 255.0)), lo) >= ratio ? passes : fails) = k;
  }
  return passes == 255 ? end : Mix(from, end, passes / 255.0);
}

TKColor Opposite(TKColor end) { return end == kWhite ? kBlack : kWhite; }

// The end of black and white with more contrast against a colour.
TKColor FartherEnd(TKColor rgb) {
  const double l = LuminanceOfRGB(rgb);
  return RatioOfLuminances(1, l) >= RatioOfLuminances(0, l) ? kWhite : kBlack;
}

}  // namespace

double RelativeLuminance(TKColor color) { return LuminanceOfRGB(ColorToRGB(color)); }

double ContrastRatio(TKColor a, TKColor b) { return RatioOfLuminances(RelativeLuminance(a), RelativeLuminance(b)); }

TKColor MixColor(TKColor color, TKColor target, double t) {
  return Mix(ColorToRGB(color) & 0xFFFFFF, ColorToRGB(target) & 0xFFFFFF, t);
}

TKColorPair ReadablePair(TKColor fore, TKColor back, double ratio) {
  const TKColor f = ColorToRGB(fore) & 0xFFFFFF, b = ColorToRGB(back) & 0xFFFFFF;
  const double lf = LuminanceOfRGB(f), lb = LuminanceOfRGB(b);
  if (RatioOfLuminances(lf, lb) >= ratio) return {fore, back};
  const TKColor natural = lf > lb ? kWhite : lf < lb ? kBlack : FartherEnd(b);
  for (const TKColor end : {natural, Opposite(natural)})
    if (RatioOfLuminances(LuminanceOfRGB(end), lb) >= ratio) return {Toward(f, end, b, ratio), back};
  const TKColor end = FartherEnd(b);
  return {end, Toward(b, Opposite(end), end, ratio)};
}

TKColorPair TKReadablePairs::Get(TKColor fore, TKColor back, double ratio, double margin) {
  for (const Entry& e : entries_)
    if (e.Ratio == ratio && e.Margin == margin && e.Fore == fore && e.Back == back) return e.Pair;
  Entry& e = entries_[next_];
  next_ = (next_ + 1) % entries_.size();
  double want = ratio;
  if (margin > 0) {
    const double l = RelativeLuminance(back);
    want = std::max(ratio, std::min(ratio + margin, std::max(RatioOfLuminances(1, l), RatioOfLuminances(0, l))));
  }
  e = {fore, back, ratio, margin, ReadablePair(fore, back, want)};
  return e.Pair;
}

}  // namespace dhe
