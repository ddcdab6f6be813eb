// The open documents of the main window, each with its tab, and the lookups from a page, a file,
// a view or a document to its tab.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/DocumentTab.h"

class QTabWidget;
class QWidget;

namespace dhe {
class TKHexDocument;
class TQtControlHost;
}  // namespace dhe

namespace app {

class TKHexEditor;

class TOpenTabs {
 public:
  // The strip the tabs show in; it is made after the parts of the window that look tabs up.
  void SetStrip(QTabWidget& strip) { strip_ = &strip; }

  // In no particular order (the tab strip keeps theirs).
  const std::vector<std::unique_ptr<TDocumentTab>>& All() const { return documents_; }
  TDocumentTab& Add(std::unique_ptr<TDocumentTab> tab);
  // The tab last added goes again, as when its view could not be made.
  void DropLast() { documents_.pop_back(); }
  void Remove(const QWidget* page);

  // The open document a tab or a view shows, or null.
  TDocumentTab* DocumentOfPage(const QWidget* page) const;
  // The open document of a file, by any name of it (SameFile), or null.
  TDocumentTab* DocumentOfFile(const std::string& fileName) const;
  TDocumentTab* DocumentOfView(const TKHexEditor& editor) const;
  TDocumentTab* DocumentOf(const dhe::TKHexDocument& document) const;
  // The tab the strip shows, or null.
  TDocumentTab* Active() const;
  // The tab's own view and its host, or null.
  TKHexEditor* EditorOfPage(const QWidget* page) const;
  dhe::TQtControlHost* HostOfPage(const QWidget* page) const;
  // The view that commands act on: the one of the active tab that last had the keyboard.
  TKHexEditor* ActiveEditor() const;
  // The index in the strip of the tab whose own view it is, or -1.
  int IndexOfEditor(const TKHexEditor& editor) const;

 private:
  QTabWidget* strip_ = nullptr;
  std::vector<std::unique_ptr<TDocumentTab>> documents_;
};

}  // namespace app
