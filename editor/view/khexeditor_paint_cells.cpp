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
  // The inactive caret's fixed colours must still set its cell apart from what lies around it.
  const auto caretCell = [&](int index, TKColor around) { return LineOn(colors.Color(index), around); };
  if (selPainted && selected && caret) {
    const TKColor around = SelectionBackground(focusedArea, background);
    return Readable({colors.Color(ciInactiveCaretSelText), caretCell(ciInactiveCaretSelBkGnd, around),
                     colors.Color(ciLinesHighLight)});
  }
  if (selPainted && selected && focusedArea)
    return Readable({colors.Color(ciSelTextFocused), colors.Color(ciSelBkGndFocused), colors.Color(ciLinesHighLight)});
  if (selPainted && selected)
    return Readable({colors.Color(ciSelText), SelectionBackground(false, background), colors.Color(ciLinesHighLight)});
  if (caret)
    return Readable(
        {colors.Color(ciInactiveCaretText), caretCell(ciInactiveCaretBkGnd, background), colors.Color(ciHorzLines)});
  if (!printing || showUnselected || selected) return Readable({normalText, background, colors.Color(ciHorzLines)});
  // Printing the selection only: a byte outside it shows no glyph.
  return {background, background, colors.Color(ciHorzLines)};
}

TKCellColors TKHexEditorPaintContext::Readable(const TKCellColors& cell) const {
  if (!contrast) return cell;
  const TKColorPair text = readable.Get(cell.Text, cell.Background, kTextContrast, kGlyphMargin);
  return {text.Fore, text.Back, LineOn(cell.Line, text.Back)};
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
  return Tinted(plain, tint);
}

TKColor TKHexEditorPaintContext::Tinted(TKColor plain, TKColor tint) {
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
