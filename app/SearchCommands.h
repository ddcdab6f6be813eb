// Find, Find again, Find all and Go to over the active document: Find runs a request from the
// Find dialog and keeps it for FindAgain (F3, and Shift+F3 backward), which searches from the
// caret; Find all keeps its request too. A search without a match leaves a notice in the status
// bar.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/core/findrequest.h"

class QWidget;

namespace app {

class TKHexEditor;
class TListPanels;
class TOpenTabs;

class TSearchCommands {
 public:
  struct TCallbacks {
    std::function<void(const std::string& text)> Notice;  // a line for the status bar
    // Brings the window to the front with the keyboard on the active view.
    std::function<void()> ReturnToView;
    // Asks what to find: F3 before any search.
    std::function<void()> AskWhatToFind;
  };

  TSearchCommands(QWidget& window, TOpenTabs& tabs, TListPanels& lists, TCallbacks callbacks);

  void Find(const TFindRequest& request, bool fromBeginning);
  void FindAgain(TFindDirection direction);
  // Lists every match of the request in the active document, in the Find all panel, tinting
  // them in its views.
  void FindAll(const TFindRequest& request);
  // Puts the active view's caret on a byte, with nothing selected, its line at the top.
  void GoToOffset(std::int64_t offset);

 private:
  // Searches the view for the request; false and a notice when nothing was selected.
  bool Search(TKHexEditor& editor, const TFindRequest& request, TFindDirection direction);

  QWidget& window_;
  TOpenTabs& tabs_;
  TListPanels& lists_;
  TCallbacks callbacks_;
  std::optional<TFindRequest> lastFind_;
};

}  // namespace app
