#include "platform/window/ktimer.h"

namespace dhe {

TKTimer::~TKTimer() {
  if (scheduler_) scheduler_->TimerReleased(*this);
}

void TKTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (scheduler_) scheduler_->TimerChanged(*this);
}

void TKTimer::SetInterval(unsigned value) {
  if (value == interval_) return;
  interval_ = value;
  if (scheduler_) scheduler_->TimerChanged(*this);
}

void TKTimer::SetScheduler(TKTimerScheduler* scheduler) {
  if (scheduler == scheduler_) return;
  if (scheduler_) scheduler_->TimerReleased(*this);
  scheduler_ = scheduler;
  if (scheduler_) scheduler_->TimerChanged(*this);
}

void TKTimer::Tick() {
  if (enabled_ && OnTimer) OnTimer();
}

}  // namespace dhe
