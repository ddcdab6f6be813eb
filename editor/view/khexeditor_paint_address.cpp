// The address area of a line: the address text and the spacing right of it.
#include "editor/view/khexeditor_paint.h"

namespace dhe {

std::int32_t PaintAddressArea(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x) {
  const TKHexEditorColumnWidths& w = c.layout.Widths();
  const TKHexEditorColors& colors = c.colors;
  const std::int32_t left = x, right = x + w.AddressChars * c.charWidth;
  // An address shows in selection colours while any byte of its line is selected.
  const bool selected = c.selPainted && c.lower != c.higher && c.lower.Index <= line.Start + c.LineSize() - 1 &&
                        c.higher.Index > line.Start;
  TKCellColors cell{colors.Color(ciAddressText), colors.Color(ciAddressBkGnd), colors.Color(ciHorzLines)};
  if (selected) {
    const bool focused = c.FocusedIn(eaAddress);
    cell = {colors.Color(focused ? ciSelTextFocused : ciSelText),
            c.SelectionBackground(focused, colors.Color(ciAddressBkGnd)), colors.Color(ciLinesHighLight)};
  }
  cell = c.Readable(cell);
  c.Fill(cell.Background, left, line.Top, right, line.Bottom);
  c.canvas.SetFontColor(cell.Text);
  // One string with the canvas's extra spacing keeps the glyphs on the grid.
  c.canvas.TextOut(left, line.Top + c.textDY,
                   FormatAddress(c.addressPrefix, c.addressSize, c.addressMode, line.Start + c.addressOffset));
  if (c.hLine > 0) c.Fill(cell.Line, left, line.Bottom, right, line.Bottom + c.hLine);
  x = right;
  if (w.AddressRightSpacing > 0) {
    const std::int32_t end = x + w.AddressRightSpacing * c.charWidth;
    const TKColor background = colors.Color(ciAddressBkGnd);
    c.FillSpacing(background, c.LineOn(colors.Color(ciHorzLines), background), x, end - c.sepLine, line);
    x = end;
  }
  return x;
}

}  // namespace dhe
