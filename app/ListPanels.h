// The panels of lists under the tabs: every match of the active document's find-all, its marks
// (Ctrl+B marks the selection), each file's marks kept between runs, and its structure read with a
// format definition (F9).
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/findrequest.h"

class QSplitter;
class QTabWidget;
class QTimer;
class QWidget;

namespace app {

class TFindAllPanel;
class TMarksPanel;
class TStructurePanel;
class TFormatPicks;
class TModalInteraction;
class TOpenDocument;
class TOpenTabs;
struct TDocumentTab;

class TListPanels : public QObject {
  Q_OBJECT

 public:
  struct TPlaces {
    QWidget* Window = nullptr;     // the parent of the questions asked
    QSplitter* Split = nullptr;    // the lists go under the tabs in it
    QTabWidget* Strip = nullptr;   // the document tabs
    std::string FormatPicksFile;   // where the definition picked for each file is kept
  };
  struct TCallbacks {
    std::function<void(const std::string& text)> Notice;  // a line for the status bar
    std::function<void()> FocusActiveView;
    std::function<std::string()> FormatsFolder;  // the user's own folder of definitions
    std::function<void(const std::string& folder)> SetFormatsFolder;
  };

  TListPanels(TPlaces places, TOpenTabs& tabs, TModalInteraction& modal, TCallbacks callbacks);
  ~TListPanels() override;

  QTabWidget* ToolPanels = nullptr;
  TFindAllPanel* FindAllPanel = nullptr;
  TMarksPanel* MarksPanel = nullptr;
  TStructurePanel* StructurePanel = nullptr;
  QTimer* MarksKeeper = nullptr;  // keeps the marks a moment after they changed

  // Lists every match of the request in the active document, tinting them in its views.
  void FindAll(const TFindRequest& request);
  void ShowFindAllPanel();  // Ctrl+L: the list of matches, shown or hidden
  void MarkSelection();     // Ctrl+B: the selection (or the byte at the caret) becomes a mark
  void ShowMarksPanel();    // Ctrl+M: the list of marks, shown or hidden
  void ShowStructurePanel();  // F9: the structure of the active file, shown or hidden
  // The structure panel shows the active document while it is shown.
  void FollowActive();
  void ExportMarks();
  void ImportMarks();
  // The marks kept for the document's file, brought back (or offered) when it opens.
  void RestoreMarks(TDocumentTab& document);
  // Keeps the marks of the document's file when they changed; what failed shows in the status bar.
  void KeepMarksQuietly(TOpenDocument& document);

 private:
  void CreateStructurePanel();
  std::vector<std::string> FormatFolders() const;
  void SelectInDocument(TDocumentTab& document, std::int64_t start, std::int64_t end);

  TPlaces places_;
  TOpenTabs& tabs_;
  TModalInteraction& modal_;
  TCallbacks callbacks_;
  std::unique_ptr<TFormatPicks> picks_;
};

}  // namespace app
