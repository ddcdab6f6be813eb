// The caret as the host draws it over the cells the control painted.
#pragma once

class QPainter;
class QRect;

namespace dhe {

// Inverts the cells under the caret, which keeps the glyph of a block caret's cell readable.
// On a dark or high-contrast screen whose base inverts to too near itself (a mid grey), it
// frames the cells instead, in black or white, whichever stands out more from the base.
void PaintCaret(QPainter& painter, const QRect& rect);

}  // namespace dhe
