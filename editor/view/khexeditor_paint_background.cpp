// What lies below the last line and beside the areas: the area backgrounds, the separators
// over the full height, and the rest of the client area.
#include "editor/view/khexeditor_paint.h"

namespace dhe {

void PaintBackgrounds(const TKHexEditorPaintContext& c, std::int32_t x, std::int32_t y, std::int32_t top,
                      std::int32_t bottom, const TKRect& client) {
  const TKHexEditorLayout& l = c.layout;
  const bool address = l.Draws(edAddress), digits = l.Draws(edDigits), text = l.Draws(edText);
  const bool separators = l.Draws(edSeparators);
  const std::int32_t cw = c.charWidth, sep = c.sepLine;
  // A separator is centred on the boundary; the backgrounds next to it leave it room.
  if (address) {
    const std::int32_t width = l.AreaChars(eaAddress) * cw;
    if (y < bottom) c.Fill(c.colors.Color(ciAddressBkGnd), x, y, x + width - (digits || text ? sep : 0), bottom);
    x += width;
    if (separators && (digits || text))
      c.Fill(c.LineOn(c.colors.Color(ciSeparators), c.colors.Color(ciAddressBkGnd)), x - sep, top, x + sep, bottom);
  }
  if (digits) {
    const std::int32_t width = l.AreaChars(eaDigits) * cw;
    if (y < bottom)
      c.Fill(c.colors.Color(ciDigitBkGnd), x + (address ? sep : 0), y, x + width - (text ? sep : 0), bottom);
    x += width;
    if (separators && text)
      c.Fill(c.LineOn(c.colors.Color(ciSeparators), c.colors.Color(ciDigitBkGnd)), x - sep, top, x + sep, bottom);
  }
  if (text) {
    const std::int32_t width = l.AreaChars(eaText) * cw;
    if (y < bottom) c.Fill(c.colors.Color(ciTextBkgnd), x + (address || digits ? sep : 0), y, x + width, bottom);
    x += width;
  }
  if (!c.printing && client.Right > x) c.Fill(c.colors.Color(ciBkGnd), x, 0, client.Right, client.Bottom);
}

void PaintBlankRow(const TKHexEditorPaintContext& c, const TKPaintedLine& line, std::int32_t x, std::uint32_t rgb) {
  const TKHexEditorLayout& l = c.layout;
  const bool address = l.Draws(edAddress), digits = l.Draws(edDigits), text = l.Draws(edText);
  const std::int32_t cw = c.charWidth, sep = l.Draws(edSeparators) ? c.sepLine : 0;
  const std::int32_t bottom = line.Bottom + c.hLine;
  const TKColor tint = ColorToRGB(RGBColor(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb))) & 0xFFFFFF;
  // The separators are drawn over the whole height afterwards: the backgrounds leave them room.
  if (address) {
    const std::int32_t width = l.AreaChars(eaAddress) * cw;
    c.Fill(c.colors.Color(ciAddressBkGnd), x, line.Top, x + width - (digits || text ? sep : 0), bottom);
    x += width;
  }
  if (digits) {
    const std::int32_t width = l.AreaChars(eaDigits) * cw;
    c.Fill(TKHexEditorPaintContext::Tinted(c.colors.Color(ciDigitBkGnd), tint), x + (address ? sep : 0), line.Top,
           x + width - (text ? sep : 0), bottom);
    x += width;
  }
  if (text) {
    const std::int32_t width = l.AreaChars(eaText) * cw;
    c.Fill(TKHexEditorPaintContext::Tinted(c.colors.Color(ciTextBkgnd), tint), x + (address || digits ? sep : 0),
           line.Top, x + width, bottom);
  }
}

}  // namespace dhe
