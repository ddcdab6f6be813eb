// The main window's Tools menu: the value inspector, the hashes, and how many bytes a row shows
// and in which groups, kept between runs.
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QToolButton>

#include "app/DocumentView.h"
#include "app/HashDialog.h"
#include "app/InspectorPanel.h"
#include "app/StatusLine.h"
#include "app/ToolbarIcons.h"
#include "app/core/statustext.h"
#include "app/Unit1.h"
#include "editor/document/ktextcharset.h"
#include "platform/qt/qtcontrolhost.h"

namespace app {

namespace {

// Each number is also part of an action's object name, as in LineSize16 or Grouping4, by which the
// ticks are found when the menu opens.
constexpr std::int32_t kLineSizeChoices[] = {8, 16, 24, 32, 48, 64};
constexpr std::int32_t kGroupingChoices[] = {1, 2, 4, 8};

}  // namespace

// Needs settings_ already filled, SpeedButton1 at its final size and Panel1 with its layout,
// because the check, the button's size and its place are read from them here.
void TForm1::CreateToolsMenu() {
  ToolsMenu = new QMenu(this);
  ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
  InspectorAction = ToolsMenu->addAction(QStringLiteral("Value inspector"));
  InspectorAction->setObjectName(QStringLiteral("InspectorAction"));
  InspectorAction->setCheckable(true);
  InspectorAction->setChecked(settings_.View.InspectorShown);
  InspectorAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));
  // The window's key handler runs these keys; the shortcut is shown in the menu only.
  InspectorAction->setShortcutContext(Qt::WidgetShortcut);
  // Connected to triggered, not toggled: setChecked in ToolsInspectorClick emits only toggled, so
  // setting the check from code does not run the command again.
  connect(InspectorAction, &QAction::triggered, this, [this] { ToolsInspectorClick(); });

  HashesAction = ToolsMenu->addAction(QStringLiteral("Hashes..."));
  HashesAction->setObjectName(QStringLiteral("HashesAction"));
  HashesAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
  HashesAction->setShortcutContext(Qt::WidgetShortcut);
  connect(HashesAction, &QAction::triggered, this, [this] { ToolsHashesClick(); });

  ReadOnlyAction = ToolsMenu->addAction(QStringLiteral("Read-only"));
  ReadOnlyAction->setObjectName(QStringLiteral("ReadOnlyAction"));
  ReadOnlyAction->setCheckable(true);
  ReadOnlyAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
  ReadOnlyAction->setShortcutContext(Qt::WidgetShortcut);
  // The check follows the active tab; a click turns it, as the key does.
  connect(ReadOnlyAction, &QAction::triggered, this, [this] { ToolsReadOnlyClick(); });

  SplitViewAction = ToolsMenu->addAction(QStringLiteral("Split view"));
  SplitViewAction->setObjectName(QStringLiteral("SplitViewAction"));
  SplitViewAction->setCheckable(true);
  SplitViewAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
  SplitViewAction->setShortcutContext(Qt::WidgetShortcut);
  connect(SplitViewAction, &QAction::triggered, this, [this] { ToolsSplitViewClick(); });

  ToolsMenu->addSeparator();
  RowLayoutMenu = ToolsMenu->addMenu(QStringLiteral("Bytes per row"));
  RowLayoutMenu->setObjectName(QStringLiteral("RowLayoutMenu"));
  RowLayoutMenu->menuAction()->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  RowLayoutMenu->menuAction()->setShortcutContext(Qt::WidgetShortcut);
  // An action group is exclusive by default, so ticking one row choice unticks the one before. The
  // grouping choices below need a group of their own, or the two would untick each other.
  auto* rows = new QActionGroup(RowLayoutMenu);
  // The builder may capture by reference because it is used only inside this method; the click
  // handler it connects lives on with the menu and so copies lineSize.
  auto addRowChoice = [&](const QString& caption, std::int32_t lineSize) {
    QAction* action = RowLayoutMenu->addAction(caption);
    action->setObjectName(QStringLiteral("LineSize%1").arg(lineSize));
    action->setCheckable(true);
    action->setActionGroup(rows);
    connect(action, &QAction::triggered, this, [this, lineSize] { SetLineSizePreference(lineSize); });
  };
  // Zero stands for fitting the window; SetLineSizePreference turns it into the FitToWindow flag.
  addRowChoice(QStringLiteral("Fit to window"), 0);
  for (const std::int32_t n : kLineSizeChoices) addRowChoice(QString::number(n), n);
  QAction* other = RowLayoutMenu->addAction(QStringLiteral("Other..."));
  other->setObjectName(QStringLiteral("LineSizeOther"));
  connect(other, &QAction::triggered, this, [this] {
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("LineSizeDialog"));
    ask.setWindowTitle(QStringLiteral("Bytes per row"));
    ask.setLabelText(QStringLiteral("Bytes per row (1 to 64):"));
    ask.setInputMode(QInputDialog::IntInput);
    ask.setIntRange(1, kMaxPreferredLineSize);
    ask.setIntStep(1);
    ask.setIntValue(settings_.View.LineSize);
    // The dialog binds its label to the number already; the field gets a name of its own.
    if (auto* number = ask.findChild<QSpinBox*>()) number->setAccessibleName(QStringLiteral("Bytes per row"));
    // Cancelling leaves the preference alone, and accepting also ends fitting to the window, since
    // the number is at least 1.
    if (ask.exec() == QDialog::Accepted) SetLineSizePreference(ask.intValue());
  });
  RowLayoutMenu->addSection(QStringLiteral("Digit grouping"));
  auto* groups = new QActionGroup(RowLayoutMenu);
  for (const std::int32_t g : kGroupingChoices) {
    QAction* action = RowLayoutMenu->addAction(g == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(g));
    action->setObjectName(QStringLiteral("Grouping%1").arg(g));
    action->setCheckable(true);
    action->setActionGroup(groups);
    connect(action, &QAction::triggered, this, [this, g] { SetGroupingPreference(g); });
  }
  // The ticks follow the preferences, whoever changed them.
  connect(RowLayoutMenu, &QMenu::aboutToShow, this, [this] {
    // Zero picks the LineSize0 action while rows fit the window. Fitted rows with a grouping of 4
    // therefore tick LineSize0 and Grouping4.
    const std::int32_t lineSize = settings_.View.FitToWindow ? 0 : settings_.View.LineSize;
    for (QAction* action : RowLayoutMenu->actions()) {
      if (action->objectName() == QStringLiteral("LineSize%1").arg(lineSize) ||
          action->objectName() == QStringLiteral("Grouping%1").arg(settings_.View.DigitGrouping))
        action->setChecked(true);
    }
  });

  CharsetMenu = ToolsMenu->addMenu(QStringLiteral("Character set"));
  CharsetMenu->setObjectName(QStringLiteral("CharsetMenu"));
  CharsetMenu->menuAction()->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  CharsetMenu->menuAction()->setShortcutContext(Qt::WidgetShortcut);
  auto* charsets = new QActionGroup(CharsetMenu);
  for (const dhe::TKTextCharset charset : dhe::TextCharsets()) {
    // The name is the caption, the stored preference and the key for the tick alike. The handler
    // keeps its own copy, which outlives this loop.
    const std::string name(dhe::TextCharsetName(charset));
    QAction* action = CharsetMenu->addAction(QString::fromUtf8(name.data(), qsizetype(name.size())));
    action->setCheckable(true);
    action->setActionGroup(charsets);
    connect(action, &QAction::triggered, this, [this, name] { SetCharsetPreference(name); });
  }
  connect(CharsetMenu, &QMenu::aboutToShow, this, [this] {
    for (QAction* action : CharsetMenu->actions())
      if (action->text().toStdString() == settings_.View.Charset) action->setChecked(true);
  });

  ToolsButton = new QToolButton(Panel1);
  ToolsButton->setObjectName(QStringLiteral("ToolsButton"));
  ToolsButton->setText(QStringLiteral("Tools"));
  ToolsButton->setIcon(ToolbarIcon(TToolbarPicture::Tools));
  ToolsButton->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
  ToolsButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolsButton->setAutoRaise(true);
  // A click on the button leaves the keyboard in the bytes.
  ToolsButton->setFocusPolicy(Qt::NoFocus);
  ToolsButton->setFixedSize(SpeedButton1->size());
  ToolsButton->setPopupMode(QToolButton::InstantPopup);
  ToolsButton->setMenu(ToolsMenu);
  // After the buttons, before the stretch that packs them to the left.
  auto* buttons = static_cast<QHBoxLayout*>(Panel1->layout());
  // The stretch is the last item, at count() - 1. With 14 items the button goes in at index 13 and
  // the stretch moves on to 14.
  buttons->insertWidget(buttons->count() - 1, ToolsButton);
}

void TForm1::CreateInspector() {
  InspectorPanel = new TInspectorPanel(PC->parentWidget());
  InspectorPanel->SetBigEndian(settings_.View.InspectorBigEndian);
  InspectorPanel->setVisible(settings_.View.InspectorShown);
  // Writes go to whichever editor is active at that moment, not to one remembered from when the
  // panel was made. The result is false with no editor, or when OverwriteAt refuses.
  InspectorPanel->OnWrite = [this](std::int64_t offset, const std::string& bytes) {
    TKHexEditor* editor = ActiveEditor();
    return editor && editor->OverwriteAt(offset, bytes);
  };
  InspectorPanel->OnByteOrderChanged = [this](bool bigEndian) {
    settings_.View.InspectorBigEndian = bigEndian;
    PreferencesChanged();
  };
}

void TForm1::SaveButtonClick() { MenuItem9Click(); }

void TForm1::ToolsInspectorClick() {
  // The panel's own hidden flag decides, so each call turns it over. The panel is shown before
  // RefreshInspector, which does nothing for a hidden one.
  settings_.View.InspectorShown = InspectorPanel->isHidden();
  InspectorPanel->setVisible(settings_.View.InspectorShown);
  InspectorAction->setChecked(settings_.View.InspectorShown);
  RefreshInspector();
  PreferencesChanged();
}

// Hashes the selected bytes, or the whole document when SelectedBytes counts none. A null result
// from ShowHashes is reported as a cancelled run.
void TForm1::ToolsHashesClick() {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  // The bytes the selection touches, as the status bar counts them.
  const std::int64_t selected = SelectedBytes(editor->SelStart(), editor->SelEnd());
  const THashDlg* shown =
      selected > 0 ? ShowHashes(this, editor->Document(), FirstSelectedByte(editor->SelStart(), editor->SelEnd()),
                                selected, THashScope::Selection)
                   : ShowHashes(this, editor->Document(), 0, editor->DataSize(), THashScope::WholeFile);
  if (!shown) StatusLine->SetNotice("Hashing cancelled");
}

// Splits the tab or joins it again, with SplitHost telling which: it is null exactly while the tab
// has one view.
void TForm1::ToolsSplitViewClick() {
  TDocumentTab* tab = DocumentOfPage(PC->currentWidget());
  if (!tab) return;
  auto* fill = static_cast<QVBoxLayout*>(tab->Page->layout());
  if (!tab->SplitHost) {
    // The tab's view over a second one of the same document, each with its own caret.
    auto* split = new QSplitter(Qt::Vertical, tab->Page);
    split->setObjectName(QStringLiteral("ViewSplit"));
    split->setChildrenCollapsible(false);
    // replaceWidget hands back the old layout item, which the caller must delete. That frees the
    // item only; the host widget lives on and moves into the splitter next.
    delete fill->replaceWidget(tab->Host, split);
    split->addWidget(tab->Host);
    // The lines below and the joining branch rely on AddView having set SplitHost and put the new
    // view last in Views.
    TKHexEditor& second = AddView(*tab, *split);
    split->addWidget(tab->SplitHost);
    split->show();
    tab->SplitHost->show();
    // The new view starts with the selection of the view that was active, and only then becomes
    // the active one.
    second.SetSelStart(tab->ActiveView->SelStart());
    second.SetSelEnd(tab->ActiveView->SelEnd());
    tab->ActiveView = &second;
  } else {
    TKHexEditor* second = tab->Views.back();
    QWidget* split = tab->Host->parentWidget();
    // The view is forgotten and taken out of Views, and ActiveView moved to the first, before its
    // host is deleted, so the tab keeps no pointer to a view that is gone.
    ForgetView(*second);
    tab->Views.pop_back();
    tab->ActiveView = tab->Views.front();
    delete tab->SplitHost;
    tab->SplitHost = nullptr;
    // The first host must be back in the page's layout before the splitter is deleted, because a
    // Qt widget deletes its children with it.
    delete fill->replaceWidget(split, tab->Host);
    delete split;
    tab->Host->show();
  }
  // Set from the outcome, as the command can also come from the key, which does not turn the check
  // itself.
  SplitViewAction->setChecked(tab->SplitHost != nullptr);
  FocusActiveEditor();
  updates_.Changed(wcActive);
}

void TForm1::ShowRowLayoutMenu() {
  RowLayoutMenu->popup(ToolsButton->mapToGlobal(QPoint(0, ToolsButton->height())));
}

void TForm1::ShowCharsetMenu() {
  CharsetMenu->popup(ToolsButton->mapToGlobal(QPoint(0, ToolsButton->height())));
}

void TForm1::SetCharsetPreference(const std::string& name) {
  settings_.View.Charset = name;
  PreferencesChanged();
}

void TForm1::SetLineSizePreference(std::int32_t lineSize) {
  settings_.View.FitToWindow = lineSize == 0;
  // Fitting leaves the last fixed size in place. After 24 and then 0, FitToWindow is true and
  // LineSize still 24, which the Other dialog offers.
  if (lineSize > 0) settings_.View.LineSize = lineSize;
  PreferencesChanged();
}

void TForm1::SetGroupingPreference(std::int32_t grouping) {
  settings_.View.DigitGrouping = grouping;
  PreferencesChanged();
}

void TForm1::PreferencesChanged() {
  // Validated first, so that the views, the inspector and the saved file all work from the same
  // corrected values.
  settings_.View = ValidViewPreferences(settings_.View);
  for (const auto& document : documents_)
    for (TKHexEditor* view : document->Views) ApplyViewPreferences(*view);
  RefreshInspector();
  SaveSettings();  // the whole file: the recent files and the session stay
}

void TForm1::ApplyViewPreferences(TKHexEditor& editor) {
  std::int32_t lineSize = settings_.View.LineSize;
  // An editor that belongs to no tab has no host to measure here and takes the fixed line size
  // even while fitting is on.
  const TDocumentTab* document = DocumentOfView(editor);
  const dhe::TQtControlHost* shownBy = document ? HostOf(*document, &editor) : nullptr;
  if (settings_.View.FitToWindow && shownBy) {
    // Measured as if the vertical scroll bar were there: a line size that makes it come and go
    // would otherwise never settle.
    const dhe::TQtControlHost& host = *shownBy;
    int width = host.viewport()->width();
    // With a bar 16 pixels wide, a viewport of 800 without it counts as 784, the width it has once
    // the bar shows. Both states give the same line size.
    if (!host.verticalScrollBar()->isVisible()) width -= host.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    dhe::TKHexEditorGrid grid = editor.Layout().Grid();
    // A view not yet laid out can come out at zero or less after the subtraction, so the width is
    // kept at 1 or more.
    grid.ClientWidth = std::max(width, 1);
    grid.DigitGrouping = settings_.View.DigitGrouping;
    lineSize = dhe::LineSizeToFit(grid, kMaxPreferredLineSize);
  }
  // The grouping is bounded by the line it is set against, so the line comes first.
  dhe::TKHexEditorViewSettings settings = editor.ViewSettings();
  settings.LineSize = lineSize;
  // A grouping of 8 on a line of 6 bytes becomes 6; on a line of 16 it stays 8.
  settings.DigitGrouping = std::min(settings_.View.DigitGrouping, lineSize);
  // A set this version does not know shows as Latin-1, the program's first.
  settings.Charset = dhe::TextCharsetNamed(settings_.View.Charset).value_or(dhe::tcLatin1);
  editor.SetViewSettings(settings);
}

void TForm1::RefreshInspector() {
  if (!InspectorPanel || InspectorPanel->isHidden()) return;  // hidden by the user; not yet shown still counts
  const TKHexEditor* editor = ActiveEditor();
  if (!editor) {
    // With no tab open the panel is given no document, so it does not go on showing one that has
    // closed.
    InspectorPanel->ShowAt(nullptr, 0, true);
    return;
  }
  // A selection is read from its lowest offset, whichever way it was made: from 0x20 back to 0x10,
  // the values start at 0x10. Without one, they start at the caret.
  const std::int64_t at = editor->SelLength().Index > 0 ? editor->SelectionStartOrdered().Index : editor->SelEnd().Index;
  InspectorPanel->ShowAt(&editor->Document(), at, editor->ReadOnly());
}

}  // namespace app
