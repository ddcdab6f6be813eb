#include "app/StartupTiming.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include "platform/qt/qtcontrolhost.h"

namespace app {

namespace {

class FirstEditorPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_ && watched->parent() &&
        qobject_cast<dhe::TQtControlHost*>(watched->parent())) {
      done_ = true;
      // After this paint has finished.
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  bool done_ = false;
};

}  // namespace

void QuitAfterFirstEditorPaint(QCoreApplication& application) {
  application.installEventFilter(new FirstEditorPaint(&application));
}

}  // namespace app
