// The surface the control paints on: the screen, a printed page or a recording for tests.
#pragma once

#include <string>

#include "platform/window/ktypes.h"

namespace dhe {

enum TKBrushStyle { bsSolid, bsClear };

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void SetBrushColor(TKColor color) = 0;
  virtual void SetBrushStyle(TKBrushStyle style) = 0;
  virtual void FillRect(const TKRect& rect) = 0;
  virtual void SetFont(const TKFontDesc& font) = 0;
  virtual void SetFontColor(TKColor color) = 0;
  // Draws the text, each byte a Latin-1 character, with its glyph cells starting at (x, y); a
  // solid brush fills the cells first.
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // The same with one Unicode code point per glyph cell, for characters beyond Latin-1.
  virtual void TextOut(int x, int y, const std::u32string& text) = 0;
  // Extra pixels added after every character of TextOut.
  virtual void SetCharExtra(int extra) = 0;
  virtual TKRect ClipBox() const = 0;
  // Nothing is drawn outside this rectangle from now on.
  virtual void SetClipRect(const TKRect& rect) = 0;
  virtual TKFontMetrics FontMetrics() const = 0;
};

}  // namespace dhe
