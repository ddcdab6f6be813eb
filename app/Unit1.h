// The main window: toolbar, document tabs, shortcuts, dropped files, and the life of each
// document from opening to the save question on exit.
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/khexeditor.h"
#include "app/TemplatePanel.h"
#include "app/core/structtemplate.h"
#include "platform/ktypes.h"

class QAction;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolButton;

namespace dhe {
class TKPrintSetupDialog;
class TQtControlHost;
}

namespace app {

class TModalInteraction;

// The editor of one document: the control plus the name of the file it came from.
class TKHexEditor : public dhe::TKHexEditor {
 public:
  // The name exactly as it was given to OpenFile; empty until the file has been loaded.
  std::string FileName;
};

// The caption of a document's tab: the name after its last '\', '/' or ':'.
std::string TabCaption(const std::string& fileName);

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(TModalInteraction& modal, QWidget* parent = nullptr);
  ~TForm1() override;

  // Shows the window centred on its screen.
  void ShowCentred();

  // Opens each command-line argument, first to last; an error ends the opening.
  void FormCreate(const std::vector<std::string>& arguments);
  // Asks about each changed document, first tab to last; false keeps the window open.
  bool FormClose();
  // The shortcut handler, which sees every key before the focused control. Returns whether it
  // took the key.
  bool FormKeyDown(std::uint16_t key, dhe::TKShiftState shift);
  void FormDropFiles(const std::vector<std::string>& fileNames);

  // Documents.
  void OpenFile(const std::string& fileName);
  TKHexEditor* EditorOfPage(QWidget* page) const;
  TKHexEditor* ActiveEditor() const;
  dhe::TQtControlHost* HostOfPage(QWidget* page) const;
  void CloseTab(int index);
  // Puts the active editor's caret on a byte, with nothing selected, its line at the top.
  void GoToOffset(std::int64_t offset);
  bool AskSaveChanges(TKHexEditor& editor);
  void SaveWithBackup(TKHexEditor& editor);

  // Toolbar buttons.
  void SpeedButton1Click();   // Open
  void SpeedButton2Click();   // Save as
  void SpeedButton15Click();  // Export
  void SpeedButton11Click();  // Undo
  void SpeedButton13Click();  // Redo
  void SpeedButton12Click();  // Go to
  void SpeedButton3Click();   // Find
  void SpeedButton5Click();   // Template
  void SpeedButton4Click();   // Print
  void SpeedButton9Click();   // Config
  void SpeedButton8Click();   // Help

  // The tab strip and its menu.
  void PCMouseDown(Qt::MouseButton button, const QPoint& pos);
  void MenuItem6Click();  // Close tab
  void MenuItem7Click();  // Close all tabs
  void MenuItem8Click();  // Close other tabs

  // Structure templates.
  void LoadTemplate(const std::string& fileName);
  void ApplyTemplate();
  void PCChange();     // the user made another tab the active one
  void Image1Click();  // Reload file
  void Image2Click();  // Close

  // The editors' context menu; each item works on the editor the menu was opened on.
  TKHexEditor* PopupEditor() const;
  void MenuItem1Click();  // Copy as hex
  void MenuItem2Click();  // Copy as text
  void MenuItem3Click();  // Paste as hex
  void MenuItem4Click();  // Paste as text
  void MenuItem5Click();  // Select All

  // Components.
  QWidget* Panel1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton15 = nullptr;
  QToolButton* SpeedButton11 = nullptr;
  QToolButton* SpeedButton13 = nullptr;
  QToolButton* SpeedButton12 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* SpeedButton9 = nullptr;
  QToolButton* SpeedButton8 = nullptr;
  QTabWidget* PC = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  TTemplatePanel* TemplatePanel = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* MenuItem1 = nullptr;
  QAction* MenuItem2 = nullptr;
  QAction* MenuItem3 = nullptr;
  QAction* MenuItem4 = nullptr;
  QAction* MenuItem5 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* MenuItem6 = nullptr;
  QAction* MenuItem7 = nullptr;
  QAction* MenuItem8 = nullptr;

  // The loaded template, laid over the active tab's data; it stays loaded while the panel is hidden.
  std::vector<TTemplateField> TemplateFields;
  dhe::TKPrintSetupDialog* KPrintDialog1 = nullptr;

 signals:
  // The window has closed after the save question allowed it.
  void Closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QToolButton* AddToolButton(const char* name, const char* caption, int picture, void (TForm1::*handler)());
  static void ShowModeless(QWidget* window);

  TModalInteraction& modal_;
};

}  // namespace app
