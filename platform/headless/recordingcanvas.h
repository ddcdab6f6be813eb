// A canvas that logs every call, so tests can check exact fills, colours and glyph positions.
#pragma once

#include <string>
#include <vector>

#include "platform/window/kcanvas.h"

namespace dhe {

struct TKCanvasFill {
  TKRect Rect;
  TKColor Color;
};

struct TKCanvasText {
  int X;
  int Y;
  std::string Text;  // as given; for a call with code points, their UTF-8 form
  TKColor FontColor;
  TKColor BrushColor;
  TKBrushStyle BrushStyle;
  int CharExtra;
  std::u32string Chars;  // the characters drawn, whichever way they were given
};

class TRecordingCanvas : public Canvas {
 public:
  TRecordingCanvas(TKRect clip, TKFontMetrics metrics) : clip_(clip), metrics_(metrics) {}

  void SetBrushColor(TKColor color) override { brushColor_ = color; }
  void SetBrushStyle(TKBrushStyle style) override { brushStyle_ = style; }
  void FillRect(const TKRect& rect) override { fills.push_back({rect, brushColor_}); }
  void SetFont(const TKFontDesc& font) override { this->font = font; }
  void SetFontColor(TKColor color) override { fontColor_ = color; }
  void TextOut(int x, int y, const std::string& text) override;
  void TextOut(int x, int y, const std::u32string& text) override;
  void SetCharExtra(int extra) override { charExtra_ = extra; }
  TKRect ClipBox() const override { return clip_; }
  void SetClipRect(const TKRect& rect) override { clip_ = rect; }
  TKFontMetrics FontMetrics() const override { return metrics_; }

  std::vector<TKCanvasFill> fills;
  std::vector<TKCanvasText> texts;
  TKFontDesc font;

 private:
  TKRect clip_;
  TKFontMetrics metrics_;
  TKColor brushColor_ = 0xFFFFFF;
  TKBrushStyle brushStyle_ = bsSolid;
  TKColor fontColor_ = 0;
  int charExtra_ = 0;
};

}  // namespace dhe
