// The drawing steps every area painter shares: a filled rectangle, the colours of a cell, a cell.
#include "editor/view/khexeditor_paint.h"

#include "platform/window/kscreen.h"

namespace dhe {

void TKHexEditorPaintContext::Fill(TKColor color, std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom) const {
  canvas.SetBrushColor(color);
  canvas.SetBrushStyle(bsSolid);
  canvas.FillRect({left, top, right, bottom});
}

TKCellColors TKHexEditorPaintContext::CellColors(bool selected, bool caret, bool focusedArea, TKColor normalText,
                                                 TKColor background) const {
  if (selPainted && selected && caret)
    return {colors.Color(ciInactiveCaretSelText), colors.Color(ciInactiveCaretSelBkGnd), colors.Color(ciLinesHighLight)};
  if (selPainted && selected && focusedArea)
    return {colors.Color(ciSelTextFocused), colors.Color(ciSelBkGndFocused), colors.Color(ciLinesHighLight)};
  if (selPainted && selected) return {colors.Color(ciSelText), colors.Color(ciSelBkGnd), colors.Color(ciLinesHighLight)};
  if (caret) return {colors.Color(ciInactiveCaretText), colors.Color(ciInactiveCaretBkGnd), colors.Color(ciHorzLines)};
  if (!printing || showUnselected || selected) return {normalText, background, colors.Color(ciHorzLines)};
  // Printing the selection only: a byte outside it shows no glyph.
  return {background, background, colors.Color(ciHorzLines)};
}

void TKHexEditorPaintContext::DrawCell(const TKCellColors& c, const TKRect& cell, const char* glyphs,
                                       int count) const {
  Fill(c.Background, cell.Left, cell.Top, cell.Right, cell.Bottom);
  canvas.SetBrushStyle(bsClear);
  canvas.SetFontColor(c.Text);
  for (int i = 0; i < count; ++i)
    canvas.TextOut(cell.Left + i * charWidth, cell.Top + textDY, std::string(1, glyphs[i]));
  if (hLine > 0) Fill(c.Line, cell.Left, cell.Bottom, cell.Right, cell.Bottom + hLine);
}

TKColor TKHexEditorPaintContext::BackgroundOf(std::int64_t idx, TKColor plain) const {
  if (tints.empty() || idx < dataBase || idx >= dataBase + std::int64_t(tints.size())) return plain;
  const TKColor tint = tints[std::size_t(idx - dataBase)];
  if (tint == kNoTint) return plain;
  // Two parts of the tint to three of the background keep the glyphs as readable as on it.
  const TKColor under = ColorToRGB(plain);
  const auto mix = [&](int shift) {
    const int a = int((under >> shift) & 0xFF), b = int((tint >> shift) & 0xFF);
    return std::uint8_t((3 * a + 2 * b) / 5);
  };
  return RGBColor(mix(0), mix(8), mix(16));
}

void TKHexEditorPaintContext::FillSpacing(TKColor background, TKColor lineColor, std::int32_t left,
                                          std::int32_t right, const TKPaintedLine& line) const {
  Fill(background, left, line.Top, right, line.Bottom);
  if (hLine > 0) Fill(lineColor, left, line.Bottom, right, line.Bottom + hLine);
}

}  // namespace dhe
