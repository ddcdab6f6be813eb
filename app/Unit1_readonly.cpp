// Tabs that are read-only: those of files the user may not write, and those the user made so.
#include <QAction>
#include <QTabWidget>

#include "app/CompareWindow.h"
#include "app/DocumentView.h"
#include "app/OpenTabs.h"
#include "app/StatusLine.h"
#include "app/ToolsMenu.h"
#include "app/Unit1.h"
#include "platform/system/kfilewrite.h"

namespace app {

void TForm1::SetReadOnly(TDocumentTab& document, bool readOnly) {
  document.Open->SetReadOnly(readOnly);
  for (TKHexEditor* view : document.Views) view->SetReadOnly(readOnly);
  if (compare_) compare_->SetReadOnly(document.Open->Document(), readOnly);
  if (document.Page == PC->currentWidget()) {
    ReadOnlyAction->setChecked(readOnly);
    StatusLine->ShowEditor(tabs_->ActiveEditor());
    tools_->RefreshInspector();
  }
}

void TForm1::ToolsReadOnlyClick() {
  TDocumentTab* document = tabs_->Active();
  if (!document) return;
  SetReadOnly(*document, !document->Open->ReadOnly());
  // Writable again, but still not the user's to write: saving in place will say so.
  if (!document->Open->ReadOnly() && !document->Open->FileName().empty() && !dhe::MayWriteFile(document->Open->FileName()))
    StatusLine->SetNotice("You may not write this file; use Save as");
}

}  // namespace app
