/*
 * Chooses between inverting the caret's cells and framing them, by measuring how far the window
 * colour stands from its own inverse. The inverting branch leaves the difference mode set on the
 * painter, so the caret must be drawn last.
 */
#include "platform/qt/qtcaret.h"

#include <QPainter>
#include <QRect>

#include <algorithm>

#include "platform/window/kcontrast.h"
#include "platform/window/kscreen.h"

namespace dhe {

void PaintCaret(QPainter& painter, const QRect& rect) {
  const TKColor base = ColorToRGB(SystemColor(scWindow));
  if (!Screen().ContrastDemanded() || ContrastRatio(base ^ 0xFFFFFF, base) >= kLineContrast) {
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(rect, Qt::white);
    return;
  }
  const QColor ink = ContrastRatio(0xFFFFFF, base) >= ContrastRatio(0x000000, base) ? Qt::white : Qt::black;
  // A caret 12 wide gets an edge of 2 and keeps its middle; one 2 wide gets an edge of 1 and is
  // filled whole.
  const int edge = std::max(1, rect.width() / 5);
  if (rect.width() <= 2 * edge || rect.height() <= 2 * edge) {
    painter.fillRect(rect, ink);  // a bar: nothing inside to keep
    return;
  }
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), edge), ink);
  painter.fillRect(QRect(rect.left(), rect.bottom() - edge + 1, rect.width(), edge), ink);
  painter.fillRect(QRect(rect.left(), rect.top() + edge, edge, rect.height() - 2 * edge), ink);
  painter.fillRect(QRect(rect.right() - edge + 1, rect.top() + edge, edge, rect.height() - 2 * edge), ink);
}

}  // namespace dhe
