// Long work over the bytes of a document shows how far it has come, once it has taken half a
// second over at least about 100 MiB, in a dialog whose Cancel (or Escape) stops it. Before the
// dialog shows, the event loop still comes round between the work's steps, for all but the
// user's input.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include <cstdint>
#include <memory>
#include <string>

namespace dhe {
class TKHexDocument;
}

class TProgressGate {
 public:
  // Tells the document's OnProgress to this gate for the life of the gate.
  TProgressGate(dhe::TKHexDocument& document, QWidget* parent, const std::string& label);
  ~TProgressGate();
  TProgressGate(const TProgressGate&) = delete;
  TProgressGate& operator=(const TProgressGate&) = delete;

  // Whether the work goes on.
  bool Tell(std::int64_t done, std::int64_t total);
  // From now on the work cannot stop: no Cancel is offered.
  void RefuseCancel();

  // Work over fewer bytes than this shows no dialog, and none shows before the delay.
  static void SetThresholds(std::int64_t minimumBytes, int delayMs);

 private:
  dhe::TKHexDocument& document_;
  QWidget* parent_;
  QString label_;
  // The event loop comes round at least this often while the work goes on.
  static constexpr int kEventsEveryMs = 25;
  QElapsedTimer started_;
  QElapsedTimer sinceEvents_;
  std::unique_ptr<QProgressDialog> dialog_;
  bool cancelled_ = false;
  bool cancellable_ = true;
};
