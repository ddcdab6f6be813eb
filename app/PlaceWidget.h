// Dialog controls placed at fixed positions, as designed: no layout moves them when the window
// is resized.
#pragma once

#include <QString>
#include <QWidget>

namespace app {

// Names the widget and puts it at (x, y); a size of -1 takes the widget's own size hint.
template <typename Widget>
Widget* PlaceWidget(Widget* widget, const char* name, int x, int y, int width = -1, int height = -1) {
  widget->setObjectName(QString::fromUtf8(name));
  const QSize hint = widget->sizeHint();
  widget->setGeometry(x, y, width > 0 ? width : hint.width(), height > 0 ? height : hint.height());
  return widget;
}

}  // namespace app
