// A tab of the main window: the open document it shows, its page, and the views on the page.
#pragma once

#include <memory>
#include <vector>

#include "app/core/opendocument.h"

class QWidget;

namespace dhe {
class TQtControlHost;
}  // namespace dhe

namespace app {

class TKHexEditor;

struct TDocumentTab {
  std::unique_ptr<TOpenDocument> Open;
  QWidget* Page = nullptr;
  // The host of the tab's own view, and of the second view while the tab is split.
  dhe::TQtControlHost* Host = nullptr;
  dhe::TQtControlHost* SplitHost = nullptr;
  // The views that show the document, the tab's own first.
  std::vector<TKHexEditor*> Views;
  // The view that last had the keyboard: the one commands act on.
  TKHexEditor* ActiveView = nullptr;
};

// The host that shows a view of the tab, or null.
inline dhe::TQtControlHost* HostOf(const TDocumentTab& tab, const TKHexEditor* view) {
  if (tab.Views.empty() || !view) return nullptr;
  if (view == tab.Views.front()) return tab.Host;
  return view == tab.Views.back() ? tab.SplitHost : nullptr;
}

}  // namespace app
