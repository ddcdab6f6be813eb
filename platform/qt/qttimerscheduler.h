// Runs a control's timers on QTimer, one QTimer per timer.
#pragma once

#include <QTimer>

#include <map>
#include <memory>

#include "platform/window/ktimer.h"

namespace dhe {

class TQtTimerScheduler : public TKTimerScheduler {
 public:
  TQtTimerScheduler() = default;
  TQtTimerScheduler(const TQtTimerScheduler&) = delete;
  TQtTimerScheduler& operator=(const TQtTimerScheduler&) = delete;
  // Lets go of the timers that are still attached.
  ~TQtTimerScheduler() override;

  void TimerChanged(TKTimer& timer) override;
  void TimerReleased(TKTimer& timer) override;

  bool Running(const TKTimer& timer) const;

 private:
  std::map<TKTimer*, std::unique_ptr<QTimer>> timers_;
};

}  // namespace dhe
