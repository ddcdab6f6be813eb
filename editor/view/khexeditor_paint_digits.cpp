// The digits area of a line: two digits per byte, the gaps between groups, the spacing either side.
#include "editor/view/khexeditor_paint.h"

namespace dhe {

namespace {

// Whether digit d of the byte at idx lies in the selection. Within one byte the digits between
// the two ends are selected; across bytes the lower end's byte from its digit on and the higher
// end's byte before its digit.
bool DigitSelected(const TKHexEditorPaintContext& c, std::int64_t idx, std::int32_t d) {
  const TKHexEditorSelection& lo = c.lower;
  const TKHexEditorSelection& hi = c.higher;
  if (lo.Index == hi.Index) return (lo.Digit <= d && d < hi.Digit) || (hi.Digit <= d && d < lo.Digit);
  return (lo.Index == idx && lo.Digit <= d) || (hi.Index == idx && hi.Digit > d);
}

// Byte i of the line, in the cell from cellLeft two characters wide. A byte at an end of the
// selection is drawn digit by digit, since the selection may end between its digits.
void PaintByte(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t i, std::int32_t cellLeft,
               TKColor background) {
  const std::int64_t idx = line.Start + i;
  const std::int32_t cw = c.charWidth;
  char text[2] = {' ', ' '};  // the append position
  if (idx < c.dataSize) {
    const std::uint8_t b = c.data[idx - c.dataBase];
    text[0] = kHexDigitChars[b >> 4];
    text[1] = kHexDigitChars[b & 15];
  }
  const std::int32_t grouping = c.layout.Grid().DigitGrouping;
  const TKColor normal = c.colors.Color((i / grouping) % 2 == 0 ? ciDigitTextEven : ciDigitTextOdd);
  const bool focused = c.FocusedIn(eaDigits);
  if (idx == c.lower.Index || idx == c.higher.Index) {
    for (std::int32_t d = 0; d < 2; ++d) {
      const bool caret = c.inactiveCaret && c.selEnd.Index == idx && c.selEnd.Digit == d;
      const TKRect cell{cellLeft + d * cw, line.Top, cellLeft + (d + 1) * cw, line.Bottom};
      c.DrawCell(c.CellColors(DigitSelected(c, idx, d), caret, focused, normal, background), cell, text + d, 1);
    }
  } else {
    const bool selected = c.lower.Index <= idx && idx < c.higher.Index;
    const TKRect cell{cellLeft, line.Top, cellLeft + 2 * cw, line.Bottom};
    c.DrawCell(c.CellColors(selected, false, focused, normal, background), cell, text, 2);
  }
}

// The gap after byte idx, from x one character wide, with the vertical line in its middle.
void PaintGroupGap(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int64_t idx, std::int32_t x,
                   TKColor background) {
  const std::int32_t cw = c.charWidth, half = cw / 2;
  c.Fill(background, x, line.Top, x + cw, line.Bottom);
  // After the append position the line under the gap stops halfway.
  if (c.hLine > 0)
    c.Fill(c.LineOn(c.colors.Color(ciHorzLines), background), x, line.Bottom, x + (idx == c.dataSize ? half : cw),
           line.Bottom + c.hLine);
  if (c.vLine > 0)
    c.Fill(c.LineOn(c.colors.Color(ciVertLines), background), x + half, line.Top, x + half + c.vLine, line.Bottom);
}

}  // namespace

std::int32_t PaintDigitsArea(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x) {
  const TKHexEditorColumnWidths& w = c.layout.Widths();
  const std::int32_t cw = c.charWidth, ls = c.LineSize();
  const TKColor background = c.colors.Color(ciDigitBkGnd);
  if (w.DigitsLeftSpacing > 0) {
    const std::int32_t end = x + w.DigitsLeftSpacing * cw;
    c.FillSpacing(background, c.LineOn(c.colors.Color(ciHorzLines), background), x + c.sepLine, end, line);
    x = end;
  }
  for (std::int32_t i = 0; i < ls; ++i) {
    const std::int64_t idx = line.Start + i;
    const bool groupEnd = c.layout.GroupEnd(i);
    const std::int32_t cellLeft = x;
    x += 2 * cw;
    if (idx > c.dataSize) {
      // Beyond the append position: background only, down over the horizontal line.
      if (groupEnd) x += cw;
      c.Fill(background, cellLeft, line.Top, x, line.Bottom + c.hLine);
      continue;
    }
    PaintByte(c, line, i, cellLeft, c.BackgroundOf(idx, background));
    if (groupEnd) {
      PaintGroupGap(c, line, idx, x, background);
      x += cw;
    }
  }
  if (w.DigitsRightSpacing > 0) {
    const std::int32_t end = x + w.DigitsRightSpacing * cw;
    // The line under the spacing runs only where the line's last byte exists.
    const TKColor under =
        line.Start + ls - 1 < c.dataSize ? c.LineOn(c.colors.Color(ciHorzLines), background) : background;
    c.FillSpacing(background, under, x, end - c.sepLine, line);
    x = end;
  }
  return x;
}

}  // namespace dhe
