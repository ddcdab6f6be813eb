// Helpers for the view tests: an editor with a window, the window hooks, a screen with chosen
// font metrics, and look-ups into a recorded paint.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headlesshost.h"
#include "platform/headless/recordingcanvas.h"
#include "support/editorfixture.h"

namespace dhe::test {

// The hooks a window calls on its control (mouse, keys, wheel, focus, scroll bars).
inline TKCustomControl& Hooks(TKCustomHexEditor& e) { return e; }

// An editor with a window of the given client size. The window goes before the editor.
struct Windowed {
  explicit Windowed(int width = 400, int height = 300, int bytes = 0) : host(width, height) {
    host.Attach(e);
    if (bytes > 0) Fill(e, Sequence(bytes));
  }
  TestEditor e;
  THeadlessHost host;
};

// A screen whose fonts all measure the same.
class FixedMetricsScreen : public THeadlessScreen {
 public:
  explicit FixedMetricsScreen(TKFontMetrics m) : m_(m) {}
  TKFontMetrics MeasureFont(const TKFontDesc&) const override { return m_; }

 private:
  TKFontMetrics m_;
};

constexpr TKColor kNoFill = 0xFFFFFFFFu;

// The colour of the last fill of exactly this rectangle, or kNoFill.
inline TKColor FillOf(const TRecordingCanvas& c, TKRect r) {
  for (auto it = c.fills.rbegin(); it != c.fills.rend(); ++it)
    if (it->Rect == r) return it->Color;
  return kNoFill;
}

// The text drawn at exactly this point, or null.
inline const TKCanvasText* TextAt(const TRecordingCanvas& c, int x, int y) {
  for (const auto& t : c.texts)
    if (t.X == x && t.Y == y) return &t;
  return nullptr;
}

// Every text drawn at this y with left..right-1, in drawing order, joined.
inline std::string TextsIn(const TRecordingCanvas& c, int y, int left = -100000, int right = 100000) {
  std::string s;
  for (const auto& t : c.texts)
    if (t.Y == y && t.X >= left && t.X < right) s += t.Text;
  return s;
}

}  // namespace dhe::test

namespace dhe {
inline void PrintTo(const TKPoint& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }
inline void PrintTo(const TKHexEditorColumnWidths& w, std::ostream* os) {
  *os << "{address " << w.AddressChars << "+" << w.AddressRightSpacing << ", digits " << w.DigitsLeftSpacing << "+"
      << w.DigitChars << "+" << w.DigitsRightSpacing << ", text " << w.TextLeftSpacing << "+" << w.TextChars
      << ", total " << w.TotalChars << ", lines " << w.Lines << "}";
}
}  // namespace dhe
