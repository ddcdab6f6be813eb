// The window of a control: a scroll area that owns one TKCustomControl, turns Qt's events into
// the control's hooks and gives it everything ControlHost promises (caret, scroll bars, timers,
// clipboard, cursor, focus).
#pragma once

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <memory>

#include "platform/window/kcustomcontrol.h"
#include "platform/qt/qtaccessiblecontrol.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtscreen.h"
#include "platform/qt/qttimerscheduler.h"

class QScrollBar;

namespace dhe {

class TQtControlHost : public QAbstractScrollArea, public ControlHost {
  Q_OBJECT

 public:
  // Takes the control and becomes its window.
  explicit TQtControlHost(std::unique_ptr<TKCustomControl> control, QWidget* parent = nullptr);
  // Detaches from the control, then destroys it.
  ~TQtControlHost() override;

  TKCustomControl& Control() const { return *control_; }

  // The context menu shown on a right click; not owned.
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
  QMenu* PopupMenu() const { return popupMenu_; }

  // The caret as the window shows it.
  bool CaretExists() const { return caretExists_; }
  bool CaretVisible() const { return caretExists_ && caretVisible_; }
  QRect CaretRect() const { return caretRect_; }

  // ControlHost
  int ClientWidth() const override;
  int ClientHeight() const override;
  void InvalidateWindow() override;
  void PostLateUpdate() override;
  void CreateCaret(int width, int height) override;
  void DestroyCaret() override;
  void SetCaretPos(int x, int y) override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetScrollBarVisible(TKScrollBarKind bar, bool visible) override;
  void SetScrollBarRange(TKScrollBarKind bar, int min, int max, int page) override;
  void SetScrollBarPos(TKScrollBarKind bar, int pos) override;
  TKScrollBarInfo ScrollBar(TKScrollBarKind bar) const override;
  void SetCursor(TKCursor cursor) override;
  TKPoint MousePos() const override;
  bool DragActive() const override { return false; }
  bool Focused() const override;
  void SetFocus() override;
  bool FormUsable() const override;
  bool FormActive() const override;
  void RegisterDropFiles(bool accept) override;
  TKTimerScheduler& TimerScheduler() override { return timers_; }
  TKClipboard& Clipboard() override { return clipboard_; }
  const TKScreen& Screen() const override { return screen_; }

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The control repaints the whole view itself; nothing is scrolled by copying pixels.
  void scrollContentsBy(int, int) override {}
  // Tab and Shift+Tab are keys of the control, not focus moves.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  struct TBarState {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    bool Visible = false;
  };

  QScrollBar* Bar(TKScrollBarKind kind) const;
  void BarAction(TKScrollBarKind kind, int action);
  void BarReleased(TKScrollBarKind kind);
  void MouseButtonDown(QMouseEvent* event, TKShiftState extra);
  void RepaintCaret();
  void RestartBlink();
  void Blink();

  TQtTimerScheduler timers_;
  TQtClipboard clipboard_;
  TQtScreen screen_;
  std::unique_ptr<TKCustomControl> control_;
  QPointer<QMenu> popupMenu_;
  TBarState bars_[2];
  bool lateUpdatePosted_ = false;
  bool painting_ = false;
  bool destroying_ = false;

  bool caretExists_ = false;
  bool caretVisible_ = false;
  bool caretBlinkOn_ = true;
  QRect caretRect_;
  QTimer blinkTimer_;
  // Tells screen readers what moved; declared last so that it goes first.
  TQtReadableEvents readable_{this};
};

}  // namespace dhe
