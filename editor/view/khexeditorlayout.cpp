#include "editor/view/khexeditorlayout.h"

#include <algorithm>

namespace dhe {

namespace {

// Division rounding towards minus infinity.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Steps of `size` from the span 0..end-1 to v.
std::int64_t StepsBeyond(std::int64_t v, std::int64_t end, std::int64_t size) {
  if (v < 0) return FloorDiv(v, size);
  if (v >= end) return (v - end) / size + 1;
  return 0;
}

}  // namespace

TKHexEditorLayout::TKHexEditorLayout(const TKHexEditorGrid& grid) : grid_(grid), widths_(ComputeWidths()) {}

bool TKHexEditorLayout::Draws(TKHexEditorArea area) const {
  switch (area) {
    case eaAddress: return Draws(edAddress);
    case eaDigits: return Draws(edDigits);
    case eaText: return Draws(edText);
    default: return false;
  }
}

TKHexEditorColumnWidths TKHexEditorLayout::ComputeWidths() const {
  const bool address = Draws(edAddress), digits = Draws(edDigits), text = Draws(edText);
  const std::int32_t ls = grid_.LineSize, dg = grid_.DigitGrouping, spacing = grid_.AreaSpacing;
  TKHexEditorColumnWidths w;
  if (address) w.AddressChars = grid_.AddressChars;
  if (address && (digits || text)) w.AddressRightSpacing = spacing;
  if (digits) {
    w.DigitChars = 2 * ls + ls / dg - (ls % dg == 0 ? 1 : 0);
    if (address) w.DigitsLeftSpacing = spacing;
    if (text) w.DigitsRightSpacing = spacing;
  }
  if (text) {
    w.TextChars = ls;
    if (address || digits) w.TextLeftSpacing = spacing;
  }
  w.TotalChars = w.AddressChars + w.AddressRightSpacing + w.DigitsLeftSpacing + w.DigitChars +
                 w.DigitsRightSpacing + w.TextChars + w.TextLeftSpacing;
  w.Lines = (address || digits || text) ? LineCount() : 0;
  return w;
}

std::int32_t TKHexEditorLayout::AreaChars(TKHexEditorArea area) const {
  const TKHexEditorColumnWidths& w = widths_;
  switch (area) {
    case eaAddress: return w.AddressChars + w.AddressRightSpacing;
    case eaDigits: return w.DigitsLeftSpacing + w.DigitChars + w.DigitsRightSpacing;
    case eaText: return w.TextLeftSpacing + w.TextChars;
    default: return 0;
  }
}

bool TKHexEditorLayout::GroupEnd(std::int64_t i) const {
  return i < grid_.LineSize - 1 && (i + 1) % grid_.DigitGrouping == 0;
}

std::int64_t TKHexEditorLayout::DigitCell(std::int64_t column, std::int32_t digit) const {
  const std::int64_t dg = grid_.DigitGrouping;
  return (column / dg) * (2 * dg + 1) + (column % dg) * 2 + digit;
}

// ---- The view ----

TKRect TKHexEditorLayout::CellsRect() const {
  return {0, 0, VisibleChars() * grid_.CharWidth, VisibleLines() * grid_.LineHeight};
}

std::int64_t TKHexEditorLayout::MaxTopLine(std::int64_t totalLines) const {
  return std::max<std::int64_t>(0, totalLines - VisibleLines());
}

std::int32_t TKHexEditorLayout::MaxLeftChar(std::int32_t totalChars) const {
  return std::max(0, totalChars - VisibleChars());
}

std::int32_t TKHexEditorLayout::HorzPageBytes(TKHexEditorArea area) const {
  const std::int32_t dg = grid_.DigitGrouping, cw = grid_.CharWidth;
  switch (area) {
    case eaDigits: return grid_.ClientWidth * dg / ((2 * dg + 1) * cw);
    case eaText: return grid_.ClientWidth / cw;
    default: return 0;
  }
}

TKPoint TKHexEditorLayout::ScrollStepToward(TKPoint point) const {
  const TKRect r = CellsRect();
  return {StepsBeyond(point.X, r.Right, grid_.CharWidth), StepsBeyond(point.Y, r.Bottom, grid_.LineHeight)};
}

// ---- Points and positions ----

TKHexEditorSelection TKHexEditorLayout::PointToSelection(TKPoint point, bool keepArea, TKHexEditorArea& area) const {
  const std::int64_t cw = grid_.CharWidth;
  const std::int64_t x = point.X + std::int64_t(grid_.LeftChar) * cw;
  std::int64_t row = point.Y / grid_.LineHeight + grid_.TopLine;
  if (keepArea)
    row = std::clamp<std::int64_t>(row, 0, LineCount() - 1);
  else
    area = eaNone;
  TKHexEditorSelection sel{-1, 0};
  if (row >= LineCount()) return sel;
  const TKRowContent shown = RowAt(row);
  const std::int64_t lineStart = shown.Line * grid_.LineSize;
  // A blank row holds no byte: dragging over it takes the start of the line below it.
  if (shown.Blank) return keepArea ? TKHexEditorSelection{lineStart, 0} : sel;
  std::int64_t left = 0;
  for (const TKHexEditorArea a : {eaAddress, eaDigits, eaText}) {
    if (!Draws(a)) continue;
    const std::int64_t end = left + std::int64_t(AreaChars(a)) * cw;
    if (!keepArea || area == a) {
      if (left <= x && x < end) {
        // The address of a line stands for the line's start.
        const std::optional<TKHexEditorSelection> hit =
            a == eaAddress ? TKHexEditorSelection{lineStart, 0}
            : a == eaDigits ? HitDigits(lineStart, x - left, keepArea)
                            : HitText(lineStart, x - left, keepArea);
        if (hit) {
          sel = *hit;
          area = a;
        }
      } else if (area == a) {
        // Outside the kept area: the start of the line left of it, the next line's right of it.
        sel.Index = lineStart + (x >= end ? grid_.LineSize : 0);
      }
    }
    left = end;
    if (x < left && !keepArea) break;
  }
  return sel;
}

// A byte owns its two digit cells and the left half of the gap after it; the right spacing of
// the area belongs to the line's last byte. The right half of the low digit means the next byte.
std::optional<TKHexEditorSelection> TKHexEditorLayout::HitDigits(std::int64_t lineStart, std::int64_t offset,
                                                                 bool keepArea) const {
  const std::int64_t cw = grid_.CharWidth, half = cw / 2, ls = grid_.LineSize;
  std::int64_t c = std::int64_t(widths_.DigitsLeftSpacing) * cw;
  for (std::int64_t i = 0; i < ls; ++i) {
    const bool groupEnd = GroupEnd(i);
    const std::int64_t cellLeft = c;
    c += 2 * cw;
    if (groupEnd)
      c += half;
    else if (i == ls - 1)
      c += std::int64_t(widths_.DigitsRightSpacing) * cw;
    if (offset < c) {
      const std::int64_t d = (std::max<std::int64_t>(0, offset - cellLeft) + half) / cw;
      TKHexEditorSelection hit{lineStart + i, std::int32_t(d)};
      if (d >= 2 && hit.Index < grid_.DataSize) hit = {hit.Index + 1, 0};
      if (hit.Index <= grid_.DataSize || keepArea) return hit;
      return std::nullopt;
    }
    if (groupEnd) c += half;
  }
  return std::nullopt;
}

// The right half of a character means the position after it; the whole append cell means the
// append position.
std::optional<TKHexEditorSelection> TKHexEditorLayout::HitText(std::int64_t lineStart, std::int64_t offset,
                                                               bool keepArea) const {
  const std::int64_t cw = grid_.CharWidth, half = cw / 2, size = grid_.DataSize;
  const std::int64_t o = std::max<std::int64_t>(0, offset - std::int64_t(widths_.TextLeftSpacing) * cw);
  const std::int64_t index = lineStart + o / cw == size ? size : lineStart + (o + half) / cw;
  if (index <= size || keepArea) return TKHexEditorSelection{index, 0};
  return std::nullopt;
}

TKPoint TKHexEditorLayout::SelectionToPoint(TKHexEditorSelection sel, TKHexEditorArea area) const {
  const TKHexEditorCell cell = CellOf(sel, area);
  return {(cell.Column - grid_.LeftChar) * grid_.CharWidth, (cell.Line - grid_.TopLine) * grid_.LineHeight};
}

// ---- Positions and cells ----

TKHexEditorCell TKHexEditorLayout::CellOf(TKHexEditorSelection sel, TKHexEditorArea area) const {
  const TKHexEditorColumnWidths& w = widths_;
  const std::int64_t ls = grid_.LineSize;
  std::int64_t c = 0;
  if (area == eaDigits && Draws(edDigits))
    c = DigitCell(sel.Index % ls, sel.Digit) + w.DigitsLeftSpacing;
  else if (area == eaText && Draws(edText))
    c = sel.Index % ls + w.DigitsLeftSpacing + w.DigitChars + w.DigitsRightSpacing + w.TextLeftSpacing;
  else if (area == eaAddress)  // the first cell right of the address area
    c = Draws(edDigits) ? w.DigitsLeftSpacing : Draws(edText) ? w.TextLeftSpacing : 0;
  return {c + w.AddressChars + w.AddressRightSpacing, RowOf(sel.Index / ls)};
}

bool TKHexEditorLayout::CellShown(TKHexEditorCell cell) const {
  const std::int64_t x = cell.Column - grid_.LeftChar, y = cell.Line - grid_.TopLine;
  return x >= 0 && x < VisibleChars() && y >= 0 && y < VisibleLines();
}

TKPoint TKHexEditorLayout::StepsToShow(TKHexEditorCell cell) const {
  const auto steps = [](std::int64_t v, std::int64_t end) -> std::int64_t {
    if (v < 0) return v;
    return v >= end ? v - end + 1 : 0;
  };
  return {steps(cell.Column - grid_.LeftChar, VisibleChars()), steps(cell.Line - grid_.TopLine, VisibleLines())};
}

std::int64_t TKHexEditorLayout::FirstLineShown() const { return RowAt(grid_.TopLine).Line; }

std::int64_t TKHexEditorLayout::LastLineShown() const {
  const TKRowContent bottom = RowAt(grid_.TopLine + VisibleLines() - 1);
  return bottom.Blank ? bottom.Line - 1 : bottom.Line;  // a blank row: the line above its gap
}

std::int64_t TKHexEditorLayout::LinesBelow(std::int64_t line) const {
  return (grid_.ClientHeight - (line - grid_.TopLine) * grid_.LineHeight) / grid_.LineHeight - 1;
}

std::int32_t LineSizeToFit(TKHexEditorGrid grid, std::int32_t most) {
  const std::int32_t width = grid.ClientWidth;
  std::int32_t fits = 1;
  for (std::int32_t n = std::max(most, 1); n >= 1; --n) {
    grid.LineSize = n;
    if (std::int64_t(TKHexEditorLayout(grid).Widths().TotalChars) * grid.CharWidth <= width) {
      fits = n;
      break;
    }
  }
  // Whole groups read better than one more byte: 28 of 4-byte groups rather than 30.
  const std::int32_t group = std::max(grid.DigitGrouping, 1);
  return fits >= group ? fits - fits % group : fits;
}

}  // namespace dhe
