// A window without a screen: it keeps what the control asks of it so tests can look.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/kcontrolhost.h"
#include "platform/window/kcustomcontrol.h"

namespace dhe {

class THeadlessClipboard : public TKClipboard {
 public:
  bool HasFormat() const override { return hasText_; }
  std::string Text() const override { return text_; }
  void SetText(const std::string& bytes) override {
    text_ = bytes;
    hasText_ = true;
  }
  void Clear() {
    text_.clear();
    hasText_ = false;
  }

 private:
  std::string text_;
  bool hasText_ = false;
};

// Timers tick only when a test says so.
class THeadlessTimerScheduler : public TKTimerScheduler {
 public:
  void TimerChanged(TKTimer& timer) override;
  void TimerReleased(TKTimer& timer) override;
  // Ticks every enabled timer once.
  void TickAll();
  std::size_t Count() const { return timers_.size(); }

 private:
  std::vector<TKTimer*> timers_;
};

class THeadlessHost : public ControlHost {
 public:
  THeadlessHost(int clientWidth, int clientHeight) : width_(clientWidth), height_(clientHeight) {}

  // Attaches to the control for the lifetime of this object.
  void Attach(TKCustomControl& control);
  void Detach();
  ~THeadlessHost() override;

  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void Resize(int clientWidth, int clientHeight);

  void InvalidateWindow() override { ++invalidations; }
  void PostLateUpdate() override { ++lateUpdatesPosted; }
  // Delivers the posted late updates, as the event queue would.
  void DeliverLateUpdates();

  void CreateCaret(int width, int height) override;
  void DestroyCaret() override;
  void SetCaretPos(int x, int y) override;
  void ShowCaret() override { caretVisible = caretExists; }
  void HideCaret() override { caretVisible = false; }

  void SetScrollBarVisible(TKScrollBarKind bar, bool visible) override { bars_[bar].Visible = visible; }
  void SetScrollBarRange(TKScrollBarKind bar, int min, int max, int page) override;
  void SetScrollBarPos(TKScrollBarKind bar, int pos) override;
  TKScrollBarInfo ScrollBar(TKScrollBarKind bar) const override { return bars_[bar]; }
  int ScrollBarLimit() const override { return scrollBarLimit; }
  int scrollBarLimit = std::numeric_limits<int>::max();

  void SetCursor(TKCursor cursor) override { cursor_ = cursor; }
  TKCursor CurrentCursor() const { return cursor_; }
  TKPoint MousePos() const override { return mouse; }
  bool DragActive() const override { return false; }

  bool Focused() const override { return focused; }
  void SetFocus() override;
  bool FormUsable() const override { return formUsable; }
  bool FormActive() const override { return formUsable && focused; }

  void RegisterDropFiles(bool accept) override { acceptsDrops = accept; }
  TKTimerScheduler& TimerScheduler() override { return timers; }
  TKClipboard& Clipboard() override { return clipboard; }
  const TKScreen& Screen() const override { return *screen; }
  // Set before attaching: the control measures its font when the window is created.
  std::unique_ptr<TKScreen> screen = std::make_unique<THeadlessScreen>();

  // What the control did to its window.
  int invalidations = 0;
  int lateUpdatesPosted = 0;
  bool caretExists = false;
  bool caretVisible = false;
  int caretWidth = 0;
  int caretHeight = 0;
  int caretX = 0;
  int caretY = 0;
  bool focused = false;
  bool formUsable = true;
  bool acceptsDrops = false;
  TKPoint mouse{};
  THeadlessClipboard clipboard;
  THeadlessTimerScheduler timers;

 private:
  TKCustomControl* control_ = nullptr;
  int width_;
  int height_;
  TKScrollBarInfo bars_[2];
  TKCursor cursor_ = crDefault;
};

}  // namespace dhe
