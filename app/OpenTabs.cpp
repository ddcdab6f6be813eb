#include "app/OpenTabs.h"

#include <QTabWidget>

#include <algorithm>
#include <utility>

#include "app/core/fileidentity.h"

namespace app {

TDocumentTab& TOpenTabs::Add(std::unique_ptr<TDocumentTab> tab) {
  documents_.push_back(std::move(tab));
  return *documents_.back();
}

void TOpenTabs::Remove(const QWidget* page) {
  std::erase_if(documents_, [page](const auto& document) { return document->Page == page; });
}

TDocumentTab* TOpenTabs::DocumentOfPage(const QWidget* page) const {
  if (!page) return nullptr;
  for (const auto& document : documents_)
    if (document->Page == page) return document.get();
  return nullptr;
}

TDocumentTab* TOpenTabs::DocumentOfFile(const std::string& fileName) const {
  for (const auto& document : documents_)
    if (!document->Open->FileName().empty() && SameFile(document->Open->FileName(), fileName)) return document.get();
  return nullptr;
}

TDocumentTab* TOpenTabs::DocumentOfView(const TKHexEditor& editor) const {
  for (const auto& document : documents_)
    if (std::find(document->Views.begin(), document->Views.end(), &editor) != document->Views.end())
      return document.get();
  return nullptr;
}

TDocumentTab* TOpenTabs::DocumentOf(const dhe::TKHexDocument& document) const {
  for (const auto& open : documents_)
    if (open->Open->SharedDocument().get() == &document) return open.get();
  return nullptr;
}

TDocumentTab* TOpenTabs::Active() const { return strip_ ? DocumentOfPage(strip_->currentWidget()) : nullptr; }

TKHexEditor* TOpenTabs::EditorOfPage(const QWidget* page) const {
  const TDocumentTab* document = DocumentOfPage(page);
  return document ? document->Views.front() : nullptr;
}

dhe::TQtControlHost* TOpenTabs::HostOfPage(const QWidget* page) const {
  const TDocumentTab* document = DocumentOfPage(page);
  return document ? document->Host : nullptr;
}

TKHexEditor* TOpenTabs::ActiveEditor() const {
  const TDocumentTab* tab = Active();
  return tab ? tab->ActiveView : nullptr;
}

int TOpenTabs::IndexOfEditor(const TKHexEditor& editor) const {
  for (int i = 0; strip_ && i < strip_->count(); ++i)
    if (EditorOfPage(strip_->widget(i)) == &editor) return i;
  return -1;
}

}  // namespace app
