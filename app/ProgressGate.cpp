#include "app/ProgressGate.h"

#include <QCoreApplication>

#include "editor/document/khexdocument.h"

namespace {

std::int64_t minimumBytes = std::int64_t(100) << 20;
int delayMs = 500;

}  // namespace

void TProgressGate::SetThresholds(std::int64_t bytes, int ms) {
  minimumBytes = bytes;
  delayMs = ms;
}

TProgressGate::TProgressGate(dhe::TKHexDocument& document, QWidget* parent, const std::string& label)
    : document_(document), parent_(parent), label_(QString::fromStdString(label)) {
  started_.start();
  sinceEvents_.start();
  document_.OnProgress = [this](std::int64_t done, std::int64_t total) { return Tell(done, total); };
}

TProgressGate::~TProgressGate() { document_.OnProgress = nullptr; }

void TProgressGate::RefuseCancel() {
  cancellable_ = false;
  if (dialog_) dialog_->setCancelButton(nullptr);
}

bool TProgressGate::Tell(std::int64_t done, std::int64_t total) {
  if (cancelled_ && cancellable_) return false;
  if (!dialog_ && (total < minimumBytes || started_.elapsed() < delayMs)) {
    // No dialog yet: the window still paints and the program's timers and notices (another
    // program waiting for a held file) still come round, while what the user does waits for
    // the work to end.
    if (sinceEvents_.elapsed() >= kEventsEveryMs) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      sinceEvents_.restart();
    }
    return true;
  }
  if (!dialog_) {
    // Window-modal: nothing else reaches the editor while the work goes on.
    dialog_ = std::make_unique<QProgressDialog>(label_, cancellable_ ? QStringLiteral("Cancel") : QString(), 0, 1000, parent_);
    dialog_->setWindowTitle(QCoreApplication::applicationName());
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // Escape rejects the dialog without cancelling it: it stops the work all the same. (Cancel
    // sets wasCanceled.)
    QObject::connect(dialog_.get(), &QDialog::rejected, [this] { cancelled_ = true; });
    dialog_->show();
  }
  // The keys go to the dialog, so that Escape stops the work even when it began in another
  // window; asked again until the window system has shown it.
  if (!dialog_->isActiveWindow()) {
    dialog_->raise();
    dialog_->activateWindow();
  }
  dialog_->setValue(int(double(done) / double(total) * 1000.0));
  QCoreApplication::processEvents();
  sinceEvents_.restart();
  cancelled_ = cancellable_ && (cancelled_ || dialog_->wasCanceled());
  return !cancelled_;
}
