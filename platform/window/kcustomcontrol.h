// The base of the hex editor: a custom control that owns no window of its own. A host attaches
// to it to give it one; the control talks to the window only through that host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/window/kcanvas.h"
#include "platform/window/kcontrolhost.h"
#include "platform/window/kprint.h"
#include "platform/window/kreadable.h"
#include "platform/window/ktypes.h"

namespace dhe {

// What a scroll request asks of the view. The window's scroll bars send skLineUp..skThumbTrack;
// skByAmount comes from the control itself and moves the view by a given amount.
enum TKScrollCode : int {
  skByAmount = -2,
  skLineUp = 0,
  skLineDown = 1,
  skPageUp = 2,
  skPageDown = 3,
  skThumbPosition = 4,  // the thumb was let go, or sent to an end
  skThumbTrack = 5,     // the thumb is being dragged
};

class TKCustomControl {
 public:
  TKCustomControl();
  TKCustomControl(const TKCustomControl&) = delete;
  TKCustomControl& operator=(const TKCustomControl&) = delete;
  virtual ~TKCustomControl();

  // The window.
  void AttachHost(ControlHost* host);
  void DetachHost();
  bool HandleAllocated() const { return host_ != nullptr; }
  ControlHost* Host() const { return host_; }
  // The screen the window is on, or, with no window, fixed numbers to measure by.
  const TKScreen& Screen() const { return host_ ? host_->Screen() : DetachedScreen(); }

  // Repaint requests are ignored while the update lock is held or while there is no window.
  void LockUpdate();
  void UnlockUpdate();
  bool UpdateUnlocked() const { return updateLock_ == 0; }
  void Invalidate();
  // Asks the window to call LateUpdate once, later, through its event queue.
  void PostLateUpdate();

  // Ordinary control properties.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool Designing() const { return false; }  // there is no form designer here
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int width, int height);
  int ClientWidth() const;
  int ClientHeight() const;
  TKColor Color() const { return color_; }
  void SetColor(TKColor value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value) { parentColor_ = value; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value) { parentFont_ = value; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value) { tabStop_ = value; }
  TKCursor Cursor() const { return cursor_; }
  void SetCursor(TKCursor value);

  // The print page setup, created on first use.
  bool PageSetupAllocated() const { return pageSetup_ != nullptr; }
  TKPrintPageSetup& PageSetup();

  // Printing: whether there is a selection to print, the size of the document in pages, and
  // the painting of PageSetup().CurrentPage onto PageSetup().PageCanvas.
  virtual bool HasSelection() const { return false; }
  virtual void MeasurePages(TKPrintMeasureData& data);
  virtual void PaintPage();
  // Raised by the print-out; the framework's own business.
  std::function<void(TKCustomControl&, TKPrintStatus, bool& abort)> OnPrintNotify;
  std::function<void(TKCustomControl&)> OnPrintPaint;

  // Events raised by the platform handling of keys.
  std::function<void(TKCustomControl&, std::uint16_t&, TKShiftState)> OnKeyDown;
  std::function<void(TKCustomControl&, char32_t&)> OnKeyPress;

  // Hooks the host calls. Each override runs the base handling first where that matters.
  virtual void Paint(Canvas& canvas);
  virtual void KeyDown(std::uint16_t& key, TKShiftState shift);
  virtual void KeyPress(char32_t& key);
  virtual void MouseDown(TKMouseButton button, TKShiftState shift, int x, int y);
  virtual void MouseMove(TKShiftState shift, int x, int y);
  virtual void MouseUp(TKMouseButton button, TKShiftState shift, int x, int y);
  // Returns true when the wheel was handled.
  virtual bool MouseWheel(TKShiftState shift, int delta, TKPoint pos);
  virtual void FocusGot();
  virtual void FocusLost();
  virtual void ScrollBarAction(TKScrollBarKind bar, TKScrollCode code, int pos);
  virtual void SetMouseCursorAt(int x, int y);
  virtual void ClientSizeChanged();
  virtual void LateUpdate();
  // The values behind the system colours changed.
  virtual void SystemColorsChanged();
  // The short text a pointer resting at the point shows, or none.
  virtual std::string HintAt(int x, int y) const;
  // The text a screen reader reads, for a control that draws text of its own; false for none.
  virtual bool GetReadableText(TKReadableText& text) const;
  // A reader moved the selection in the text GetReadableText gave last: offsets into it.
  virtual void SetReadableSelection(int anchor, int caret);
  // The rectangle in client pixels of the character at an offset of that text, and the offset
  // of the character at a client point (-1 for none).
  virtual TKRect ReadableCharRect(int offset) const;
  virtual int ReadableOffsetAt(TKPoint point) const;

 protected:
  // Called after the window exists and before it goes away.
  virtual void WindowCreated();
  virtual void WindowDestroying();
  // Called when the last update lock is released.
  virtual void UpdateUnlockedNotify();
  virtual void EnabledChanged();

 private:
  ControlHost* host_ = nullptr;
  int updateLock_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  int width_ = 0;
  int height_ = 0;
  TKColor color_ = SystemColor(scWindow);
  bool parentColor_ = true;
  bool parentFont_ = true;
  bool tabStop_ = false;
  TKCursor cursor_ = crDefault;
  std::unique_ptr<TKPrintPageSetup> pageSetup_;
};

}  // namespace dhe
