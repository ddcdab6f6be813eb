// The panels of lists under the tabs: every match of a find-all and the marks of the active
// document; and what the views tint and say on hover for them.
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

namespace {

// Matches show amber; a mark shows its own colour.
constexpr dhe::TKColor kMatchTint = dhe::RGBColor(0xFF, 0xA0, 0x00);

}  // namespace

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
  FindAllPanel->OnMatchesChanged = [this] { RepaintViews(); };
  CreateMarksPanel();
}

void TForm1::FindAll(const TFindRequest& request) {
  TOpenDocument* document = DocumentOfPage(PC->currentWidget());
  if (!document) return;
  lastFind_ = request;  // F3 goes on from here with the same pattern
  // A malformed pattern stops here, with its reason in the error box.
  dhe::TKPattern pattern = PatternOf(request.Text, request.HexDigits, request.Regex, request.CaseSensitive);
  FindAllPanel->Start(document->Document, std::move(pattern));
  ToolPanels->setCurrentWidget(FindAllPanel);
  ToolPanels->show();
  RepaintViews();
}

void TForm1::ShowFindAllPanel() {
  if (ToolPanels->isVisible() && ToolPanels->currentWidget() == FindAllPanel) {
    ToolPanels->hide();
    FocusActiveEditor();
    return;
  }
  ToolPanels->setCurrentWidget(FindAllPanel);
  ToolPanels->show();
  FindAllPanel->Table->setFocus(Qt::OtherFocusReason);
}

TOpenDocument* TForm1::DocumentOf(const dhe::TKHexDocument& document) const {
  for (const auto& open : documents_)
    if (open->Document.get() == &document) return open.get();
  return nullptr;
}

void TForm1::SelectInDocument(TOpenDocument& document, std::int64_t start, std::int64_t end) {
  PC->setCurrentWidget(document.Page);
  TKHexEditor& editor = *document.Views.front();
  const std::int64_t size = editor.DataSize();
  start = std::clamp<std::int64_t>(start, 0, size);
  end = std::clamp<std::int64_t>(end, start, size);
  editor.SetSelStart({start, 0});
  editor.SetSelEnd({end, 0});
  editor.ExecuteCommand(dhe::ecScrollCenter);
}

void TForm1::PickMatch(const std::shared_ptr<dhe::TKHexDocument>& document, dhe::TKMatch match) {
  TOpenDocument* open = DocumentOf(*document);
  if (!open) return;
  SelectInDocument(*open, match.Pos, match.Pos + match.Length);
  char text[40];
  std::snprintf(text, sizeof text, "Match at 0x%llX", static_cast<unsigned long long>(match.Pos));
  StatusLine->SetNotice(text);
}

void TForm1::WatchTints(TKHexEditor& editor) {
  editor.OnTints = [this, &editor](std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints) {
    TintMarks(editor, from, to, tints);
    // Matches over marks: the list is what the user looks at now.
    std::vector<std::pair<std::int64_t, std::int64_t>> matches;
    FindAllPanel->TintsOf(editor.Document(), from, to, matches);
    for (const auto& [start, end] : matches) tints.push_back({start, end, kMatchTint});
  };
  editor.OnHint = [this, &editor](std::int64_t index) { return MarksHint(editor, index); };
}

void TForm1::RepaintViews() {
  for (const auto& document : documents_)
    for (TKHexEditor* view : document->Views) view->Invalidate();
}

}  // namespace app
