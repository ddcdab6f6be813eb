// The main window: toolbar, document tabs, shortcuts, dropped files, and the life of each
// document from opening to the save question on exit.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/DocumentTab.h"
#include "app/TemplatePanel.h"
#include "app/WindowUpdates.h"
#include "app/core/findrequest.h"
#include "editor/document/kpattern.h"
#include "app/core/filestamp.h"
#include "app/core/savewithbackup.h"
#include "app/core/structtemplate.h"
#include "app/core/usersettings.h"
#include "platform/window/ktypes.h"

class QAction;
class QKeyEvent;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class TProgressGate;

namespace dhe {
class TKPrintSetupDialog;
class TQtControlHost;
}

namespace app {

class TFindAllPanel;
class TMarksPanel;
class TInspectorPanel;
class TModalInteraction;
class TStatusLine;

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
  // The open document a tab or a view shows, or null.
  TDocumentTab* DocumentOfPage(QWidget* page) const;
  // The open document of a file, by any name of it (SameFile), or null.
  TDocumentTab* DocumentOfFile(const std::string& fileName) const;
  TDocumentTab* DocumentOfView(const TKHexEditor& editor) const;
  // A view of the tab's document on the parent, its host kept in the tab; the first is the tab's own.
  TKHexEditor& AddView(TDocumentTab& tab, QWidget& parent);
  // A view is going: none of its events is wanted any more.
  void ForgetView(TKHexEditor& editor);
  TKHexEditor* EditorOfPage(QWidget* page) const;
  TKHexEditor* ActiveEditor() const;
  dhe::TQtControlHost* HostOfPage(QWidget* page) const;
  // Destroys the tab and its editor without asking.
  void CloseTab(int index);
  // Closes the tab, first asking about its changes when it has any; false when the user
  // cancelled and the tab stays.
  bool CloseTabAsking(int index);
  // Puts the active editor's caret on a byte, with nothing selected, its line at the top.
  void GoToOffset(std::int64_t offset);
  // Whether the document's bytes differ from its file as opened or last saved.
  static bool Changed(const TKHexEditor& editor);
  bool AskSaveChanges(TKHexEditor& editor);
  // Writes the document to its file, keeping a backup copy; afterwards it is unchanged.
  // False when the file changed on disk and the user chose not to overwrite it.
  bool SaveWithBackup(TKHexEditor& editor);
  // Tells once, in the status bar, that the active document's file changed on disk.
  void NoticeChangeOnDisk();
  // Gives the keyboard to the active tab's editor; ReturnToEditor also brings the window to
  // the front, for the dialogs that act on it.
  void FocusActiveEditor();
  void ReturnToEditor();

  // Searching: Find runs a request from the Find dialog and keeps it for FindAgain (F3, and
  // Shift+F3 backward), which searches from the caret. A search without a match leaves a notice
  // in the status bar.
  void Find(const TFindRequest& request, bool fromBeginning);
  void FindAgain(TFindDirection direction);
  // Lists every match of the request in the active document, in the Find all panel, tinting
  // them in its views (Unit1_panels.cpp).
  void FindAll(const TFindRequest& request);
  void ShowFindAllPanel();  // Ctrl+L: the list of matches, shown or hidden

  // Marks (Unit1_marks.cpp).
  void MarkSelection();   // Ctrl+B: the selection (or the byte at the caret) becomes a mark
  void ShowMarksPanel();  // Ctrl+M: the list of marks, shown or hidden
  void ExportMarks();
  void ImportMarks();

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

  // The Tools menu. Each command also has a key of its own (FormKeyDown).
  void ToolsInspectorClick();  // Ctrl+J: show or hide the value inspector
  void ToolsHashesClick();     // Ctrl+K: the hashes of the selection, or of the whole file
  void ShowRowLayoutMenu();    // Ctrl+N: bytes per row and digit grouping, at the Tools button
  void ShowCharsetMenu();      // Ctrl+Q: the text column's character set, at the Tools button
  // Bytes per row for every view; 0 fits as many as the view's width holds.
  void SetLineSizePreference(std::int32_t lineSize);
  void SetGroupingPreference(std::int32_t grouping);
  void SetCharsetPreference(const std::string& name);
  const TViewPreferences& ViewPreferences() const { return settings_.View; }

  // Recent files, the last session and read-only tabs (Unit1_session.cpp).
  void ShowOpenMenu();        // Ctrl+E: the recent files, at the Open button
  void ToolsReadOnlyClick();  // Ctrl+R: the active tab read-only, or writable again
  void ToolsSplitViewClick();  // Ctrl+U: a second view of the active tab's document, or one again
  void SetReadOnly(TDocumentTab& document, bool readOnly);
  void OpenRecentFile(const std::string& fileName);
  const TUserSettings& Settings() const { return settings_; }

  // Every command from the keyboard (Unit1_keys.cpp). F10, or Alt pressed and released alone,
  // puts the keyboard on the toolbar's first button, and again (or Escape) gives it back; the
  // buttons take the focus only meanwhile. Shift+F10 and the Menu key open the context menu of
  // what has the focus: a view's at its caret, the tab strip's at the active tab.
  void ToggleToolbarKeys();
  bool ToolbarKeysOn() const { return toolbarKeys_; }
  void ShowContextMenuByKey();
  // The toolbar's buttons, left to right.
  std::vector<QToolButton*> ToolbarButtons() const;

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

  // Events of the editors and the tab strip.
  void WatchEditor(TKHexEditor& editor);
  // Shows what the last event changed: tab captions, the status line, the inspector, the lists.
  void ShowChanges(std::uint32_t changes, const std::unordered_set<const TKHexEditor*>& views);
  void ActiveTabChanged();
  int IndexOfEditor(const TKHexEditor& editor) const;
  // Adds or removes the " *" of the editor's tab when its changed state has turned.
  void UpdateTabCaption(const TKHexEditor& editor);
  void AutoRefreshTemplate();
  // A write of the program's own to a tab's file is no other program's change: its stamp follows.
  void FileWritten(const std::string& target);
  // How saves ask and tell: a save that keeps no backup asks first; one in place cannot stop.
  TSaveHooks SaveHooks(TProgressGate& progress);
  // Searches the editor for the request; false and a notice when nothing was selected.
  bool Search(TKHexEditor& editor, const TFindRequest& request, TFindDirection direction);

  // Unit1_keys.cpp.
  void EnterToolbarKeys();
  // giveBack: the keyboard goes back to where it was before the toolbar took it.
  void LeaveToolbarKeys(bool giveBack);
  // The keys of the toolbar while it has the keyboard, and Escape on the tab strip; also notes
  // whether Alt went down alone.
  bool NavigationKeyPress(QWidget* focus, const QKeyEvent& key);
  // Tells whether Alt went down and up with no other key between.
  bool AltAloneReleased(const QKeyEvent& key);
  // A context menu asked for from the keyboard, for a view or the tab strip; false for others.
  bool ContextMenuByKey(QObject* target);
  void PopupByKey(QMenu* menu, const QPoint& global);
  void CreateKeyboardAccess();
  void NameForAccessibility();

  // Unit1_panels.cpp.
  void CreateToolPanels();
  void PickMatch(const std::shared_ptr<dhe::TKHexDocument>& document, dhe::TKMatch match);
  TDocumentTab* DocumentOf(const dhe::TKHexDocument& document) const;
  void SelectInDocument(TDocumentTab& document, std::int64_t start, std::int64_t end);

  // Unit1_marks.cpp.
  void CreateMarksPanel();
  // The marks kept for the document's file, brought back (or offered) when it opens.
  void RestoreMarks(TDocumentTab& document);
  // Keeps the marks of the document's file when they changed; what failed shows in the status bar.
  void KeepMarksQuietly(TOpenDocument& document);

  // Unit1_session.cpp.
  void CreateOpenMenu();
  void FillOpenMenu();
  void RememberRecentFile(const std::string& fileName);
  void RememberSession();
  void ReopenLastSession();
  void SaveSettings();

  // The Tools menu and the view preferences (Unit1_tools.cpp).
  void CreateToolsMenu();
  void CreateInspector();
  // The preferences on one view: its line size (fitted to its width when asked), its grouping.
  void ApplyViewPreferences(TKHexEditor& editor);
  void PreferencesChanged();
  // The inspector shows the bytes at the active view's selection start, or its caret.
  void RefreshInspector();

  TModalInteraction& modal_;
  TWindowUpdates updates_{[this](std::uint32_t changes, const std::unordered_set<const TKHexEditor*>& views) {
    ShowChanges(changes, views);
  }};
  std::optional<TFindRequest> lastFind_;
  // The open documents, in no particular order (the tabs keep theirs).
  std::vector<std::unique_ptr<TDocumentTab>> documents_;
  // The editors whose tab shows the star.
  std::unordered_set<const TKHexEditor*> starred_;
  TFileStamp toldStamp_;  // the change on disk the status bar last told of
  // The editor whose bytes the template panel's values column shows.
  const TKHexEditor* templateSource_ = nullptr;
  // Set while an automatic refresh runs and left set when it failed: its error was shown once,
  // and the panel waits for the user's own refresh instead of showing it after every edit.
  bool templateRefreshFailed_ = false;
  bool toolbarKeys_ = false;
  bool altAlone_ = false;  // Alt is down and no other key came since
  QPointer<QWidget> toolbarReturn_;  // where the keyboard was before the toolbar took it
  std::string settingsFile_;
  std::string marksFolder_;
  TUserSettings settings_;
};

}  // namespace app
