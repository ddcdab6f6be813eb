#include "app/ToolsMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "app/DocumentView.h"
#include "app/HashDialog.h"
#include "app/InspectorPanel.h"
#include "app/OpenTabs.h"
#include "app/ToolbarIcons.h"
#include "app/UserSession.h"
#include "app/core/statustext.h"
#include "editor/document/ktextcharset.h"
#include "platform/qt/qtcontrolhost.h"

namespace app {

namespace {

constexpr std::int32_t kLineSizeChoices[] = {8, 16, 24, 32, 48, 64};
constexpr std::int32_t kGroupingChoices[] = {1, 2, 4, 8};

}  // namespace

TToolsMenu::TToolsMenu(TPlaces places, TOpenTabs& tabs, TUserSession& session, TCallbacks callbacks)
    : places_(places), tabs_(tabs), session_(session), callbacks_(std::move(callbacks)) {
  ToolsMenu = new QMenu(places_.Window);
  ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
  InspectorAction = ToolsMenu->addAction(QStringLiteral("Value inspector"));
  InspectorAction->setObjectName(QStringLiteral("InspectorAction"));
  InspectorAction->setCheckable(true);
  InspectorAction->setChecked(session_.Settings().View.InspectorShown);
  InspectorAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+J")));
  // The window's key handler runs these keys; the shortcut is shown in the menu only.
  InspectorAction->setShortcutContext(Qt::WidgetShortcut);
  connect(InspectorAction, &QAction::triggered, this, [this] { InspectorClick(); });

  HashesAction = ToolsMenu->addAction(QStringLiteral("Hashes..."));
  HashesAction->setObjectName(QStringLiteral("HashesAction"));
  HashesAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
  HashesAction->setShortcutContext(Qt::WidgetShortcut);
  connect(HashesAction, &QAction::triggered, this, [this] { HashesClick(); });

  ReadOnlyAction = ToolsMenu->addAction(QStringLiteral("Read-only"));
  ReadOnlyAction->setObjectName(QStringLiteral("ReadOnlyAction"));
  ReadOnlyAction->setCheckable(true);
  ReadOnlyAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
  ReadOnlyAction->setShortcutContext(Qt::WidgetShortcut);
  // The check follows the active tab; a click turns it, as the key does.
  connect(ReadOnlyAction, &QAction::triggered, this, [this] { callbacks_.ReadOnlyClick(); });

  SplitViewAction = ToolsMenu->addAction(QStringLiteral("Split view"));
  SplitViewAction->setObjectName(QStringLiteral("SplitViewAction"));
  SplitViewAction->setCheckable(true);
  SplitViewAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
  SplitViewAction->setShortcutContext(Qt::WidgetShortcut);
  connect(SplitViewAction, &QAction::triggered, this, [this] { callbacks_.SplitViewClick(); });

  CompareAction = ToolsMenu->addAction(QStringLiteral("Compare with..."));
  CompareAction->setObjectName(QStringLiteral("CompareAction"));
  CompareAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
  CompareAction->setShortcutContext(Qt::WidgetShortcut);
  connect(CompareAction, &QAction::triggered, this, [this] { callbacks_.CompareClick(); });

  StructureAction = ToolsMenu->addAction(QStringLiteral("Structure"));
  StructureAction->setObjectName(QStringLiteral("StructureAction"));
  StructureAction->setShortcut(QKeySequence(QStringLiteral("F9")));
  StructureAction->setShortcutContext(Qt::WidgetShortcut);
  connect(StructureAction, &QAction::triggered, this, [this] { callbacks_.StructureClick(); });

  ToolsMenu->addSeparator();
  RowLayoutMenu = ToolsMenu->addMenu(QStringLiteral("Bytes per row"));
  RowLayoutMenu->setObjectName(QStringLiteral("RowLayoutMenu"));
  RowLayoutMenu->menuAction()->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  RowLayoutMenu->menuAction()->setShortcutContext(Qt::WidgetShortcut);
  auto* rows = new QActionGroup(RowLayoutMenu);
  auto addRowChoice = [&](const QString& caption, std::int32_t lineSize) {
    QAction* action = RowLayoutMenu->addAction(caption);
    action->setObjectName(QStringLiteral("LineSize%1").arg(lineSize));
    action->setCheckable(true);
    action->setActionGroup(rows);
    connect(action, &QAction::triggered, this, [this, lineSize] { SetLineSizePreference(lineSize); });
  };
  addRowChoice(QStringLiteral("Fit to window"), 0);
  for (const std::int32_t n : kLineSizeChoices) addRowChoice(QString::number(n), n);
  QAction* other = RowLayoutMenu->addAction(QStringLiteral("Other..."));
  other->setObjectName(QStringLiteral("LineSizeOther"));
  connect(other, &QAction::triggered, this, [this] {
    QInputDialog ask(places_.Window);
    ask.setObjectName(QStringLiteral("LineSizeDialog"));
    ask.setWindowTitle(QStringLiteral("Bytes per row"));
    ask.setLabelText(QStringLiteral("Bytes per row (1 to 64):"));
    ask.setInputMode(QInputDialog::IntInput);
    ask.setIntRange(1, kMaxPreferredLineSize);
    ask.setIntStep(1);
    ask.setIntValue(session_.Settings().View.LineSize);
    // The dialog binds its label to the number already; the field gets a name of its own.
    if (auto* number = ask.findChild<QSpinBox*>()) number->setAccessibleName(QStringLiteral("Bytes per row"));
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
    const std::int32_t lineSize = session_.Settings().View.FitToWindow ? 0 : session_.Settings().View.LineSize;
    for (QAction* action : RowLayoutMenu->actions()) {
      if (action->objectName() == QStringLiteral("LineSize%1").arg(lineSize) ||
          action->objectName() == QStringLiteral("Grouping%1").arg(session_.Settings().View.DigitGrouping))
        action->setChecked(true);
    }
  });

  CharsetMenu = ToolsMenu->addMenu(QStringLiteral("Character set"));
  CharsetMenu->setObjectName(QStringLiteral("CharsetMenu"));
  CharsetMenu->menuAction()->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  CharsetMenu->menuAction()->setShortcutContext(Qt::WidgetShortcut);
  auto* charsets = new QActionGroup(CharsetMenu);
  for (const dhe::TKTextCharset charset : dhe::TextCharsets()) {
    const std::string name(dhe::TextCharsetName(charset));
    QAction* action = CharsetMenu->addAction(QString::fromUtf8(name.data(), qsizetype(name.size())));
    action->setCheckable(true);
    action->setActionGroup(charsets);
    connect(action, &QAction::triggered, this, [this, name] { SetCharsetPreference(name); });
  }
  connect(CharsetMenu, &QMenu::aboutToShow, this, [this] {
    for (QAction* action : CharsetMenu->actions())
      if (action->text().toStdString() == session_.Settings().View.Charset) action->setChecked(true);
  });

  ToolsButton = new QToolButton(places_.Toolbar);
  ToolsButton->setObjectName(QStringLiteral("ToolsButton"));
  ToolsButton->setText(QStringLiteral("Tools"));
  ToolsButton->setIcon(ToolbarIcon(TToolbarPicture::Tools));
  ToolsButton->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
  ToolsButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolsButton->setAutoRaise(true);
  ToolsButton->setFocusPolicy(Qt::NoFocus);
  ToolsButton->setFixedSize(places_.SizeLike->size());
  ToolsButton->setPopupMode(QToolButton::InstantPopup);
  ToolsButton->setMenu(ToolsMenu);
  // After the buttons, before the stretch that packs them to the left.
  auto* buttons = static_cast<QHBoxLayout*>(places_.Toolbar->layout());
  buttons->insertWidget(buttons->count() - 1, ToolsButton);
}

TInspectorPanel* TToolsMenu::CreateInspector(QWidget& parent) {
  InspectorPanel = new TInspectorPanel(&parent);
  InspectorPanel->SetBigEndian(session_.Settings().View.InspectorBigEndian);
  InspectorPanel->setVisible(session_.Settings().View.InspectorShown);
  InspectorPanel->OnWrite = [this](std::int64_t offset, const std::string& bytes) {
    TKHexEditor* editor = tabs_.ActiveEditor();
    return editor && editor->OverwriteAt(offset, bytes);
  };
  InspectorPanel->OnByteOrderChanged = [this](bool bigEndian) {
    session_.Settings().View.InspectorBigEndian = bigEndian;
    PreferencesChanged();
  };
  return InspectorPanel;
}

void TToolsMenu::InspectorClick() {
  session_.Settings().View.InspectorShown = InspectorPanel->isHidden();
  InspectorPanel->setVisible(session_.Settings().View.InspectorShown);
  InspectorAction->setChecked(session_.Settings().View.InspectorShown);
  RefreshInspector();
  PreferencesChanged();
}

void TToolsMenu::HashesClick() {
  TKHexEditor* editor = tabs_.ActiveEditor();
  if (!editor) return;
  // The bytes the selection touches, as the status bar counts them.
  const std::int64_t selected = SelectedBytes(editor->SelStart(), editor->SelEnd());
  const THashDlg* shown =
      selected > 0 ? ShowHashes(places_.Window, editor->Document(), FirstSelectedByte(editor->SelStart(), editor->SelEnd()),
                                selected, THashScope::Selection)
                   : ShowHashes(places_.Window, editor->Document(), 0, editor->DataSize(), THashScope::WholeFile);
  if (!shown) callbacks_.Notice("Hashing cancelled");
}

void TToolsMenu::ShowRowLayoutMenu() {
  RowLayoutMenu->popup(ToolsButton->mapToGlobal(QPoint(0, ToolsButton->height())));
}

void TToolsMenu::ShowCharsetMenu() {
  CharsetMenu->popup(ToolsButton->mapToGlobal(QPoint(0, ToolsButton->height())));
}

void TToolsMenu::SetCharsetPreference(const std::string& name) {
  session_.Settings().View.Charset = name;
  PreferencesChanged();
}

void TToolsMenu::SetLineSizePreference(std::int32_t lineSize) {
  session_.Settings().View.FitToWindow = lineSize == 0;
  if (lineSize > 0) session_.Settings().View.LineSize = lineSize;
  PreferencesChanged();
}

void TToolsMenu::SetGroupingPreference(std::int32_t grouping) {
  session_.Settings().View.DigitGrouping = grouping;
  PreferencesChanged();
}

void TToolsMenu::PreferencesChanged() {
  session_.Settings().View = ValidViewPreferences(session_.Settings().View);
  for (const auto& document : tabs_.All())
    for (TKHexEditor* view : document->Views) ApplyViewPreferences(*view);
  RefreshInspector();
  session_.SaveSettings();  // the whole file: the recent files and the session stay
}

void TToolsMenu::ApplyViewPreferences(TKHexEditor& editor) {
  std::int32_t lineSize = session_.Settings().View.LineSize;
  const TDocumentTab* document = tabs_.DocumentOfView(editor);
  const dhe::TQtControlHost* shownBy = document ? HostOf(*document, &editor) : nullptr;
  if (session_.Settings().View.FitToWindow && shownBy) {
    // Measured as if the vertical scroll bar were there: a line size that makes it come and go
    // would otherwise never settle.
    const dhe::TQtControlHost& host = *shownBy;
    int width = host.viewport()->width();
    if (!host.verticalScrollBar()->isVisible()) width -= host.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    dhe::TKHexEditorGrid grid = editor.Layout().Grid();
    grid.ClientWidth = std::max(width, 1);
    grid.DigitGrouping = session_.Settings().View.DigitGrouping;
    lineSize = dhe::LineSizeToFit(grid, kMaxPreferredLineSize);
  }
  // The grouping is bounded by the line it is set against, so the line comes first.
  dhe::TKHexEditorViewSettings settings = editor.ViewSettings();
  settings.LineSize = lineSize;
  settings.DigitGrouping = std::min(session_.Settings().View.DigitGrouping, lineSize);
  // A set this version does not know shows as Latin-1, the program's first.
  settings.Charset = dhe::TextCharsetNamed(session_.Settings().View.Charset).value_or(dhe::tcLatin1);
  editor.SetViewSettings(settings);
}

void TToolsMenu::RefreshInspector() {
  if (!InspectorPanel || InspectorPanel->isHidden()) return;  // hidden by the user; not yet shown still counts
  const TKHexEditor* editor = tabs_.ActiveEditor();
  if (!editor) {
    InspectorPanel->ShowAt(nullptr, 0, true);
    return;
  }
  const std::int64_t at = editor->SelLength().Index > 0 ? editor->SelectionStartOrdered().Index : editor->SelEnd().Index;
  InspectorPanel->ShowAt(&editor->Document(), at, editor->ReadOnly());
}

}  // namespace app
