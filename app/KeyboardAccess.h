// Every command from the keyboard that no view takes: F10 or a lone Alt puts the keyboard on the
// toolbar, whose buttons the arrows walk, and again (or Escape) gives it back; Shift+F10 and the
// Menu key open the context menu of what has the focus: a view's at its caret, the tab strip's
// at the active tab.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QKeyEvent;
class QMainWindow;
class QMenu;
class QPoint;
class QTabWidget;
class QToolButton;
class QWidget;

namespace dhe {
class TQtControlHost;
}

namespace app {

class TKHexEditor;

class TKeyboardAccess : public QObject {
  Q_OBJECT

 public:
  struct TWidgets {
    QMainWindow* Window = nullptr;
    QWidget* Toolbar = nullptr;  // its buttons, in the order of its layout
    QTabWidget* Tabs = nullptr;
    QMenu* ViewMenu = nullptr;  // the views' context menu
    QMenu* TabMenu = nullptr;   // the tab strip's
    std::vector<QMenu*> ToolbarMenus;  // the menus of the toolbar's buttons
  };
  struct TCallbacks {
    // Whether a tab is open, and gives the keyboard to its active view.
    std::function<bool()> HasActiveView;
    std::function<void()> FocusActiveView;
    // The tab's own view a host shows, or null for any other object.
    std::function<const TKHexEditor*(const QObject*)> ViewOfHost;
    // The window's own step along its tab order (a protected member of the widget).
    std::function<void(bool next)> FocusNextPrevChild;
  };

  TKeyboardAccess(TWidgets widgets, TCallbacks callbacks);

  void ToggleToolbarKeys();
  bool ToolbarKeysOn() const { return toolbarKeys_; }
  void ShowContextMenuByKey();
  // The toolbar's buttons, left to right.
  std::vector<QToolButton*> ToolbarButtons() const;

  // The window's event filter hands these on. A key pressed on the focused widget: the keys of
  // the toolbar while it has the keyboard, and Escape on the tab strip; true when taken.
  bool KeyPress(QWidget* focus, const QKeyEvent& key);
  // A key released; turns the toolbar keys when it was Alt pressed and released alone.
  void KeyRelease(const QKeyEvent& key);
  // A context menu asked for from the keyboard, for a view or the tab strip; false for others.
  bool ContextMenuByKey(QObject* target);
  // A click or a switch of window: the Alt down now is no lone Alt.
  void ForgetAlt() { altAlone_ = false; }
  // The window goes: nothing is given back as its children go.
  void Stop() { toolbarKeys_ = false; }

 private:
  void EnterToolbarKeys();
  // giveBack: the keyboard goes back to where it was before the toolbar took it.
  void LeaveToolbarKeys(bool giveBack);

  TWidgets widgets_;
  TCallbacks callbacks_;
  bool toolbarKeys_ = false;
  bool altAlone_ = false;  // Alt is down and no other key came since
  QPointer<QWidget> toolbarReturn_;  // where the keyboard was before the toolbar took it
};

}  // namespace app
