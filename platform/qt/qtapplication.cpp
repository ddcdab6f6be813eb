#include "platform/qt/qtapplication.h"

#include <QMessageBox>
#include <QSocketNotifier>

#include <exception>
#include <new>

#include "platform/system/kerrors.h"
#include "platform/system/kfilemapping.h"
#include "platform/window/kscreen.h"
#include "platform/qt/qtscreen.h"

namespace dhe {

namespace {

QEvent::Type PerformEventType() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}

class TPerformEvent : public QEvent {
 public:
  explicit TPerformEvent(const std::function<void()>& action) : QEvent(PerformEventType()), Action(action) {}
  const std::function<void()>& Action;
};

class TPerformer : public QObject {
 protected:
  bool event(QEvent* event) override {
    if (event->type() != PerformEventType()) return QObject::event(event);
    static_cast<TPerformEvent*>(event)->Action();
    return true;
  }
};

void ShowErrorBox(const std::string& message) {
  QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(),
                        QString::fromLocal8Bit(message.data(), qsizetype(message.size())));
}

}  // namespace

TQtApplication::TQtApplication(int& argc, char** argv) : QApplication(argc, argv), reporter_(ShowErrorBox) {
  previousScreen_ = SetScreen(std::make_unique<TQtScreen>());
  // A file another program is about to change is let go by a thread of the mappings' own,
  // whatever the event loop is doing; what the tabs and the user must hear of it comes here.
  if (const int handle = FileChangeNoticeHandle(); handle >= 0) {
    auto* notifier = new QSocketNotifier(handle, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] { ServiceFileChangeNotices(); });
  }
  // What the user must know about a held file reaches the error box from the event loop, and
  // every view shows the bytes as they now are.
  SetFileHoldMessageHandler([this](const std::string& message) {
    for (QWidget* widget : QApplication::allWidgets()) widget->update();
    QTimer::singleShot(0, this, [message] { throw EKError(message); });
  });
}

TQtApplication::~TQtApplication() {
  SetFileHoldMessageHandler(nullptr);
  SetScreen(std::move(previousScreen_));
}

TQtApplication* TQtApplication::Instance() { return qobject_cast<TQtApplication*>(QCoreApplication::instance()); }

bool TQtApplication::notify(QObject* receiver, QEvent* event) {
  struct THandling {
    TQtApplication& app;
    explicit THandling(TQtApplication& a) : app(a) { ++app.handling_; }
    ~THandling() {
      if (--app.handling_ == 0 && !app.afterEvent_.empty()) app.RunAfterEvent();
    }
  } handling(*this);
  try {
    return QApplication::notify(receiver, event);
  } catch (const EKCancelled&) {
    // The user stopped the work; it left everything as it was.
  } catch (const std::bad_alloc&) {
    ShowError("Out of memory");
  } catch (const std::exception& error) {
    ShowError(error.what());
  } catch (...) {
    ShowError("Unknown error");
  }
  return false;
}

TQtApplication::TErrorReporter TQtApplication::SetErrorReporter(TErrorReporter reporter) {
  if (!reporter) reporter = ShowErrorBox;
  std::swap(reporter, reporter_);
  return reporter;
}

void TQtApplication::ShowError(const std::string& message) const { reporter_(message); }

void TQtApplication::AfterEvent(std::function<void()> action) {
  afterEvent_.push_back(std::move(action));
  if (handling_ == 0) RunAfterEvent();
}

void TQtApplication::RunAfterEvent() {
  // As a handler of its own: an error is shown, and the actions queued after it still run.
  ++handling_;
  while (!afterEvent_.empty()) {
    std::vector<std::function<void()>> actions;
    actions.swap(afterEvent_);
    for (const auto& action : actions) Perform(action);
  }
  --handling_;
}

void TQtApplication::Perform(const std::function<void()>& action) {
  TPerformer performer;
  TPerformEvent event(action);
  QCoreApplication::sendEvent(&performer, &event);
}

}  // namespace dhe
