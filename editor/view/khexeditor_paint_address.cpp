// The address area of a line: the address text and the spacing right of it.
#include <cstdlib>

#include "editor/view/khexeditor_paint.h"

namespace dhe {

namespace {

std::string Digits(std::uint64_t value, unsigned base, std::int32_t minDigits) {
  std::string s;
  do {
    s.insert(s.begin(), kHexDigitChars[value % base]);
    value /= base;
  } while (value != 0);
  if (std::int32_t(s.size()) < minDigits) s.insert(0, std::size_t(minDigits) - s.size(), '0');
  return s;
}

}  // namespace

std::string FormatAddress(const std::string& prefix, std::int32_t size, TKHexEditorAddressMode mode,
                          std::int64_t value) {
  if (mode == eamDec) {
    std::int64_t modulus = 1;
    for (std::int32_t i = 0; i < size; ++i) modulus *= 10;
    value %= modulus;  // a signed remainder
    const std::string digits = Digits(std::uint64_t(std::llabs(value)), 10, size);
    return prefix + (value < 0 ? "-" : "") + digits;
  }
  if (size < 8) value %= std::int64_t(1) << (4 * size);
  // A negative value shows its 64-bit two's complement.
  return prefix + Digits(std::uint64_t(value), 16, size);
}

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
