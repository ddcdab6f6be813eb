// Every command from the keyboard: the toolbar reached with F10 or a lone Alt and walked with
// the arrows, and the context menus of the views and the tab strip opened with Shift+F10 or the
// Menu key. Also the names and descriptions that assistive technology reads for the window.
#include <QAction>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

#include "app/AccessibleNames.h"
#include "app/DocumentView.h"
#include "app/Unit1.h"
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

}  // namespace

void TForm1::CreateKeyboardAccess() {
  // The toolbar gives the keyboard back once a command chosen from one of its menus has run.
  for (QMenu* menu : {ToolsMenu, OpenMenu}) {
    connect(menu, &QMenu::triggered, this, [this] {
      if (toolbarKeys_) LeaveToolbarKeys(true);
    });
  }
  // The keyboard went elsewhere in the window (a click, Tab, a command that focuses a view):
  // the buttons stop taking it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!toolbarKeys_ || !now || now->window() != this) return;
    const std::vector<QToolButton*> buttons = ToolbarButtons();
    if (std::find(buttons.begin(), buttons.end(), now) == buttons.end()) LeaveToolbarKeys(false);
  });
  NameForAccessibility();
}

std::vector<QToolButton*> TForm1::ToolbarButtons() const {
  std::vector<QToolButton*> buttons;
  const QLayout* row = Panel1->layout();
  for (int i = 0; i < row->count(); ++i)
    if (auto* button = qobject_cast<QToolButton*>(row->itemAt(i)->widget())) buttons.push_back(button);
  return buttons;
}

// ---- The toolbar ----

void TForm1::ToggleToolbarKeys() {
  if (toolbarKeys_)
    LeaveToolbarKeys(true);
  else
    EnterToolbarKeys();
}

void TForm1::EnterToolbarKeys() {
  const std::vector<QToolButton*> buttons = ToolbarButtons();
  const auto first = std::find_if(buttons.begin(), buttons.end(), Usable);
  if (first == buttons.end()) return;
  toolbarReturn_ = focusWidget();
  toolbarKeys_ = true;
  for (QToolButton* button : buttons) button->setFocusPolicy(Qt::TabFocus);
  (*first)->setFocus(Qt::ShortcutFocusReason);
}

void TForm1::LeaveToolbarKeys(bool giveBack) {
  if (!toolbarKeys_) return;
  toolbarKeys_ = false;
  const std::vector<QToolButton*> buttons = ToolbarButtons();
  if (giveBack) {
    QWidget* back = toolbarReturn_.data();
    if (back && back->window() == this && Usable(back) &&
        std::find(buttons.begin(), buttons.end(), back) == buttons.end())
      back->setFocus(Qt::OtherFocusReason);
    else
      FocusActiveEditor();
  }
  toolbarReturn_ = nullptr;
  for (QToolButton* button : buttons) {
    button->setFocusPolicy(Qt::NoFocus);
    // Nothing else took the keyboard (no tab open): a button that takes no focus keeps none.
    if (giveBack && focusWidget() == button) button->clearFocus();
  }
}

bool TForm1::AltAloneReleased(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Alt) return false;
  const bool alone = altAlone_ && !(key.modifiers() & kChordModifiers);
  altAlone_ = false;
  return alone;
}

bool TForm1::NavigationKeyPress(QWidget* focus, const QKeyEvent& key) {
  // A lone Alt is one pressed with no other key before its release; any other key, Alt's own
  // repeats aside, makes it part of a chord.
  if (key.key() == Qt::Key_Alt) {
    if (!key.isAutoRepeat()) altAlone_ = !(key.modifiers() & kChordModifiers);
  } else {
    altAlone_ = false;
  }

  const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (focus == PC->tabBar() && key.key() == Qt::Key_Escape && plain && ActiveEditor()) {
    FocusActiveEditor();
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
      focusNextPrevChild(next);
      if (focusWidget() == buttons.back() || focusWidget() == buttons.front()) FocusActiveEditor();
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

void TForm1::PopupByKey(QMenu* menu, const QPoint& global) {
  menu->popup(global);
  SelectFirstAction(menu);  // after popup, which fills a menu that fills itself as it shows
}

// ---- Context menus ----

void TForm1::ShowContextMenuByKey() {
  QWidget* focus = focusWidget();
  if (!focus) return;
  // As the system's own Menu key does: the focused widget is asked, at its text cursor.
  const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), QApplication::keyboardModifiers());
  QApplication::sendEvent(focus, &event);
}

bool TForm1::ContextMenuByKey(QObject* target) {
  if (target == PC->tabBar() || target == PC) {
    const int index = PC->currentIndex();
    if (index < 0) return false;
    QTabBar* bar = PC->tabBar();
    PopupByKey(PopupMenu2, bar->mapToGlobal(bar->tabRect(index).bottomLeft()));
    return true;
  }
  for (const auto& document : documents_) {
    dhe::TQtControlHost* host = document->Host;
    if (host != target) continue;
    // Under the caret's cell, kept inside the view when the caret is scrolled out of it.
    const TKHexEditor& editor = *document->Views.front();
    dhe::TKPoint caret;
    editor.SelectionToPoint(caret, editor.SelEnd(), editor.EditArea());
    const QRect view = host->viewport()->rect();
    const QPoint below(int(std::clamp<std::int64_t>(caret.X, view.left(), view.right())),
                       int(std::clamp<std::int64_t>(caret.Y + editor.LineHeight(), view.top(), view.bottom())));
    // The menu's items find the view they were opened on through this property, as after a click.
    PopupMenu1->setProperty("PopupComponent", QVariant::fromValue(static_cast<QObject*>(host)));
    PopupByKey(PopupMenu1, host->viewport()->mapToGlobal(below));
    return true;
  }
  return false;
}

// ---- Names for assistive technology ----

void TForm1::NameForAccessibility() {
  Panel1->setAccessibleName(QStringLiteral("Toolbar"));
  Panel1->setAccessibleDescription(QStringLiteral(
      "F10 or Alt reaches the buttons; Left and Right move, Return runs, Down opens a button's menu, Escape goes back"));
  struct TButtonText {
    QToolButton* Button;
    const char* Description;
  };
  const TButtonText buttons[] = {
      {SpeedButton1, "Open files (Ctrl+O); Down or Ctrl+E: the files opened lately"},
      {SpeedButton2, "Save a copy under another name (Ctrl+S)"},
      {SpeedButton15, "Export the bytes as source code"},
      {SpeedButton11, "Undo the last change (Ctrl+Z)"},
      {SpeedButton13, "Redo the change undone last (Ctrl+Shift+Z in the bytes)"},
      {SpeedButton12, "Go to an offset (Ctrl+G)"},
      {SpeedButton3, "Find text or bytes (Ctrl+F); F3 finds the next match, Shift+F3 the one before"},
      {SpeedButton5, "Decode the first bytes through a structure template (Ctrl+T)"},
      {SpeedButton4, "Print the bytes (Ctrl+P)"},
      {SpeedButton9, "Add or remove the file manager's Open with entry"},
      {SpeedButton8, "About the program"},
      {SaveButton, "Save the active tab to its file, keeping a backup"},
      {ToolsButton, "Value inspector, hashes, read-only, bytes per row and character set"},
  };
  // The caption is what the button shows, under its picture: it is the name too.
  for (const TButtonText& b : buttons) NameByCaption(b.Button, b.Description);
  OpenMenu->setAccessibleName(QStringLiteral("Recent files"));
  ToolsMenu->setAccessibleName(QStringLiteral("Tools"));

  PC->setAccessibleName(QStringLiteral("Documents"));
  PC->tabBar()->setAccessibleName(QStringLiteral("Document tabs"));
  PC->tabBar()->setAccessibleDescription(
      QStringLiteral("Shift+F10 or the Menu key: the tab menu; Escape: back to the bytes"));
  PopupMenu1->setAccessibleName(QStringLiteral("Bytes menu"));
  PopupMenu2->setAccessibleName(QStringLiteral("Tab menu"));
  ToolPanels->setAccessibleName(QStringLiteral("Lists"));
  ToolPanels->tabBar()->setAccessibleName(QStringLiteral("List tabs"));
  StatusBar1->setAccessibleName(QStringLiteral("Status bar"));
}

}  // namespace app
