/*
 * Text is laid out on a grid of equal cells. Both TextOut overloads turn their characters into one
 * QChar per cell for DrawCells, except text that needs surrogate pairs, which is drawn character
 * by character. SetFont prepares the font, its raw glyphs and its metrics together; drawing
 * combines them with the brush, font colour and extra spacing, which persist from call to call and
 * so must be set beforehand.
 */
#include "platform/qt/qtcanvas.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>

#include "platform/qt/qtscreen.h"

namespace dhe {

// The right and bottom edges of clip_ are exclusive, unlike QRect::right(): left 10 and width 5
// give 15, not 14. A default font is set at once so that metrics exist before the first SetFont.
TQtCanvas::TQtCanvas(QPainter& painter, const QRect& clip)
    : painter_(painter), clip_{clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height()} {
  SetFont(TKFontDesc{});
}

void TQtCanvas::SetClipRect(const TKRect& rect) {
  clip_ = rect;
  painter_.setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
}

void TQtCanvas::FillRect(const TKRect& rect) {
  if (brushStyle_ != bsSolid || rect.Width() <= 0 || rect.Height() <= 0) return;
  painter_.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), QColorOf(brushColor_));
}

// This also replaces the font colour, so a SetFontColor that should differ must come after it.
void TQtCanvas::SetFont(const TKFontDesc& font) {
  font_ = MakeQFont(font);
  rawFont_ = QRawFont::fromFont(font_);
  metrics_ = MeasureQFont(font_);
  fontColor_ = font.Color;
}

void TQtCanvas::TextOut(int x, int y, const std::string& text) {
  if (text.empty()) return;
  QString chars(qsizetype(text.size()), Qt::Uninitialized);
  // The cast to uint8_t comes first: where char is signed, byte E9 would otherwise widen to
  // U+FFE9.
  for (std::size_t i = 0; i < text.size(); ++i) chars[qsizetype(i)] = QChar(char16_t(std::uint8_t(text[i])));
  DrawCells(x, y, chars);
}

void TQtCanvas::TextOut(int x, int y, const std::u32string& text) {
  if (text.empty()) return;
  if (std::all_of(text.begin(), text.end(), [](char32_t ch) { return ch <= 0xFFFF; })) {
    QString chars(qsizetype(text.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < text.size(); ++i) chars[qsizetype(i)] = QChar(char16_t(text[i]));
    DrawCells(x, y, chars);
    return;
  }
  // A character beyond the Basic Multilingual Plane takes two QChars, so no one QChar stands for
  // a cell: each character is drawn on its own, with the fonts Qt falls back to.
  const int step = metrics_.AveCharWidth + charExtra_;
  if (brushStyle_ == bsSolid)
    painter_.fillRect(QRect(x, y, step * int(text.size()), metrics_.Height), QColorOf(brushColor_));
  painter_.save();
  painter_.setPen(QColorOf(fontColor_));
  painter_.setFont(font_);
  for (std::size_t i = 0; i < text.size(); ++i)
    painter_.drawText(QPointF(x + qreal(i) * step, y + metrics_.Ascent), QString::fromUcs4(&text[i], 1));
  painter_.restore();
}

void TQtCanvas::DrawCells(int x, int y, const QString& chars) {
  const int step = metrics_.AveCharWidth + charExtra_;
  // The background of the whole run goes down before its glyphs, so a glyph that overhangs its
  // cell is not cut off by the next cell's background.
  if (brushStyle_ == bsSolid)
    painter_.fillRect(QRect(x, y, step * int(chars.size()), metrics_.Height), QColorOf(brushColor_));

  painter_.save();
  painter_.setPen(QColorOf(fontColor_));
  painter_.setFont(font_);
  const qreal baseline = y + metrics_.Ascent;
  // An invalid raw font yields an empty list, which fails the size test below and sends the text
  // through drawText.
  QList<quint32> glyphs = rawFont_.isValid() ? rawFont_.glyphIndexesForString(chars) : QList<quint32>();
  if (glyphs.size() == chars.size()) {
    // One glyph run with a position per cell; characters the font lacks fall back to drawText.
    QList<quint32> runGlyphs;
    QList<QPointF> positions;
    runGlyphs.reserve(glyphs.size());
    positions.reserve(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      const qreal left = x + qreal(i) * step;
      // Glyph index 0 means the font lacks the character; a missing space needs no ink.
      if (glyphs[i] != 0) {
        runGlyphs.push_back(glyphs[i]);
        positions.push_back(QPointF(left, baseline));
      } else if (chars[i] != QChar(u' ')) {
        painter_.drawText(QPointF(left, baseline), QString(chars[i]));
      }
    }
    if (!runGlyphs.isEmpty()) {
      QGlyphRun run;
      run.setRawFont(rawFont_);
      run.setGlyphIndexes(runGlyphs);
      run.setPositions(positions);
      run.setUnderline(font_.underline());
      run.setStrikeOut(font_.strikeOut());
      painter_.drawGlyphRun(QPointF(0, 0), run);
    }
  } else {
    for (qsizetype i = 0; i < chars.size(); ++i)
      painter_.drawText(QPointF(x + qreal(i) * step, baseline), QString(chars[i]));
  }
  painter_.restore();
}

}  // namespace dhe
