// Comparing the active tab with another open tab, or with a file opened for it.
#include <QFileInfo>

#include "app/CompareWindow.h"
#include "app/DocumentView.h"
#include "app/ModalInteraction.h"
#include "app/OpenTabs.h"
#include "app/ToolsMenu.h"
#include "app/Unit1.h"
#include "platform/qt/qtcontrolhost.h"

namespace app {

namespace {

std::string ShortName(const std::string& fileName) {
  return QFileInfo(QString::fromStdString(fileName)).fileName().toStdString();
}

TCompareWindow::TSideOf SideOf(const TDocumentTab& tab) {
  return {tab.Open->SharedDocument(), tab.Open->FileName(), tab.Open->ReadOnly()};
}

}  // namespace

TCompareWindow* TForm1::Compare() const { return compare_; }

void TForm1::ToolsCompareClick() {
  TDocumentTab* a = tabs_->Active();
  if (!a) return;
  // The other tabs in the strip's order, then a file of the user's choice.
  std::vector<TDocumentTab*> others;
  std::vector<std::string> items;
  for (int i = 0; i < PC->count(); ++i) {
    TDocumentTab* tab = tabs_->DocumentOfPage(PC->widget(i));
    if (!tab || tab == a) continue;
    others.push_back(tab);
    items.push_back(tab->Open->FileName());
  }
  items.emplace_back("Another file...");
  const std::optional<std::size_t> chosen =
      modal_.ChooseOne(this, "Compare", "Compare " + ShortName(a->Open->FileName()) + " with:", items);
  if (!chosen) return;
  TDocumentTab* b = nullptr;
  if (*chosen < others.size()) {
    b = others[*chosen];
  } else {
    const std::vector<std::string> names = modal_.OpenFileNames(this);
    if (names.empty()) return;
    OpenFile(names.front());
    b = tabs_->Active();
    // A file that did not open leaves the tab as it was; the error box said why.
    if (!b || b == a) return;
    PC->setCurrentWidget(a->Page);
  }
  // Two selections compare with each other: a range at an offset in each file.
  std::optional<dhe::TKCompareRange> range;
  const TKHexEditor& viewA = *a->ActiveView;
  const TKHexEditor& viewB = *b->ActiveView;
  if (viewA.HasSelection() && viewB.HasSelection())
    range = dhe::TKCompareRange{viewA.SelectionStartOrdered().Index, viewA.SelectionEndOrdered().Index,
                                viewB.SelectionStartOrdered().Index, viewB.SelectionEndOrdered().Index};
  delete compare_;
  compare_ = new TCompareWindow(SideOf(*a), SideOf(*b), {}, range,
                                [this](TKHexEditor& view) { tools_->ApplyViewPreferences(view); }, this);
  // Edits through the compare's views reach the tabs' own views as every change of their
  // documents does, and the stars follow.
  compare_->show();
  compare_->activateWindow();
  compare_->Host(TCompareSession::TSide::A)->setFocus(Qt::OtherFocusReason);
}

}  // namespace app
