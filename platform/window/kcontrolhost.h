// The one interface through which a control reaches its window. A control without an
// attached host has no window: repaint requests are dropped and window steps stop.
#pragma once

#include <limits>

#include "platform/window/kclipboard.h"
#include "platform/window/kscreen.h"
#include "platform/window/ktimer.h"
#include "platform/window/ktypes.h"

namespace dhe {

enum TKScrollBarKind { sbHorizontal = 0, sbVertical = 1 };

struct TKScrollBarInfo {
  int Min = 0;
  int Max = 0;
  int Page = 0;
  int Pos = 0;
  int TrackPos = 0;
  bool Visible = false;
};

class ControlHost {
 public:
  virtual ~ControlHost() = default;

  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  // Repaint the whole client area at the next paint.
  virtual void InvalidateWindow() = 0;
  // Deliver TKCustomControl::LateUpdate once, through the event queue.
  virtual void PostLateUpdate() = 0;

  // The system caret of this window.
  virtual void CreateCaret(int width, int height) = 0;
  virtual void DestroyCaret() = 0;
  virtual void SetCaretPos(int x, int y) = 0;
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;

  // The window's scroll bars.
  virtual void SetScrollBarVisible(TKScrollBarKind bar, bool visible) = 0;
  virtual void SetScrollBarRange(TKScrollBarKind bar, int min, int max, int page) = 0;
  virtual void SetScrollBarPos(TKScrollBarKind bar, int pos) = 0;
  virtual TKScrollBarInfo ScrollBar(TKScrollBarKind bar) const = 0;
  // The longest range a bar carries; a control with more lines shows them scaled down.
  virtual int ScrollBarLimit() const { return std::numeric_limits<int>::max(); }

  virtual void SetCursor(TKCursor cursor) = 0;
  virtual TKPoint MousePos() const = 0;  // client coordinates
  virtual bool DragActive() const = 0;   // a drag-and-drop operation of this control runs

  // Focus and the form the window sits on.
  virtual bool Focused() const = 0;
  virtual void SetFocus() = 0;
  virtual bool FormUsable() const = 0;  // the form exists, is visible, enabled, not being destroyed
  virtual bool FormActive() const = 0;  // the form is the active window and this is its active control

  virtual void RegisterDropFiles(bool accept) = 0;
  virtual TKTimerScheduler& TimerScheduler() = 0;
  virtual TKClipboard& Clipboard() = 0;
  // The screen the window is shown on: what its fonts measure.
  virtual const TKScreen& Screen() const = 0;
};

}  // namespace dhe
