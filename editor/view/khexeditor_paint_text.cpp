// The text area of a line: one character per byte in the chosen set, and the spacing left of it.
#include <algorithm>
#include <array>

#include "editor/view/khexeditor_paint.h"
#include "editor/view/kshownglyphs.h"
#include "platform/window/kscreen.h"

namespace dhe {

namespace {

constexpr std::int32_t kMaxLineSize = 128;  // as ClampedSettings bounds it

// A cell that continues the UTF-8 character of a cell to its left (kContinuationGlyph) shows a
// middle dot halfway between its text and background colours: a blank would read as a space and
// a full-colour mark as a character of its own, while a faint dot says only "taken by the
// character before" and keeps the one byte to one cell grid visible.
constexpr char32_t kContinuationMark = U'\u00B7';

TKColor Halfway(TKColor a, TKColor b) {
  const TKColor x = ColorToRGB(a), y = ColorToRGB(b);
  TKColor mixed = 0;
  for (int shift = 0; shift < 24; shift += 8)
    mixed |= ((((x >> shift) & 0xFF) + ((y >> shift) & 0xFF)) / 2) << shift;
  return mixed;
}

// The cells of a set other than Latin-1: all backgrounds first, then the glyphs, so that a glyph
// wider than its cell (a wide character from a fallback font) runs over the cells its
// continuation bytes take instead of being covered by them.
std::int32_t PaintCharsetCells(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x) {
  const std::int32_t cw = c.charWidth;
  const std::int32_t count = std::min(c.LineSize(), kMaxLineSize);
  const TKColor background = c.colors.Color(ciTextBkgnd);
  const bool focused = c.FocusedIn(eaText);
  const TKColor normal = c.colors.Color(ciTextText);
  const std::int64_t end = std::clamp<std::int64_t>(c.dataSize, line.Start, line.Start + count);
  std::array<char32_t, kMaxLineSize> glyphs;
  ShownGlyphs(c.charset, c.charMapping, c.data, c.dataBase, c.dataEnd, line.Start, end, glyphs.data());

  std::array<TKCellColors, kMaxLineSize> colors;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t idx = line.Start + i;
    const std::int32_t left = x + i * cw;
    if (idx > c.dataSize) {
      c.Fill(background, left, line.Top, left + cw, line.Bottom + c.hLine);
      continue;
    }
    const bool selected = c.lower.Index <= idx && idx < c.higher.Index;
    const bool caret = c.inactiveCaret && c.selEnd.Index == idx;
    colors[std::size_t(i)] = c.CellColors(selected, caret, focused, normal, c.BackgroundOf(idx, background));
    c.Fill(colors[std::size_t(i)].Background, left, line.Top, left + cw, line.Bottom);
    if (c.hLine > 0) c.Fill(colors[std::size_t(i)].Line, left, line.Bottom, left + cw, line.Bottom + c.hLine);
  }

  c.canvas.SetBrushStyle(bsClear);
  TKColor markText = clNone, markBackground = clNone, mark = clNone;
  for (std::int64_t idx = line.Start; idx < end; ++idx) {
    const std::size_t i = std::size_t(idx - line.Start);
    const TKCellColors& cell = colors[i];
    const std::int32_t left = x + std::int32_t(i) * cw;
    if (glyphs[i] == kContinuationGlyph) {
      if (cell.Text != markText || cell.Background != markBackground) {
        markText = cell.Text;
        markBackground = cell.Background;
        // A mark, not a glyph: where contrast is demanded it keeps what a line keeps.
        mark = c.LineOn(Halfway(markText, markBackground), markBackground);
      }
      c.canvas.SetFontColor(mark);
      c.canvas.TextOut(left, line.Top + c.textDY, std::u32string(1, kContinuationMark));
    } else {
      c.canvas.SetFontColor(cell.Text);
      c.canvas.TextOut(left, line.Top + c.textDY, std::u32string(1, glyphs[i]));
    }
  }
  return x + count * cw;
}

}  // namespace

std::int32_t PaintTextArea(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x) {
  const TKHexEditorColumnWidths& w = c.layout.Widths();
  const std::int32_t cw = c.charWidth;
  const TKColor background = c.colors.Color(ciTextBkgnd);
  if (w.TextLeftSpacing > 0) {
    const std::int32_t end = x + w.TextLeftSpacing * cw;
    c.FillSpacing(background, c.LineOn(c.colors.Color(ciHorzLines), background), x + c.sepLine, end, line);
    x = end;
  }
  if (c.charset != tcLatin1) return PaintCharsetCells(c, line, x);
  const bool focused = c.FocusedIn(eaText);
  const TKColor normal = c.colors.Color(ciTextText);
  for (std::int32_t i = 0; i < c.LineSize(); ++i) {
    const std::int64_t idx = line.Start + i;
    const TKRect cell{x, line.Top, x + cw, line.Bottom};
    x += cw;
    if (idx > c.dataSize) {
      c.Fill(background, cell.Left, cell.Top, cell.Right, cell.Bottom + c.hLine);
      continue;
    }
    // Selection and caret are whole bytes here; the append position shows its background only.
    const bool selected = c.lower.Index <= idx && idx < c.higher.Index;
    const bool caret = c.inactiveCaret && c.selEnd.Index == idx;
    const bool hasByte = idx < c.dataSize;
    const char glyph = hasByte ? c.charMapping[c.data[idx - c.dataBase]] : ' ';
    c.DrawCell(c.CellColors(selected, caret, focused, normal, c.BackgroundOf(idx, background)), cell, &glyph,
               hasByte ? 1 : 0);
  }
  return x;
}

}  // namespace dhe
