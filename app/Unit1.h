// The main window: the widgets, the toolbar's and menus' commands routed to the active document,
// shortcuts, dropped files, and what each event changed shown once. The rest lives in the parts
// it owns: the open tabs, the session, the Tools menu, the lists, the files, search and keys.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/DocumentTab.h"
#include "app/TemplatePanel.h"
#include "app/WindowUpdates.h"
#include "app/core/structtemplate.h"
#include "app/core/usersettings.h"
#include "platform/window/ktypes.h"

class QAction;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace dhe {
class TKPrintSetupDialog;
class TQtControlHost;
}

namespace app {

class TFindAllPanel;
class TMarksPanel;
class TStructurePanel;
class TInspectorPanel;
class TKeyboardAccess;
class TDocumentFiles;
class TListPanels;
class TSearchCommands;
class TToolsMenu;
class TOpenTabs;
class TUserSession;
class TModalInteraction;
class TStatusLine;
class TCompareWindow;

class TKHexEditor;

// The caption of a document's tab: the name after its last '\', '/' or ':'.
std::string TabCaption(const std::string& fileName);

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // The places keep the settings and the marks between runs (UserPlaces() for the user's).
  TForm1(TModalInteraction& modal, const TUserPlaces& places, QWidget* parent = nullptr);
  ~TForm1() override;

  // Shows the window centred on its screen.
  void ShowCentred();

  // Opens each command-line argument, first to last; an error ends the opening.
  void FormCreate(const std::vector<std::string>& arguments);
  // Asks about each changed document, first tab to last; false keeps the window open.
  bool FormClose();
  // The shortcut handler, which sees every key before the focused control: Ctrl with a letter,
  // F3 (Shift+F3) to find again, F10 for the toolbar, and Shift+F10 or the Menu key for the
  // context menu. Returns whether it took the key.
  bool FormKeyDown(std::uint16_t key, dhe::TKShiftState shift);
  void FormDropFiles(const std::vector<std::string>& fileNames);

  // Documents.
  void OpenFile(const std::string& fileName);
  // The open documents and their tabs.
  TOpenTabs& Tabs() const { return *tabs_; }
  // A view of the tab's document on the parent, its host kept in the tab; the first is the tab's own.
  TKHexEditor& AddView(TDocumentTab& tab, QWidget& parent);
  // A view is going: none of its events is wanted any more.
  void ForgetView(TKHexEditor& editor);
  // Destroys the tab and its editor without asking.
  void CloseTab(int index);
  // Closes the tab, first asking about its changes when it has any; false when the user
  // cancelled and the tab stays.
  bool CloseTabAsking(int index);
  // Gives the keyboard to the active tab's editor; ReturnToEditor also brings the window to
  // the front, for the dialogs that act on it.
  void FocusActiveEditor();
  void ReturnToEditor();

  // Find, Find again, Find all and Go to.
  TSearchCommands& Search() const { return *search_; }
  // The lists under the tabs: the matches and the marks.
  TListPanels& Lists() const { return *lists_; }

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
  // Beyond those: Save (in place, as the tab menu's Save), and the Tools menu.
  void SaveButtonClick();

  // The Tools menu and the view preferences. Each command also has a key of its own (FormKeyDown).
  TToolsMenu& Tools() const { return *tools_; }

  // Read-only tabs (Unit1_readonly.cpp), and a second view of a tab (Unit1_split.cpp).
  void ToolsReadOnlyClick();  // Ctrl+R: the active tab read-only, or writable again
  void ToolsSplitViewClick();  // Ctrl+U: a second view of the active tab's document, or one again
  // Ctrl+D: the active tab compared with another open tab or a file, in a window of its own
  // (Unit1_compare.cpp); the one open so far, or null.
  void ToolsCompareClick();
  TCompareWindow* Compare() const;
  void SetReadOnly(TDocumentTab& document, bool readOnly);
  // The settings kept between runs, the recent files and the last session.
  TUserSession& Session() const { return *session_; }

  // Every command from the keyboard that no view takes: the toolbar and the context menus.
  TKeyboardAccess& Keys() const { return *keys_; }

  // The tab strip and its menu.
  void PCMouseDown(Qt::MouseButton button, const QPoint& pos);
  void MenuItem9Click();  // Save
  void MenuItem6Click();  // Close tab
  void MenuItem7Click();  // Close all tabs
  void MenuItem8Click();  // Close other tabs

  // Structure templates.
  void LoadTemplate(const std::string& fileName);
  void ApplyTemplate();
  void PCChange();     // the user made another tab the active one
  void Image1Click();  // Reload file
  void Image2Click();  // Close

  // The editors' context menu; each item works on the view the menu was opened on.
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
  QToolButton* SaveButton = nullptr;
  QToolButton* ToolsButton = nullptr;
  QMenu* OpenMenu = nullptr;  // the recent files, under the Open button
  QAction* ReopenSessionAction = nullptr;
  QMenu* ToolsMenu = nullptr;
  QAction* ReadOnlyAction = nullptr;
  QAction* SplitViewAction = nullptr;
  QAction* InspectorAction = nullptr;
  QAction* HashesAction = nullptr;
  QMenu* RowLayoutMenu = nullptr;
  QMenu* CharsetMenu = nullptr;
  TInspectorPanel* InspectorPanel = nullptr;
  QTabWidget* PC = nullptr;
  QSplitter* Split = nullptr;        // the tabs over the panels of lists
  QTabWidget* ToolPanels = nullptr;  // the lists: matches and marks
  TFindAllPanel* FindAllPanel = nullptr;
  TMarksPanel* MarksPanel = nullptr;
  TStructurePanel* StructurePanel = nullptr;
  QTimer* MarksKeeper = nullptr;  // keeps the marks a moment after they changed
  QStatusBar* StatusBar1 = nullptr;
  TStatusLine* StatusLine = nullptr;
  TTemplatePanel* TemplatePanel = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* MenuItem1 = nullptr;
  QAction* MenuItem2 = nullptr;
  QAction* MenuItem3 = nullptr;
  QAction* MenuItem4 = nullptr;
  QAction* MenuItem5 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* MenuItem9 = nullptr;
  QAction* MenuItem6 = nullptr;
  QAction* MenuItem7 = nullptr;
  QAction* MenuItem8 = nullptr;

  // The loaded template, laid over the active tab's data; it stays loaded while the panel is hidden.
  std::vector<TTemplateField> TemplateFields;
  // Decodes the active document again once its bytes have stopped changing for a moment.
  QTimer* TemplateRefresh = nullptr;
  dhe::TKPrintSetupDialog* KPrintDialog1 = nullptr;
  // The windows the toolbar shows, which the program makes after this one; each may be null.
  struct TDialogs {
    QPointer<QWidget> Find;
    QPointer<QWidget> GoTo;
    QPointer<QWidget> Config;
    QPointer<QWidget> About;
  } Dialogs;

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

  // Events of the editors and the tab strip.
  void WatchEditor(TKHexEditor& editor);
  // Shows what the last event changed: tab captions, the status line, the inspector, the lists.
  void ShowChanges(std::uint32_t changes, const std::unordered_set<const TKHexEditor*>& views);
  void ActiveTabChanged();
  // Adds or removes the " *" of the editor's tab when its changed state has turned.
  void UpdateTabCaption(const TKHexEditor& editor);

  TModalInteraction& modal_;
  TWindowUpdates updates_{[this](std::uint32_t changes, const std::unordered_set<const TKHexEditor*>& views) {
    ShowChanges(changes, views);
  }};
  // The editors whose tab shows the star.
  std::unordered_set<const TKHexEditor*> starred_;
  QPointer<TCompareWindow> compare_;  // the compare window, while it is open
  // The editor whose bytes the template panel's values column shows.
  const TKHexEditor* templateSource_ = nullptr;
  // Set while an automatic refresh runs and left set when it failed: its error was shown once,
  // and the panel waits for the user's own refresh instead of showing it after every edit.
  bool templateRefreshFailed_ = false;
  std::string marksFolder_;
  // Declared in the order they are made; each goes before those it was given.
  std::unique_ptr<TUserSession> session_;
  std::unique_ptr<TOpenTabs> tabs_;
  std::unique_ptr<TKeyboardAccess> keys_;
  std::unique_ptr<TDocumentFiles> files_;
  std::unique_ptr<TListPanels> lists_;
  std::unique_ptr<TSearchCommands> search_;
  std::unique_ptr<TToolsMenu> tools_;
};

}  // namespace app
