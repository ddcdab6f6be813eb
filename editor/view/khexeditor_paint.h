// The painters DrawLines calls: one per area of a line, and one for what lies below and beside
// the lines. They draw from a context that DrawLines fills once per paint and know nothing
// of the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/view/khexeditor.h"
#include "platform/window/kcontrast.h"

namespace dhe {

// Glyphs are drawn with smoothed edges, whose fullest pixels may fall a level or two short of the
// glyph's colour: where contrast is demanded the painter asks a little more than it must show.
constexpr double kGlyphMargin = 0.1;

// The colours of one cell: its glyphs, its background and the horizontal line under it.
struct TKCellColors {
  TKColor Text;
  TKColor Background;
  TKColor Line;
};

// The line being painted: its first byte and its cells' top and bottom (the horizontal line,
// when drawn, lies from Bottom to Bottom + hLine).
struct TKPaintedLine {
  std::int64_t Start;
  std::int32_t Top;
  std::int32_t Bottom;
};

// Everything one paint reads, with the drawing steps the painters share.
struct TKHexEditorPaintContext {
  Canvas& canvas;
  const TKHexEditorColors& colors;  // already in the paint's colour scheme
  TKHexEditorLayout layout;
  const std::uint8_t* data;  // the bytes of the painted lines, from dataBase on
  std::int64_t dataBase;
  std::int64_t dataEnd;      // one past the last byte read
  std::int64_t dataSize;
  const TKEditCharMapping& charMapping;
  TKTextCharset charset;
  const std::string& addressPrefix;
  std::int32_t addressSize;
  TKHexEditorAddressMode addressMode;
  std::int32_t addressOffset;

  // The grid in pixels.
  std::int32_t charWidth;
  std::int32_t textDY;   // from a line's top to its glyphs' top
  std::int32_t hLine;    // height of the horizontal lines, 0 without them
  std::int32_t vLine;    // width of the lines between digit groups, 0 without them
  std::int32_t sepLine;  // half the width of a separator, 0 without them

  // The selection, its ends ordered by index (with equal indices the anchor is the lower).
  TKHexEditorSelection selEnd;
  TKHexEditorSelection lower;
  TKHexEditorSelection higher;
  TKHexEditorArea editArea;
  bool selPainted;        // the selection is drawn at all
  bool selFocused;        // the edit area shows focused selection colours
  bool inactiveCaret;     // the caret position is marked in colour
  bool printing;
  bool showUnselected;    // printing: the glyphs of bytes outside the selection show
  bool contrast;          // on screen, the screen demands contrast: see Readable
  // The tint of each byte read, from dataBase on, or kNoTint; empty when nothing is tinted.
  const std::vector<TKColor>& tints;

  static constexpr TKColor kNoTint = 0xFFFFFFFFu;
  mutable TKReadablePairs readable{};
  // The background of the byte at idx: the area's own, or blended with the byte's tint.
  TKColor BackgroundOf(std::int64_t idx, TKColor plain) const;
  // A background blended with a tint (as ColorToRGB gives it).
  static TKColor Tinted(TKColor plain, TKColor tint);

  std::int32_t LineSize() const { return layout.Grid().LineSize; }
  bool FocusedIn(TKHexEditorArea area) const { return selFocused && editArea == area; }
  void Fill(TKColor color, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const;
  TKCellColors CellColors(bool selected, bool caret, bool focusedArea, TKColor normalText, TKColor background) const;
  // Where contrast is demanded, the glyphs made readable on the cell's background and its line
  // visible against it; otherwise the colours as they are.
  TKCellColors Readable(const TKCellColors& cell) const;
  // A line or mark drawn on a background, visible against it where contrast is demanded.
  TKColor LineOn(TKColor line, TKColor background) const {
    return contrast ? readable.Get(line, background, kLineContrast).Fore : line;
  }
  // The selection's background on a cell whose own background is `around`. Where contrast is
  // demanded the unfocused one, derived from the system's gray text, still stands out from it.
  TKColor SelectionBackground(bool focused, TKColor around) const {
    return focused ? colors.Color(ciSelBkGndFocused) : LineOn(colors.Color(ciSelBkGnd), around);
  }
  // Fills a cell, then draws its glyphs one per cell with a clear brush, then the line under it.
  void DrawCell(const TKCellColors& c, const TKRect& cell, const char* glyphs, int count) const;
  // Spacing from left to right: its background, and under it the horizontal line when drawn.
  void FillSpacing(TKColor background, TKColor lineColor, std::int32_t left, std::int32_t right,
                   const TKPaintedLine& line) const;
};

// Each paints its area of one line from x and returns the x after it.
std::int32_t PaintAddressArea(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x);
std::int32_t PaintDigitsArea(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x);
std::int32_t PaintTextArea(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x);

// A blank row of a gap: the areas' backgrounds, those of the bytes' areas mixed with the gap's
// tint (0xRRGGBB), and no glyphs or lines.
void PaintBlankRow(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x, std::uint32_t rgb);

// The area backgrounds from y down to bottom, the separators over the whole height from top,
// and on screen the client area right of the areas.
void PaintBackgrounds(const TKHexEditorPaintContext& c, std::int32_t x, std::int32_t y, std::int32_t top,
                      std::int32_t bottom, const TKRect& client);

}  // namespace dhe
