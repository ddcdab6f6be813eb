// The text area of a line: one mapped character per byte and the spacing left of it.
#include "editor/view/khexeditor_paint.h"

namespace dhe {

std::int32_t PaintTextArea(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x) {
  const TKHexEditorColumnWidths& w = c.layout.Widths();
  const std::int32_t cw = c.charWidth;
  const TKColor background = c.colors.Color(ciTextBkgnd);
  if (w.TextLeftSpacing > 0) {
    const std::int32_t end = x + w.TextLeftSpacing * cw;
    c.FillSpacing(background, c.colors.Color(ciHorzLines), x + c.sepLine, end, line);
    x = end;
  }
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
    c.DrawCell(c.CellColors(selected, caret, focused, normal, background), cell, &glyph, hasByte ? 1 : 0);
  }
  return x;
}

}  // namespace dhe
