// The panels of lists under the tabs: every match of the active document's find-all and its marks.
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cstdio>

#include "app/DocumentView.h"
#include "app/FindAllPanel.h"
#include "app/StatusLine.h"
#include "app/Unit1.h"
#include "app/core/findall.h"
#include "platform/qt/qtcontrolhost.h"

namespace app {

// Runs before anything else touches the lists: CreateMarksPanel, called last, adds its own tab to
// the ToolPanels made here. The area starts hidden, and finding or marking shows it.
void TForm1::CreateToolPanels() {
  ToolPanels = new QTabWidget(Split);
  ToolPanels->setObjectName(QStringLiteral("ToolPanels"));
  ToolPanels->setDocumentMode(true);
  ToolPanels->setTabsClosable(true);
  FindAllPanel = new TFindAllPanel(ToolPanels);
  ToolPanels->addTab(FindAllPanel, QStringLiteral("Find all"));
  ToolPanels->hide();
  // Closing the last list hides the area; the lists keep their contents.
  connect(ToolPanels, &QTabWidget::tabCloseRequested, this, [this](int) {
    ToolPanels->hide();
    FocusActiveEditor();
  });
  FindAllPanel->OnPick = [this](const std::shared_ptr<dhe::TKHexDocument>& document, dhe::TKMatch match) {
    PickMatch(document, match);
  };
  CreateMarksPanel();
}

void TForm1::FindAll(const TFindRequest& request) {
  TDocumentTab* document = DocumentOfPage(PC->currentWidget());
  if (!document) return;
  lastFind_ = request;  // F3 goes on from here with the same pattern
  // A malformed pattern stops here, with its reason in the error box.
  dhe::TKPattern pattern = PatternOf(request.Text, request.HexDigits, request.Regex, request.CaseSensitive);
  // The panel lets go of the search it shows before StartFindAll begins another, so it does not
  // point at the old one meanwhile.
  FindAllPanel->Show(nullptr);
  FindAllPanel->Show(&document->Open->StartFindAll(std::move(pattern)));
  ToolPanels->setCurrentWidget(FindAllPanel);
  ToolPanels->show();
}

void TForm1::ShowFindAllPanel() {
  // Asking again while this list is already in front closes the area and gives the keyboard back
  // to the bytes.
  if (ToolPanels->isVisible() && ToolPanels->currentWidget() == FindAllPanel) {
    ToolPanels->hide();
    FocusActiveEditor();
    return;
  }
  ToolPanels->setCurrentWidget(FindAllPanel);
  ToolPanels->show();
  FindAllPanel->Table->setFocus(Qt::OtherFocusReason);
}

// Matches by the document's address, not by file name, and gives nullptr once no tab holds it.
TDocumentTab* TForm1::DocumentOf(const dhe::TKHexDocument& document) const {
  for (const auto& open : documents_)
    if (open->Open->SharedDocument().get() == &document) return open.get();
  return nullptr;
}

void TForm1::SelectInDocument(TDocumentTab& document, std::int64_t start, std::int64_t end) {
  PC->setCurrentWidget(document.Page);
  TKHexEditor& editor = *document.Views.front();
  const std::int64_t size = editor.DataSize();
  // A list can be older than the bytes. With 100 bytes left, 90 to 120 becomes 90 to 100, and 150
  // to 160 an empty selection at 100. The start is bounded first because the end is bounded
  // against it.
  start = std::clamp<std::int64_t>(start, 0, size);
  end = std::clamp<std::int64_t>(end, start, size);
  editor.SetSelStart({start, 0});
  editor.SetSelEnd({end, 0});
  editor.ExecuteCommand(dhe::ecScrollCenter);
}

void TForm1::PickMatch(const std::shared_ptr<dhe::TKHexDocument>& document, dhe::TKMatch match) {
  TDocumentTab* open = DocumentOf(*document);
  if (!open) return;
  SelectInDocument(*open, match.Pos, match.Pos + match.Length);
  // The longest text is 11 characters, 16 hex digits and the terminator, 28 in all.
  char text[40];
  std::snprintf(text, sizeof text, "Match at 0x%llX", static_cast<unsigned long long>(match.Pos));
  StatusLine->SetNotice(text);
}

}  // namespace app
