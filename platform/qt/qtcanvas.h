// A canvas on a QPainter: the screen of a host widget (and later a printed page).
#pragma once

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QRect>
#include <QString>

#include "platform/window/kcanvas.h"

class QPainter;

namespace dhe {

class TQtCanvas : public Canvas {
 public:
  // The painter must outlive the canvas; clip is the area being painted.
  TQtCanvas(QPainter& painter, const QRect& clip);

  void SetBrushColor(TKColor color) override { brushColor_ = color; }
  void SetBrushStyle(TKBrushStyle style) override { brushStyle_ = style; }
  void FillRect(const TKRect& rect) override;
  void SetFont(const TKFontDesc& font) override;
  void SetFontColor(TKColor color) override { fontColor_ = color; }
  // Each character sits in its own cell, CharWidth + CharExtra wide, so the grid stays exact
  // whatever the glyphs' own advances are.
  void TextOut(int x, int y, const std::string& text) override;
  void TextOut(int x, int y, const std::u32string& text) override;
  void SetCharExtra(int extra) override { charExtra_ = extra; }
  TKRect ClipBox() const override { return clip_; }
  void SetClipRect(const TKRect& rect) override;
  TKFontMetrics FontMetrics() const override { return metrics_; }

 private:
  // Draws one QChar per cell.
  void DrawCells(int x, int y, const QString& chars);

  QPainter& painter_;
  TKRect clip_;
  TKColor brushColor_ = SystemColor(scWindow);
  TKBrushStyle brushStyle_ = bsSolid;
  TKColor fontColor_ = SystemColor(scWindowText);
  int charExtra_ = 0;
  QFont font_;
  QRawFont rawFont_;
  TKFontMetrics metrics_;
};

}  // namespace dhe
