// The main window's Tools menu and the view preferences: the value inspector, the hashes, and
// how many bytes a row shows, in which groups and character set, kept between runs and taken
// by every view.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace app {

class TInspectorPanel;
class TKHexEditor;
class TOpenTabs;
class TUserSession;

class TToolsMenu : public QObject {
  Q_OBJECT

 public:
  struct TPlaces {
    QWidget* Window = nullptr;        // the parent of the menu and of the dialogs it opens
    QWidget* Toolbar = nullptr;       // the Tools button goes after its buttons
    QToolButton* SizeLike = nullptr;  // a button of the toolbar, whose size the Tools button takes
  };
  struct TCallbacks {
    std::function<void(const std::string& text)> Notice;  // a line for the status bar
    std::function<void()> ReadOnlyClick;
    std::function<void()> SplitViewClick;
    std::function<void()> CompareClick;
    std::function<void()> StructureClick;
  };

  // Makes the menu and the Tools button; the inspector comes with CreateInspector.
  TToolsMenu(TPlaces places, TOpenTabs& tabs, TUserSession& session, TCallbacks callbacks);
  TInspectorPanel* CreateInspector(QWidget& parent);

  QToolButton* ToolsButton = nullptr;
  QMenu* ToolsMenu = nullptr;
  QAction* ReadOnlyAction = nullptr;
  QAction* SplitViewAction = nullptr;
  QAction* CompareAction = nullptr;
  QAction* StructureAction = nullptr;
  QAction* InspectorAction = nullptr;
  QAction* HashesAction = nullptr;
  QMenu* RowLayoutMenu = nullptr;
  QMenu* CharsetMenu = nullptr;
  TInspectorPanel* InspectorPanel = nullptr;

  void InspectorClick();     // Ctrl+J: show or hide the value inspector
  void HashesClick();        // Ctrl+K: the hashes of the selection, or of the whole file
  void ShowRowLayoutMenu();  // Ctrl+N: bytes per row and digit grouping, at the Tools button
  void ShowCharsetMenu();    // Ctrl+Q: the text column's character set, at the Tools button
  // Bytes per row for every view; 0 fits as many as the view's width holds.
  void SetLineSizePreference(std::int32_t lineSize);
  void SetGroupingPreference(std::int32_t grouping);
  void SetCharsetPreference(const std::string& name);
  // The preferences on one view: its line size (fitted to its width when asked), its grouping.
  void ApplyViewPreferences(TKHexEditor& editor);
  // The inspector shows the bytes at the active view's selection start, or its caret.
  void RefreshInspector();

 private:
  void PreferencesChanged();

  TPlaces places_;
  TOpenTabs& tabs_;
  TUserSession& session_;
  TCallbacks callbacks_;
};

}  // namespace app
