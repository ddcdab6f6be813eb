// Painting: the one routine that draws a range of lines on any canvas, and the screen paint.
#include <algorithm>
#include <cstdlib>

#include "editor/khexeditor.h"

namespace dhe {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Collects digits from the lowest up, each put in front. The loop runs at least once so that 0
// gives "0"; minDigits pads with zeros but never cuts.
std::string Digits(std::uint64_t value, unsigned base, std::int32_t minDigits) {
  std::string s;
  do {
    s.insert(s.begin(), kHexDigits[value % base]);
    value /= base;
  } while (value != 0);
  if (std::int32_t(s.size()) < minDigits) s.insert(0, std::size_t(minDigits) - s.size(), '0');
  return s;
}

// The colours of one cell; line is the horizontal rule under it.
struct CellColors {
  TKColor text;
  TKColor background;
  TKColor line;
};

}  // namespace

// Decimal addresses keep their last size digits: with size 4, 12345 shows as 2345 and -5 as -0005,
// the sign standing outside the padding.
std::string FormatAddress(const std::string& prefix, std::int32_t size, TKHexEditorAddressMode mode,
                          std::int64_t value) {
  if (mode == eamDec) {
    std::int64_t modulus = 1;
    for (std::int32_t i = 0; i < size; ++i) modulus *= 10;
    value %= modulus;  // a signed remainder
    const std::string digits = Digits(std::uint64_t(std::llabs(value)), 10, size);
    return prefix + (value < 0 ? "-" : "") + digits;
  }
  // Four bits a digit: size 4 leaves the remainder by 0x10000, so 0x12345 shows as 2345. From size
  // 8 on nothing is cut and a larger value just grows wider.
  if (size < 8) value %= std::int64_t(1) << (4 * size);
  // A negative value shows its 64-bit two's complement.
  return prefix + Digits(std::uint64_t(value), 16, size);
}

bool TKCustomHexEditor::EditorFocused() const { return HandleAllocated() && Host()->FormActive(); }

void TKCustomHexEditor::Paint(Canvas& canvas) {
  canvas.SetFont(font_);
  TKHexEditorPaintParams params;
  params.Canvas = &canvas;
  params.PaintRect = {0, 0, ClientWidth(), ClientHeight()};
  params.FirstLine = topLine_;
  // One row more than fit whole, so a row cut by the lower edge is painted too: a height of 105
  // with rows of 20 gives topLine_ + 5. DrawLines stops at the last existing line.
  params.LastLine = topLine_ + ClientHeight() / lineHeight_;
  params.LeftChar = leftChar_;
  params.CharWidth = charWidth_;
  params.LineHeight = lineHeight_;
  params.CharExtra = charExtra_;
  params.CaretShown = HasState(elCaretCreated);
  // The caret is hidden before its surface is painted over and placed again afterwards. CaretShown
  // also keeps DrawLines from drawing a second, inactive caret.
  if (params.CaretShown) {
    HideCaretNow();
    DrawLines(params);
    PlaceCaret();
  } else {
    DrawLines(params);
  }
}

// Draws each line from left to right with a running x through address, digits and text, then fills
// what lies below and beside the lines. Screen and print share it, so whatever differs hangs on
// the parameters. The colour scheme is switched for the duration and put back at the end.
void TKCustomHexEditor::DrawLines(const TKHexEditorPaintParams& p) {
  Canvas& canvas = *p.Canvas;
  const std::int32_t cw = p.CharWidth, lh = p.LineHeight, ls = lineSize_, dg = digitGrouping_;
  const TKHexEditorColumnWidths w = ColumnWidths();
  TKHexEditorColors& colors = *colors_;

  canvas.SetCharExtra(p.CharExtra);
  // Horizontal scrolling is just a start further left: LeftChar 3 with cells of 8 begins 24 pixels
  // before the edge, and the x steps below need no further correction.
  const std::int32_t x0 = p.PaintRect.Left - p.LeftChar * cw;
  // Centres the glyphs in the row; the height counts whatever its sign.
  const std::int32_t textDY = (lh - std::abs(canvas.FontMetrics().EmHeight)) / 2;
  const std::int32_t half = cw / 2;

  const bool inactiveCaret = !p.Printing && !p.CaretShown && HasDrawStyle(edInactiveCaret);
  const bool selPainted = !p.Printing || p.PaintSelection;
  const bool focused = EditorFocused();
  auto focusedIn = [&](TKHexEditorArea a) { return editArea_ == a && (focused || p.PaintSelection); };

  // Ordered by Index alone. When both ends lie in one byte, lower is simply selStart_ and may have
  // the greater Digit, so the digit test further down tries both orders.
  const TKHexEditorSelection lower = selStart_.Index > selEnd_.Index ? selEnd_ : selStart_;
  const TKHexEditorSelection higher = selStart_.Index > selEnd_.Index ? selStart_ : selEnd_;
  const bool selectionEmpty = lower == higher;

  const bool horzLines = HasDrawStyle(edHorzLines);
  // One 25th of the row but at least a pixel: 1 for a row of 20, 2 for one of 50. It is 0 when the
  // lines are off, which lets each cell fill its whole row.
  const std::int32_t hLine = horzLines ? std::max(1, lh / 25) : 0;
  const std::int32_t vLine = HasDrawStyle(edVertLines) ? std::max(1, cw / 20) : 0;
  const std::int32_t sepLine = HasDrawStyle(edSeparators) ? std::max(1, cw / 20) : 0;

  const TKHexEditorColorScheme oldScheme = colors.ColorScheme();
  if (p.Printing)
    colors.SetColorScheme(p.UseColor ? ecsNormal : ecsGrayScale);
  else if (Enabled() || disabledDrawStyle_ == eddNormal)
    colors.SetColorScheme(ecsNormal);
  else
    colors.SetColorScheme(disabledDrawStyle_ == eddGrayed ? ecsGrayed : ecsBright);
  colors.SetSingleBkGnd(HasDrawStyle(edSingleBkGnd));

  const TKRect clip = p.Printing ? p.PaintRect : canvas.ClipBox();

  auto fill = [&](TKColor color, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    canvas.SetBrushColor(color);
    canvas.SetBrushStyle(bsSolid);
    canvas.FillRect({l, t, r, b});
  };
  // The first match wins, so the order is the priority: caret within the selection, selection in
  // the focused area, other selection, caret alone, plain cell.
  auto cellColors = [&](bool selected, bool caret, bool focusedArea, TKColor normalText, TKColor background) {
    if (selPainted && selected && caret)
      return CellColors{colors.Color(ciInactiveCaretSelText), colors.Color(ciInactiveCaretSelBkGnd),
                        colors.Color(ciLinesHighLight)};
    if (selPainted && selected && focusedArea)
      return CellColors{colors.Color(ciSelTextFocused), colors.Color(ciSelBkGndFocused), colors.Color(ciLinesHighLight)};
    if (selPainted && selected)
      return CellColors{colors.Color(ciSelText), colors.Color(ciSelBkGnd), colors.Color(ciLinesHighLight)};
    if (caret)
      return CellColors{colors.Color(ciInactiveCaretText), colors.Color(ciInactiveCaretBkGnd), colors.Color(ciHorzLines)};
    if (!p.Printing || p.ShowUnselected || selected)
      return CellColors{normalText, background, colors.Color(ciHorzLines)};
    // When only the selection is printed, other cells get text in their background colour: they
    // keep their place but show nothing.
    return CellColors{background, background, colors.Color(ciHorzLines)};
  };
  // Fills a cell, then draws its glyphs one per cell with a clear brush.
  auto drawCell = [&](const CellColors& c, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                      const char* glyphs, int count) {
    fill(c.background, l, t, r, b);
    canvas.SetBrushStyle(bsClear);
    canvas.SetFontColor(c.text);
    // Each glyph is placed by its own cell, so a glyph's width cannot shift those after it.
    for (int i = 0; i < count; ++i) canvas.TextOut(l + i * cw, t + textDY, std::string(1, glyphs[i]));
    if (horzLines) fill(c.line, l, b, r, b + hLine);
  };

  std::int32_t y = p.PaintRect.Top;
  const std::int64_t last = std::min(LineCount() - 1, p.LastLine);
  for (std::int64_t k = p.FirstLine; k <= last; ++k, y += lh) {
    const std::int32_t top = y, bottom = y + lh - hLine;
    // A skipped line still advances y through the loop header; the fill below the last line
    // depends on that.
    if (top > clip.Bottom || bottom < clip.Top) continue;
    std::int32_t x = x0;
    const std::int64_t lineStart = k * ls;

    if (HasDrawStyle(edAddress)) {
      const std::int32_t left = x, right = x + w.AddressChars * cw;
      x = right;
      // The upper end is exclusive: with lines of 16, a selection from 10 to 16 marks the address
      // of the first line but not of the second.
      const bool selected = selPainted && !selectionEmpty && lower.Index <= lineStart + ls - 1 && higher.Index > lineStart;
      TKColor text, background, line;
      if (selected) {
        const bool f = focusedIn(eaAddress);
        text = colors.Color(f ? ciSelTextFocused : ciSelText);
        background = colors.Color(f ? ciSelBkGndFocused : ciSelBkGnd);
        line = colors.Color(ciLinesHighLight);
      } else {
        text = colors.Color(ciAddressText);
        background = colors.Color(ciAddressBkGnd);
        line = colors.Color(ciHorzLines);
      }
      fill(background, left, top, right, bottom);
      canvas.SetFontColor(text);
      // The offset changes only the number shown, not which bytes the line draws.
      canvas.TextOut(left, top + textDY,
                     FormatAddress(addressPrefix_, addressSize_, addressMode_, lineStart + addressOffset_));
      if (horzLines) fill(line, left, bottom, right, bottom + hLine);
      if (w.AddressRightSpacing > 0) {
        const std::int32_t e = x + w.AddressRightSpacing * cw;
        // Stops short by sepLine because the separator, drawn after the loop, reaches that far to
        // both sides of the column border.
        fill(colors.Color(ciAddressBkGnd), x, top, e - sepLine, bottom);
        if (horzLines) fill(colors.Color(ciHorzLines), x, bottom, e - sepLine, bottom + hLine);
        x = e;
      }
    }

    if (HasDrawStyle(edDigits)) {
      const TKColor bk = colors.Color(ciDigitBkGnd);
      if (w.DigitsLeftSpacing > 0) {
        const std::int32_t e = x + w.DigitsLeftSpacing * cw;
        fill(bk, x + sepLine, top, e, bottom);
        if (horzLines) fill(colors.Color(ciHorzLines), x + sepLine, bottom, e, bottom + hLine);
        x = e;
      }
      const bool f = focusedIn(eaDigits);
      for (std::int32_t i = 0; i < ls; ++i) {
        const std::int64_t idx = lineStart + i;
        // No gap follows the last byte of a line: with 16 bytes in groups of 4 the gaps come after
        // bytes 3, 7 and 11.
        const bool groupEnd = i < ls - 1 && (i + 1) % dg == 0;
        const std::int32_t cellLeft = x;
        x += 2 * cw;
        // The cell at index Size() is still drawn as a blank, since the caret or the end of the
        // selection can stand there. Later cells get plain background, down over the strip of the
        // horizontal line.
        if (idx > block_.Size()) {
          if (groupEnd) x += cw;
          fill(bk, cellLeft, top, x, bottom + hLine);
          continue;
        }
        char text[2] = {' ', ' '};
        if (idx < block_.Size()) {
          const std::uint8_t b = block_.Data()[idx];
          text[0] = kHexDigits[b >> 4];
          text[1] = kHexDigits[b & 15];
        }
        const TKColor normal = colors.Color((i / dg) % 2 == 0 ? ciDigitTextEven : ciDigitTextOdd);
        // Only the bytes at the two ends can be selected by halves or hold the caret, so just
        // these are drawn digit by digit.
        if (idx == selStart_.Index || idx == selEnd_.Index) {
          for (std::int32_t d = 0; d < 2; ++d) {
            // For a selection from byte 5 digit 1 to byte 7 digit 0, byte 5 shows its second digit
            // selected and byte 7 none; byte 6 takes the other branch and is selected whole.
            const bool selected =
                lower.Index == higher.Index
                    ? ((lower.Digit <= d && d < higher.Digit) || (higher.Digit <= d && d < lower.Digit))
                    : ((lower.Index == idx && lower.Digit <= d) || (higher.Index == idx && higher.Digit > d));
            const bool caret = inactiveCaret && selEnd_.Index == idx && selEnd_.Digit == d;
            drawCell(cellColors(selected, caret, f, normal, bk), cellLeft + d * cw, top, cellLeft + (d + 1) * cw,
                     bottom, text + d, 1);
          }
        } else {
          const bool selected = lower.Index <= idx && idx < higher.Index;
          drawCell(cellColors(selected, false, f, normal, bk), cellLeft, top, x, bottom, text, 2);
        }
        if (groupEnd) {
          fill(bk, x, top, x + cw, bottom);
          // After the end-of-data cell the line runs only to the middle of the gap, where the
          // vertical line stands.
          if (horzLines) fill(colors.Color(ciHorzLines), x, bottom, x + (idx == block_.Size() ? half : cw), bottom + hLine);
          if (vLine > 0) fill(colors.Color(ciVertLines), x + half, top, x + half + vLine, bottom);
          x += cw;
        }
      }
      if (w.DigitsRightSpacing > 0) {
        const std::int32_t e = x + w.DigitsRightSpacing * cw;
        fill(bk, x, top, e - sepLine, bottom);
        // The line continues under the right margin only when the row's last cell holds a byte;
        // otherwise the strip is filled with background.
        if (horzLines)
          fill(lineStart + ls - 1 < block_.Size() ? colors.Color(ciHorzLines) : bk, x, bottom, e - sepLine, bottom + hLine);
        x = e;
      }
    }

    if (HasDrawStyle(edText)) {
      const TKColor bk = colors.Color(ciTextBkgnd);
      if (w.TextLeftSpacing > 0) {
        const std::int32_t e = x + w.TextLeftSpacing * cw;
        fill(bk, x + sepLine, top, e, bottom);
        if (horzLines) fill(colors.Color(ciHorzLines), x + sepLine, bottom, e, bottom + hLine);
        x = e;
      }
      const bool f = focusedIn(eaText);
      const TKColor normal = colors.Color(ciTextText);
      for (std::int32_t i = 0; i < ls; ++i) {
        const std::int64_t idx = lineStart + i;
        const std::int32_t cellLeft = x;
        x += cw;
        if (idx > block_.Size()) {
          fill(bk, cellLeft, top, x, bottom + hLine);
          continue;
        }
        // Text cells go by Index alone: for a selection from byte 5 digit 1 to byte 7 digit 1,
        // bytes 5 and 6 are marked and byte 7 is not.
        const bool selected = lower.Index <= idx && idx < higher.Index;
        const bool caret = inactiveCaret && selEnd_.Index == idx;
        const char glyph = idx < block_.Size() ? charMapping_[block_.Data()[idx]] : ' ';
        // A count of 0 at the end of the data fills the cell, and its line, without drawing a
        // glyph.
        drawCell(cellColors(selected, caret, f, normal, bk), cellLeft, top, x, bottom, &glyph, idx < block_.Size() ? 1 : 0);
      }
    }
  }

  // Below the last line, and the separators over the full height.
  std::int32_t x = x0;
  const std::int32_t b = p.PaintRect.Bottom;
  const bool digits = HasDrawStyle(edDigits), text = HasDrawStyle(edText), address = HasDrawStyle(edAddress);
  if (address) {
    // Widths are worked out afresh from the column widths, not taken from the loop, so they hold
    // even when no line was drawn.
    const std::int32_t width = (w.AddressChars + w.AddressRightSpacing) * cw;
    // y is now the top of the first row after the lines; nothing is left to fill if that is at or
    // past the bottom.
    if (y < b) fill(colors.Color(ciAddressBkGnd), x, y, x + width - (digits || text ? sepLine : 0), b);
    x += width;
    // Drawn after the cells and over the full height; the strip is 2 * sepLine wide and centred on
    // the border, matching the room the cells left.
    if (HasDrawStyle(edSeparators) && (digits || text))
      fill(colors.Color(ciSeparators), x - sepLine, p.PaintRect.Top, x + sepLine, b);
  }
  if (digits) {
    const std::int32_t width = (w.DigitsLeftSpacing + w.DigitChars + w.DigitsRightSpacing) * cw;
    if (y < b) fill(colors.Color(ciDigitBkGnd), x + (address ? sepLine : 0), y, x + width - (text ? sepLine : 0), b);
    x += width;
    if (HasDrawStyle(edSeparators) && text) fill(colors.Color(ciSeparators), x - sepLine, p.PaintRect.Top, x + sepLine, b);
  }
  if (text) {
    const std::int32_t width = (w.TextLeftSpacing + w.TextChars) * cw;
    if (y < b) fill(colors.Color(ciTextBkgnd), x + (address || digits ? sepLine : 0), y, x + width, b);
    x += width;
  }
  // On screen, what lies to the right of the last column gets the general background; a printed
  // page is left as it is.
  if (!p.Printing && ClientWidth() > x) fill(colors.Color(ciBkGnd), x, 0, ClientWidth(), ClientHeight());
  colors.SetColorScheme(oldScheme);
}

}  // namespace dhe
