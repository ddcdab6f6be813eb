// A second view of the active tab's document under its first, each with its own caret.
#include <QAction>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/DocumentView.h"
#include "app/OpenTabs.h"
#include "app/Unit1.h"
#include "platform/qt/qtcontrolhost.h"

namespace app {

void TForm1::ToolsSplitViewClick() {
  TDocumentTab* tab = tabs_->Active();
  if (!tab) return;
  auto* fill = static_cast<QVBoxLayout*>(tab->Page->layout());
  if (!tab->SplitHost) {
    // The tab's view over a second one of the same document, each with its own caret.
    auto* split = new QSplitter(Qt::Vertical, tab->Page);
    split->setObjectName(QStringLiteral("ViewSplit"));
    split->setChildrenCollapsible(false);
    delete fill->replaceWidget(tab->Host, split);
    split->addWidget(tab->Host);
    TKHexEditor& second = AddView(*tab, *split);
    split->addWidget(tab->SplitHost);
    split->show();
    tab->SplitHost->show();
    second.SetSelStart(tab->ActiveView->SelStart());
    second.SetSelEnd(tab->ActiveView->SelEnd());
    tab->ActiveView = &second;
  } else {
    TKHexEditor* second = tab->Views.back();
    QWidget* split = tab->Host->parentWidget();
    ForgetView(*second);
    tab->Views.pop_back();
    tab->ActiveView = tab->Views.front();
    delete tab->SplitHost;
    tab->SplitHost = nullptr;
    delete fill->replaceWidget(split, tab->Host);
    delete split;
    tab->Host->show();
  }
  SplitViewAction->setChecked(tab->SplitHost != nullptr);
  FocusActiveEditor();
  updates_.Changed(wcActive);
}

}  // namespace app
