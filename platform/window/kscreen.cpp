/*
 * Gives fonts and system colours their values through one replaceable current screen, with a
 * headless screen of fixed numbers as the default. ColorToRGB asks the current screen, while a
 * control without a window measures by a separate headless one.
 */
#include "platform/window/kscreen.h"

#include <cmath>
#include <utility>

namespace dhe {

namespace {

// Made on first use, so it is ready even when called during static initialization. The reference
// lets SetScreen replace the screen in place.
std::unique_ptr<TKScreen>& CurrentScreen() {
  static std::unique_ptr<TKScreen> screen = std::make_unique<THeadlessScreen>();
  return screen;
}

}  // namespace

TKFontMetrics THeadlessScreen::MeasureFont(const TKFontDesc& font) const {
  // A fixed-pitch face at 96 dots per inch: cells 0.6 em wide and 1.133 em high.
  const double pixels = font.Size >= 0 ? font.Size * 96.0 / 72.0 : -double(font.Size);
  // Each measure is rounded on its own from the unrounded pixel size. Size 10 is 13.33 pixels:
  // width 8, height 15, ascent 12, em 13. Size -16 means 16 pixels: 10, 18, 14 and 16.
  TKFontMetrics m;
  m.AveCharWidth = int(std::lround(pixels * 0.6));
  m.Height = int(std::lround(pixels * 1.133));
  m.Ascent = int(std::lround(pixels * 0.906));
  m.EmHeight = int(std::lround(pixels));
  return m;
}

TKColor THeadlessScreen::SystemColorValue(int index) const {
  static const TKColor table[] = {
      RGBColor(0xC8, 0xC8, 0xC8), RGBColor(0x00, 0x00, 0x00), RGBColor(0x99, 0xB4, 0xD1),
      RGBColor(0xBF, 0xCD, 0xDB), RGBColor(0xF0, 0xF0, 0xF0), RGBColor(0xFF, 0xFF, 0xFF),
      RGBColor(0x64, 0x64, 0x64), RGBColor(0x00, 0x00, 0x00), RGBColor(0x00, 0x00, 0x00),
      RGBColor(0x00, 0x00, 0x00), RGBColor(0xB4, 0xB4, 0xB4), RGBColor(0xF4, 0xF7, 0xFC),
      RGBColor(0xAB, 0xAB, 0xAB), RGBColor(0x00, 0x78, 0xD7), RGBColor(0xFF, 0xFF, 0xFF),
      RGBColor(0xF0, 0xF0, 0xF0), RGBColor(0xA0, 0xA0, 0xA0), RGBColor(0x6D, 0x6D, 0x6D),
      RGBColor(0x00, 0x00, 0x00), RGBColor(0x00, 0x00, 0x00), RGBColor(0xFF, 0xFF, 0xFF),
  };
  // An index outside the table gives 0, which is black.
  if (index < 0 || index >= int(sizeof(table) / sizeof(table[0]))) return 0;
  return table[index];
}

// Kept apart from the current screen, so SetScreen never changes what a detached control measures.
const TKScreen& DetachedScreen() {
  static const THeadlessScreen screen;
  return screen;
}

const TKScreen& Screen() { return *CurrentScreen(); }

// The caller receives the previous screen and owns it; references taken from Screen() before last
// only as long as that object. Null puts a headless screen back, so Screen() can always
// dereference.
std::unique_ptr<TKScreen> SetScreen(std::unique_ptr<TKScreen> screen) {
  if (!screen) screen = std::make_unique<THeadlessScreen>();
  return std::exchange(CurrentScreen(), std::move(screen));
}

TKColor ColorToRGB(TKColor color) {
  // The low byte of a system colour is its index; other colours come back unchanged.
  if (IsSystemColor(color)) return Screen().SystemColorValue(int(color & 0xFFu));
  return color;
}

}  // namespace dhe
