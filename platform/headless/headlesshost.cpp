#include "platform/headless/headlesshost.h"

#include <algorithm>

namespace dhe {

void THeadlessTimerScheduler::TimerChanged(TKTimer& timer) {
  if (std::find(timers_.begin(), timers_.end(), &timer) == timers_.end()) timers_.push_back(&timer);
}

void THeadlessTimerScheduler::TimerReleased(TKTimer& timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &timer), timers_.end());
}

void THeadlessTimerScheduler::TickAll() {
  const auto snapshot = timers_;
  for (TKTimer* timer : snapshot)
    if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end()) timer->Tick();
}

void THeadlessHost::Attach(TKCustomControl& control) {
  Detach();
  control_ = &control;
  control.AttachHost(this);
}

void THeadlessHost::Detach() {
  if (control_) control_->DetachHost();
  control_ = nullptr;
}

THeadlessHost::~THeadlessHost() { Detach(); }

void THeadlessHost::Resize(int clientWidth, int clientHeight) {
  width_ = clientWidth;
  height_ = clientHeight;
  if (control_) control_->ClientSizeChanged();
}

void THeadlessHost::DeliverLateUpdates() {
  while (lateUpdatesPosted > 0 && control_) {
    --lateUpdatesPosted;
    control_->LateUpdate();
  }
}

void THeadlessHost::CreateCaret(int width, int height) {
  caretExists = true;
  caretVisible = false;
  caretWidth = width;
  caretHeight = height;
}

void THeadlessHost::DestroyCaret() {
  caretExists = false;
  caretVisible = false;
}

void THeadlessHost::SetCaretPos(int x, int y) {
  caretX = x;
  caretY = y;
}

void THeadlessHost::SetScrollBarRange(TKScrollBarKind bar, int min, int max, int page) {
  bars_[bar].Min = min;
  bars_[bar].Max = max;
  bars_[bar].Page = page;
}

void THeadlessHost::SetScrollBarPos(TKScrollBarKind bar, int pos) {
  bars_[bar].Pos = pos;
  bars_[bar].TrackPos = pos;
}

void THeadlessHost::SetFocus() {
  if (focused) return;
  focused = true;
  if (control_) control_->FocusGot();
}

}  // namespace dhe
