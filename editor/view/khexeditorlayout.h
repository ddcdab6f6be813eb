// The geometry of the hex view: the widths of a line's areas, the line count, where each byte
// and digit sits, and the conversions between client points and positions. A value computed
// from a handful of numbers; it knows nothing of the editor that fills them in.
#pragma once

#include <cstdint>
#include <optional>

#include "editor/view/khexeditorselection.h"
#include "editor/view/krowgaps.h"
#include "platform/window/ktypes.h"

namespace dhe {

// Draw styles: a set, element n is bit n.
enum TKHexEditorDrawStyle : std::uint8_t {
  edAddress, edDigits, edText, edHorzLines, edInactiveCaret, edSeparators, edVertLines, edSingleBkGnd,
};
using TKHexEditorDrawStyles = std::uint8_t;
constexpr TKHexEditorDrawStyles DrawStyleBit(TKHexEditorDrawStyle s) { return TKHexEditorDrawStyles(1u << s); }
constexpr TKHexEditorDrawStyles kDefaultDrawStyles = DrawStyleBit(edAddress) | DrawStyleBit(edDigits) |
                                                     DrawStyleBit(edText) | DrawStyleBit(edInactiveCaret) |
                                                     DrawStyleBit(edSeparators);

// Widths of one line's parts in character cells, and the line count.
struct TKHexEditorColumnWidths {
  std::int32_t AddressChars = 0;
  std::int32_t AddressRightSpacing = 0;
  std::int32_t DigitChars = 0;
  std::int32_t DigitsLeftSpacing = 0;
  std::int32_t DigitsRightSpacing = 0;
  std::int32_t TextChars = 0;
  std::int32_t TextLeftSpacing = 0;
  std::int32_t TotalChars = 0;
  std::int64_t Lines = 0;
  friend bool operator==(const TKHexEditorColumnWidths&, const TKHexEditorColumnWidths&) = default;
};

// A cell of the view: a column of character cells counted from the line's first (the address),
// and a row counted from the view's first (the same as the line of data when there are no gaps).
struct TKHexEditorCell {
  std::int64_t Column = 0;
  std::int64_t Line = 0;
  friend bool operator==(const TKHexEditorCell&, const TKHexEditorCell&) = default;
};

// The numbers the geometry follows from.
struct TKHexEditorGrid {
  std::int32_t LineSize = 16;      // bytes per line, 1 or more
  std::int32_t DigitGrouping = 2;  // bytes per digit group, 1 or more
  std::int32_t AddressChars = 10;  // prefix and digits of an address
  std::int32_t AreaSpacing = 1;    // cells each side of a boundary between two drawn areas
  TKHexEditorDrawStyles DrawStyles = kDefaultDrawStyles;
  std::int32_t CharWidth = 1;      // pixels, 1 or more
  std::int32_t LineHeight = 1;     // pixels, 1 or more
  std::int64_t DataSize = 0;
  std::int64_t TopLine = 0;         // a row
  std::int32_t LeftChar = 0;
  std::int32_t ClientWidth = 0;
  std::int32_t ClientHeight = 0;
  const TKRowGaps* Gaps = nullptr;  // blank rows between the lines, or none
  friend bool operator==(const TKHexEditorGrid&, const TKHexEditorGrid&) = default;
};

class TKHexEditorLayout {
 public:
  explicit TKHexEditorLayout(const TKHexEditorGrid& grid);

  const TKHexEditorGrid& Grid() const { return grid_; }
  bool Draws(TKHexEditorDrawStyle style) const { return (grid_.DrawStyles & DrawStyleBit(style)) != 0; }
  // Whether the area has a draw style that is set; eaNone never has.
  bool Draws(TKHexEditorArea area) const;

  // ---- Cells ----
  const TKHexEditorColumnWidths& Widths() const { return widths_; }
  // The append position has a cell of its own, so an empty buffer still has one line.
  std::int64_t DataLines() const { return (grid_.DataSize + grid_.LineSize) / grid_.LineSize; }
  // The rows: the lines of data and the blank rows between them.
  std::int64_t LineCount() const { return DataLines() + (grid_.Gaps ? grid_.Gaps->BlankRows() : 0); }
  // The row a line of data shows on, and what a row shows.
  std::int64_t RowOf(std::int64_t line) const { return grid_.Gaps ? grid_.Gaps->RowOf(line) : line; }
  TKRowContent RowAt(std::int64_t row) const { return grid_.Gaps ? grid_.Gaps->At(row) : TKRowContent{row, false}; }
  // The lines of data on the first and last rows the view shows whole; past the data they go on
  // counting as lines would.
  std::int64_t FirstLineShown() const;
  std::int64_t LastLineShown() const;
  // An area's cells with the spacing that belongs to it; 0 when it is not drawn.
  std::int32_t AreaChars(TKHexEditorArea area) const;
  // Whether a group gap follows byte i of a line (never after the line's last byte).
  bool GroupEnd(std::int64_t i) const;
  // The cell of a digit of byte `column` of a line, counted from the first digit cell.
  std::int64_t DigitCell(std::int64_t column, std::int32_t digit) const;

  // ---- The view ----
  // Whole lines and columns only.
  std::int32_t VisibleLines() const { return grid_.ClientHeight / grid_.LineHeight; }
  std::int32_t VisibleChars() const { return grid_.ClientWidth / grid_.CharWidth; }
  TKRect CellsRect() const;
  std::int64_t MaxTopLine(std::int64_t totalLines) const;
  std::int32_t MaxLeftChar(std::int32_t totalChars) const;
  // Bytes of the area that one client width shows.
  std::int32_t HorzPageBytes(TKHexEditorArea area) const;
  // Columns (X) and lines (Y) that bring a point outside the whole cells into them: as many
  // as it lies beyond them, a part counting whole; 0 for a coordinate inside.
  TKPoint ScrollStepToward(TKPoint point) const;

  // ---- Positions and cells ----
  // The cell of a validated position (its digit's cell in the digits area).
  TKHexEditorCell CellOf(TKHexEditorSelection sel, TKHexEditorArea area) const;
  // Whether a cell lies among the whole cells the view shows now.
  bool CellShown(TKHexEditorCell cell) const;
  // Columns (X) and lines (Y) to scroll so that a cell is shown; 0 where it already is.
  TKPoint StepsToShow(TKHexEditorCell cell) const;
  // Whole lines from a line's top to the view's bottom edge, less the line itself.
  std::int64_t LinesBelow(std::int64_t line) const;

  // ---- Points and positions ----
  // The position under a client point, before validation. With keepArea the point is read
  // inside `area`; otherwise `area` becomes the area hit, or eaNone with Index -1.
  TKHexEditorSelection PointToSelection(TKPoint point, bool keepArea, TKHexEditorArea& area) const;
  // The client point of a validated position's cell.
  TKPoint SelectionToPoint(TKHexEditorSelection sel, TKHexEditorArea area) const;

 private:
  TKHexEditorColumnWidths ComputeWidths() const;
  // The position under an offset in pixels from an area's left edge, or none when a point
  // beyond the append position is not taken.
  std::optional<TKHexEditorSelection> HitDigits(std::int64_t lineStart, std::int64_t offset, bool keepArea) const;
  std::optional<TKHexEditorSelection> HitText(std::int64_t lineStart, std::int64_t offset, bool keepArea) const;

  TKHexEditorGrid grid_;
  TKHexEditorColumnWidths widths_;
};

// The most bytes a line, up to `most`, whose whole line fits the grid's client width with its
// other numbers as they are; a multiple of the digit grouping when one fits. At least 1.
std::int32_t LineSizeToFit(TKHexEditorGrid grid, std::int32_t most);

}  // namespace dhe
