/*
 * Keeps a QTimer for each attached timer, made at its first change and passing each timeout on to
 * Tick(), until the timer is released.
 */
#include "platform/qt/qttimerscheduler.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace dhe {

TQtTimerScheduler::~TQtTimerScheduler() {
  // The keys are copied first, as TimerReleased erases from timers_ and would upset a walk over
  // it.
  std::vector<TKTimer*> attached;
  for (const auto& entry : timers_) attached.push_back(entry.first);
  for (TKTimer* timer : attached) timer->SetScheduler(nullptr);
}

void TQtTimerScheduler::TimerChanged(TKTimer& timer) {
  auto& qtimer = timers_[&timer];
  if (!qtimer) {
    qtimer = std::make_unique<QTimer>();
    TKTimer* target = &timer;
    QObject::connect(qtimer.get(), &QTimer::timeout, qtimer.get(), [target] { target->Tick(); });
  }
  // QTimer takes an int, so longer intervals are capped at INT_MAX.
  qtimer->setInterval(int(std::min<unsigned>(timer.Interval(), unsigned(INT_MAX))));
  if (timer.Enabled())
    qtimer->start();
  else
    qtimer->stop();
}

void TQtTimerScheduler::TimerReleased(TKTimer& timer) { timers_.erase(&timer); }

bool TQtTimerScheduler::Running(const TKTimer& timer) const {
  const auto it = timers_.find(const_cast<TKTimer*>(&timer));
  return it != timers_.end() && it->second->isActive();
}

}  // namespace dhe
