// The application object. An exception that escapes an event handler ends that handler and is
// shown in the standard error box; the program goes on.
#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dhe {

class TKScreen;

class TQtApplication : public QApplication {
  Q_OBJECT

 public:
  using TErrorReporter = std::function<void(const std::string& message)>;

  // Installs the Qt screen (font metrics, system colours) for the lifetime of the application.
  TQtApplication(int& argc, char** argv);
  ~TQtApplication() override;

  static TQtApplication* Instance();

  bool notify(QObject* receiver, QEvent* event) override;

  // Replaces how errors are shown (the critical message box by default); returns the previous way.
  TErrorReporter SetErrorReporter(TErrorReporter reporter);
  void ShowError(const std::string& message) const;

  // Runs an action the way the event loop runs a handler: an error it raises is shown in the
  // error box, and the caller goes on.
  static void Perform(const std::function<void()>& action);

  // Runs the action once the event being handled now has been handled whole (with every event
  // it sent on), or at once when no event is being handled: what one event changed in several
  // steps is then shown once.
  void AfterEvent(std::function<void()> action);

 private:
  void RunAfterEvent();

  TErrorReporter reporter_;
  int handling_ = 0;  // events being handled, one inside another
  std::vector<std::function<void()>> afterEvent_;
  std::unique_ptr<TKScreen> previousScreen_;
};

}  // namespace dhe
