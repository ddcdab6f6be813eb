#include "app/WindowNames.h"

#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/AccessibleNames.h"
#include "app/Unit1.h"

namespace app {

void NameForAccessibility(TForm1& window) {
  window.Panel1->setAccessibleName(QStringLiteral("Toolbar"));
  window.Panel1->setAccessibleDescription(QStringLiteral(
      "F10 or Alt reaches the buttons; Left and Right move, Return runs, Down opens a button's menu, Escape goes back"));
  struct TButtonText {
    QToolButton* Button;
    const char* Description;
  };
  const TButtonText buttons[] = {
      {window.SpeedButton1, "Open files (Ctrl+O); Down or Ctrl+E: the files opened lately"},
      {window.SpeedButton2, "Save a copy under another name (Ctrl+S)"},
      {window.SpeedButton15, "Export the bytes as source code"},
      {window.SpeedButton11, "Undo the last change (Ctrl+Z)"},
      {window.SpeedButton13, "Redo the change undone last (Ctrl+Shift+Z in the bytes)"},
      {window.SpeedButton12, "Go to an offset (Ctrl+G)"},
      {window.SpeedButton3, "Find text or bytes (Ctrl+F); F3 finds the next match, Shift+F3 the one before"},
      {window.SpeedButton5, "Decode the first bytes through a structure template (Ctrl+T)"},
      {window.SpeedButton4, "Print the bytes (Ctrl+P)"},
      {window.SpeedButton9, "Add or remove the file manager's Open with entry"},
      {window.SpeedButton8, "About the program"},
      {window.SaveButton, "Save the active tab to its file, keeping a backup"},
      {window.ToolsButton, "Value inspector, hashes, read-only, bytes per row and character set"},
  };
  // The caption is what the button shows, under its picture: it is the name too.
  for (const TButtonText& b : buttons) NameByCaption(b.Button, b.Description);
  window.OpenMenu->setAccessibleName(QStringLiteral("Recent files"));
  window.ToolsMenu->setAccessibleName(QStringLiteral("Tools"));

  window.PC->setAccessibleName(QStringLiteral("Documents"));
  window.PC->tabBar()->setAccessibleName(QStringLiteral("Document tabs"));
  window.PC->tabBar()->setAccessibleDescription(
      QStringLiteral("Shift+F10 or the Menu key: the tab menu; Escape: back to the bytes"));
  window.PopupMenu1->setAccessibleName(QStringLiteral("Bytes menu"));
  window.PopupMenu2->setAccessibleName(QStringLiteral("Tab menu"));
  window.ToolPanels->setAccessibleName(QStringLiteral("Lists"));
  window.ToolPanels->tabBar()->setAccessibleName(QStringLiteral("List tabs"));
  window.StatusBar1->setAccessibleName(QStringLiteral("Status bar"));
}

}  // namespace app
