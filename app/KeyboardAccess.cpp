#include "app/KeyboardAccess.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "app/DocumentView.h"
#include "platform/qt/qtcontrolhost.h"

namespace app {

namespace {

constexpr Qt::KeyboardModifiers kChordModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier;

bool Usable(const QWidget* widget) { return widget->isVisible() && widget->isEnabled(); }

// The first action a key can take in the menu: keyboard users start on it, as in a menu bar.
void SelectFirstAction(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
    menu->setActiveAction(action);
    return;
  }
}

void PopupByKey(QMenu* menu, const QPoint& global) {
  menu->popup(global);
  SelectFirstAction(menu);  // after popup, which fills a menu that fills itself as it shows
}

}  // namespace

TKeyboardAccess::TKeyboardAccess(TWidgets widgets, TCallbacks callbacks)
    : widgets_(std::move(widgets)), callbacks_(std::move(callbacks)) {
  // The toolbar gives the keyboard back once a command chosen from one of its menus has run.
  for (QMenu* menu : widgets_.ToolbarMenus) {
    connect(menu, &QMenu::triggered, this, [this] {
      if (toolbarKeys_) LeaveToolbarKeys(true);
    });
  }
  // The keyboard went elsewhere in the window (a click, Tab, a command that focuses a view):
  // the buttons stop taking it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!toolbarKeys_ || !now || now->window() != widgets_.Window) return;
    const std::vector<QToolButton*> buttons = ToolbarButtons();
    if (std::find(buttons.begin(), buttons.end(), now) == buttons.end()) LeaveToolbarKeys(false);
  });
}

std::vector<QToolButton*> TKeyboardAccess::ToolbarButtons() const {
  std::vector<QToolButton*> buttons;
  const QLayout* row = widgets_.Toolbar->layout();
  for (int i = 0; i < row->count(); ++i)
    if (auto* button = qobject_cast<QToolButton*>(row->itemAt(i)->widget())) buttons.push_back(button);
  return buttons;
}

// ---- The toolbar ----

void TKeyboardAccess::ToggleToolbarKeys() {
  if (toolbarKeys_)
    LeaveToolbarKeys(true);
  else
    EnterToolbarKeys();
}

void TKeyboardAccess::EnterToolbarKeys() {
  const std::vector<QToolButton*> buttons = ToolbarButtons();
  const auto first = std::find_if(buttons.begin(), buttons.end(), Usable);
  if (first == buttons.end()) return;
  toolbarReturn_ = widgets_.Window->focusWidget();
  toolbarKeys_ = true;
  for (QToolButton* button : buttons) button->setFocusPolicy(Qt::TabFocus);
  (*first)->setFocus(Qt::ShortcutFocusReason);
}

void TKeyboardAccess::LeaveToolbarKeys(bool giveBack) {
  if (!toolbarKeys_) return;
  toolbarKeys_ = false;
  const std::vector<QToolButton*> buttons = ToolbarButtons();
  if (giveBack) {
    QWidget* back = toolbarReturn_.data();
    if (back && back->window() == widgets_.Window && Usable(back) &&
        std::find(buttons.begin(), buttons.end(), back) == buttons.end())
      back->setFocus(Qt::OtherFocusReason);
    else
      callbacks_.FocusActiveView();
  }
  toolbarReturn_ = nullptr;
  for (QToolButton* button : buttons) {
    button->setFocusPolicy(Qt::NoFocus);
    // Nothing else took the keyboard (no tab open): a button that takes no focus keeps none.
    if (giveBack && widgets_.Window->focusWidget() == button) button->clearFocus();
  }
}

void TKeyboardAccess::KeyRelease(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Alt) return;
  const bool alone = altAlone_ && !(key.modifiers() & kChordModifiers);
  altAlone_ = false;
  if (alone) ToggleToolbarKeys();
}

bool TKeyboardAccess::KeyPress(QWidget* focus, const QKeyEvent& key) {
  // A lone Alt is one pressed with no other key before its release; any other key, Alt's own
  // repeats aside, makes it part of a chord.
  if (key.key() == Qt::Key_Alt) {
    if (!key.isAutoRepeat()) altAlone_ = !(key.modifiers() & kChordModifiers);
  } else {
    altAlone_ = false;
  }

  const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (focus == widgets_.Tabs->tabBar() && key.key() == Qt::Key_Escape && plain && callbacks_.HasActiveView()) {
    callbacks_.FocusActiveView();
    return true;
  }
  if (!toolbarKeys_) return false;
  const std::vector<QToolButton*> buttons = ToolbarButtons();
  const auto at = std::find(buttons.begin(), buttons.end(), focus);
  if (at == buttons.end() || !plain) return false;

  // The next usable button from `from` in steps of `step`, round the row.
  const auto move = [&](std::ptrdiff_t from, std::ptrdiff_t step) {
    const auto n = std::ptrdiff_t(buttons.size());
    for (std::ptrdiff_t i = 1; i <= n; ++i) {
      QToolButton* button = buttons[std::size_t(((from + step * i) % n + n) % n)];
      if (Usable(button)) {
        button->setFocus(Qt::TabFocusReason);
        return;
      }
    }
  };
  QToolButton* button = *at;
  const std::ptrdiff_t index = at - buttons.begin();
  switch (key.key()) {
    case Qt::Key_Left: move(index, -1); return true;
    case Qt::Key_Right: move(index, 1); return true;
    case Qt::Key_Home: move(-1, 1); return true;
    case Qt::Key_End: move(0, -1); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      // The toolbar is one stop of the window's tab order: Tab leaves it for the next one.
      const bool next = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
      (next ? buttons.back() : buttons.front())->setFocus(Qt::TabFocusReason);
      LeaveToolbarKeys(false);
      callbacks_.FocusNextPrevChild(next);
      QWidget* now = widgets_.Window->focusWidget();
      if (now == buttons.back() || now == buttons.front()) callbacks_.FocusActiveView();
      return true;
    }
    case Qt::Key_Escape: LeaveToolbarKeys(true); return true;
    case Qt::Key_Down:
      if (!button->menu()) return true;
      PopupByKey(button->menu(), button->mapToGlobal(QPoint(0, button->height())));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // A button that is only a menu opens it; the others run, and the keyboard goes back first,
      // so that a command that moves it itself has the last word.
      if (button->menu() && button->popupMode() == QToolButton::InstantPopup) {
        PopupByKey(button->menu(), button->mapToGlobal(QPoint(0, button->height())));
      } else {
        LeaveToolbarKeys(true);
        button->click();
      }
      return true;
    default: return false;
  }
}

// ---- Context menus ----

void TKeyboardAccess::ShowContextMenuByKey() {
  QWidget* focus = widgets_.Window->focusWidget();
  if (!focus) return;
  // As the system's own Menu key does: the focused widget is asked, at its text cursor.
  const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), QApplication::keyboardModifiers());
  QApplication::sendEvent(focus, &event);
}

bool TKeyboardAccess::ContextMenuByKey(QObject* target) {
  QTabWidget* tabs = widgets_.Tabs;
  if (target == tabs->tabBar() || target == tabs) {
    const int index = tabs->currentIndex();
    if (index < 0) return false;
    QTabBar* bar = tabs->tabBar();
    PopupByKey(widgets_.TabMenu, bar->mapToGlobal(bar->tabRect(index).bottomLeft()));
    return true;
  }
  const TKHexEditor* shown = callbacks_.ViewOfHost(target);
  if (!shown) return false;
  auto* host = static_cast<dhe::TQtControlHost*>(target);
  // Under the caret's cell, kept inside the view when the caret is scrolled out of it.
  const TKHexEditor& editor = *shown;
  dhe::TKPoint caret;
  editor.SelectionToPoint(caret, editor.SelEnd(), editor.EditArea());
  const QRect view = host->viewport()->rect();
  const QPoint below(int(std::clamp<std::int64_t>(caret.X, view.left(), view.right())),
                     int(std::clamp<std::int64_t>(caret.Y + editor.LineHeight(), view.top(), view.bottom())));
  // The menu's items find the view they were opened on through this property, as after a click.
  widgets_.ViewMenu->setProperty("PopupComponent", QVariant::fromValue(target));
  PopupByKey(widgets_.ViewMenu, host->viewport()->mapToGlobal(below));
  return true;
}

}  // namespace app
