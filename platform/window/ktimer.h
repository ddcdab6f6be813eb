// A GUI timer owned by a control. The window that hosts the control runs it; without a
// window an enabled timer simply never ticks.
#pragma once

#include <functional>

namespace dhe {

class TKTimer;

class TKTimerScheduler {
 public:
  virtual ~TKTimerScheduler() = default;
  virtual void TimerChanged(TKTimer& timer) = 0;  // enabled state or interval changed
  virtual void TimerReleased(TKTimer& timer) = 0;
};

class TKTimer {
 public:
  TKTimer() = default;
  TKTimer(const TKTimer&) = delete;
  TKTimer& operator=(const TKTimer&) = delete;
  ~TKTimer();

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned value);
  std::function<void()> OnTimer;

  void SetScheduler(TKTimerScheduler* scheduler);
  // Called by the scheduler when the interval has passed.
  void Tick();

 private:
  bool enabled_ = false;
  unsigned interval_ = 1000;
  TKTimerScheduler* scheduler_ = nullptr;
};

}  // namespace dhe
