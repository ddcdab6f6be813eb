#include "app/UserTabSwitch.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

namespace app {

TUserTabSwitch::TUserTabSwitch(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) {
  tabs_->installEventFilter(this);
  tabs_->tabBar()->installEventFilter(this);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { CurrentChanged(); });
}

bool TUserTabSwitch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tabs_ || watched == tabs_->tabBar()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
        // The strip changes the tab while it handles this event, synchronously. Whatever follows
        // later, even before the next release, is no longer that input.
        userInput_ = true;
        QMetaObject::invokeMethod(this, [this] { userInput_ = false; }, Qt::QueuedConnection);
        break;
      case QEvent::MouseButtonRelease:
      case QEvent::KeyRelease:
        userInput_ = false;
        break;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TUserTabSwitch::CurrentChanged() {
  if (!userInput_) return;
  userInput_ = false;
  emit Switched();
}

}  // namespace app
