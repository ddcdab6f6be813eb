#include "app/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

#include "app/ApplicationTitle.h"
#include "app/CompareWindow.h"
#include "app/DocumentFiles.h"
#include "app/DocumentView.h"
#include "app/OpenTabs.h"
#include "app/UserSession.h"
#include "app/FindAllPanel.h"
#include "app/InspectorPanel.h"
#include "app/ListPanels.h"
#include "app/StructurePanel.h"
#include "app/KeyboardAccess.h"
#include "app/MarksPanel.h"
#include "app/ModalInteraction.h"
#include "app/ProgressGate.h"
#include "app/SearchCommands.h"
#include "app/StatusLine.h"
#include "app/core/filefolder.h"
#include "app/core/fileidentity.h"
#include "app/core/savewithbackup.h"
#include "app/core/unsavedchanges.h"
#include "app/core/templatesfolder.h"
#include "app/TemplatePanel.h"
#include "app/ToolbarIcons.h"
#include "app/ToolsMenu.h"
#include "app/Unit2.h"
#include "app/Unit_About.h"
#include "app/Unit_Conf.h"
#include "app/Unit_find.h"
#include "app/UserTabSwitch.h"
#include "app/WindowNames.h"
#include "app/core/exportsource.h"
#include "platform/system/kfilewrite.h"
#include "platform/system/kstream.h"
#include "platform/qt/qtcontrolhost.h"
#include "platform/qt/qtkeys.h"
#include "platform/qt/qtprint.h"

namespace app {

namespace {

constexpr int kClientWidth = 959;
constexpr int kClientHeight = 587;
constexpr int kToolbarHeight = 64;
constexpr int kToolButtonWidth = 68;
constexpr int kStatusBarHeight = 23;
constexpr int kTemplatePanelWidth = 215;
// Long enough to let a burst of typing finish, short enough to feel immediate.
constexpr int kTemplateRefreshDelayMs = 300;
// The virtual key codes of F3, F6 and F10 (F1 is 112), and of the Menu key.
constexpr std::uint16_t kKeyF3 = 114;
constexpr std::uint16_t kKeyF6 = 117;
constexpr std::uint16_t kKeyF9 = 120;
constexpr std::uint16_t kKeyF10 = 121;
constexpr std::uint16_t kKeyMenu = 93;

// The local files of a drag, in the order of its list.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> names;
  if (!data || !data->hasUrls()) return names;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) names.push_back(FileNameFromQt(url.toLocalFile()));
  return names;
}

// Takes a drag of local files as a copy: a file manager then never deletes the source, as it
// would after a move. A drag that offers no copy is refused.
bool AcceptAsCopy(QDropEvent* event) {
  if (!(event->possibleActions() & Qt::CopyAction) || LocalFiles(event->mimeData()).empty()) return false;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

// A tab's caption: the file's name, with " *" while the document has unsaved changes.
QString TabTitle(const std::string& fileName, bool changed) {
  QString caption = FileNameToQt(TabCaption(fileName));
  caption.replace(QLatin1Char('&'), QLatin1String("&&"));  // no mnemonic
  if (changed) caption += QLatin1String(" *");
  return caption;
}

QAction* AddMenuItem(QMenu* menu, const char* name, const char* caption) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromUtf8(name));
  return action;
}

// A button of the toolbar, at its end, running one of the window's commands.
QToolButton* AddToolButton(TForm1& form, const char* name, const char* caption, int picture, void (TForm1::*handler)()) {
  auto* button = new QToolButton(form.Panel1);
  button->setObjectName(QString::fromUtf8(name));
  button->setText(QString::fromUtf8(caption));
  button->setIcon(ToolbarIcon(TToolbarPicture(picture)));
  button->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(kToolButtonWidth, kToolbarHeight);
  form.Panel1->layout()->addWidget(button);
  QObject::connect(button, &QToolButton::clicked, &form, [&form, handler] { (form.*handler)(); });
  return button;
}

// A window that stays beside the main one, brought to the front.
void ShowModeless(QWidget* window) {
  if (!window) return;
  window->show();
  window->raise();
  window->activateWindow();
}

// The view the editors' context menu was opened on: its items work on that one.
TKHexEditor* PopupEditor(const QMenu& menu, const TOpenTabs& tabs) {
  const QObject* host = menu.property("PopupComponent").value<QObject*>();
  for (const auto& document : tabs.All())
    if (document->Host == host) return document->Views.front();
  return nullptr;
}


}  // namespace

std::string TabCaption(const std::string& fileName) {
  const std::size_t separator = fileName.find_last_of("\\/:");
  return separator == std::string::npos ? fileName : fileName.substr(separator + 1);
}

TForm1::TForm1(TModalInteraction& modal, const TUserPlaces& places, QWidget* parent)
    : QMainWindow(parent),
      modal_(modal),
      marksFolder_(places.MarksFolder) {
  TUserSession::TCallbacks session;
  session.Open = [this](const std::string& fileName) { OpenFile(fileName); };
  session.Notice = [this](const std::string& text) { StatusLine->SetNotice(text); };
  session.SetReadOnly = [this](TDocumentTab& tab, bool readOnly) { SetReadOnly(tab, readOnly); };
  session.FocusActiveView = [this] { FocusActiveEditor(); };
  session_ = std::make_unique<TUserSession>(places.SettingsFile, std::move(session));
  tabs_ = std::make_unique<TOpenTabs>();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setAcceptDrops(true);
  resize(kClientWidth, kClientHeight);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  Panel1 = new QWidget(central);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(kToolbarHeight);
  auto* buttons = new QHBoxLayout(Panel1);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  column->addWidget(Panel1);

  using P = TToolbarPicture;
  SpeedButton1 = AddToolButton(*this, "SpeedButton1", "Open", int(P::Open), &TForm1::SpeedButton1Click);
  SpeedButton2 = AddToolButton(*this, "SpeedButton2", "Save as", int(P::SaveAs), &TForm1::SpeedButton2Click);
  SpeedButton15 = AddToolButton(*this, "SpeedButton15", "Export", int(P::Export), &TForm1::SpeedButton15Click);
  SpeedButton11 = AddToolButton(*this, "SpeedButton11", "Undo", int(P::Undo), &TForm1::SpeedButton11Click);
  SpeedButton13 = AddToolButton(*this, "SpeedButton13", "Redo", int(P::Redo), &TForm1::SpeedButton13Click);
  SpeedButton12 = AddToolButton(*this, "SpeedButton12", "Go to", int(P::GoTo), &TForm1::SpeedButton12Click);
  SpeedButton3 = AddToolButton(*this, "SpeedButton3", "Find", int(P::Find), &TForm1::SpeedButton3Click);
  SpeedButton5 = AddToolButton(*this, "SpeedButton5", "Template", int(P::Template), &TForm1::SpeedButton5Click);
  SpeedButton4 = AddToolButton(*this, "SpeedButton4", "Print", int(P::Print), &TForm1::SpeedButton4Click);
  SpeedButton9 = AddToolButton(*this, "SpeedButton9", "Config", int(P::Config), &TForm1::SpeedButton9Click);
  SpeedButton8 = AddToolButton(*this, "SpeedButton8", "Help", int(P::Help), &TForm1::SpeedButton8Click);
  SaveButton = AddToolButton(*this, "SaveButton", "Save", int(P::Save), &TForm1::SaveButtonClick);
  buttons->addStretch(1);
  TToolsMenu::TCallbacks tools;
  tools.Notice = [this](const std::string& text) { StatusLine->SetNotice(text); };
  tools.ReadOnlyClick = [this] { ToolsReadOnlyClick(); };
  tools.SplitViewClick = [this] { ToolsSplitViewClick(); };
  tools.CompareClick = [this] { ToolsCompareClick(); };
  tools.StructureClick = [this] { lists_->ShowStructurePanel(); };
  tools_ = std::make_unique<TToolsMenu>(TToolsMenu::TPlaces{this, Panel1, SpeedButton1}, *tabs_, *session_, std::move(tools));
  ToolsButton = tools_->ToolsButton;
  ToolsMenu = tools_->ToolsMenu;
  ReadOnlyAction = tools_->ReadOnlyAction;
  SplitViewAction = tools_->SplitViewAction;
  InspectorAction = tools_->InspectorAction;
  HashesAction = tools_->HashesAction;
  RowLayoutMenu = tools_->RowLayoutMenu;
  CharsetMenu = tools_->CharsetMenu;
  session_->CreateOpenMenu(*this, *SpeedButton1);
  OpenMenu = session_->OpenMenu();
  ReopenSessionAction = session_->ReopenSessionAction();

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  column->addLayout(body, 1);

  PC = new QTabWidget(central);
  PC->setObjectName(QStringLiteral("PC"));
  PC->setTabsClosable(false);
  PC->setDocumentMode(true);
  PC->setMovable(false);
  PC->setContextMenuPolicy(Qt::NoContextMenu);
  tabs_->SetStrip(*PC);
  // The tabs over the panels of lists (matches, marks), which show only when used.
  Split = new QSplitter(Qt::Vertical, central);
  Split->setObjectName(QStringLiteral("Split"));
  Split->setChildrenCollapsible(false);
  Split->addWidget(PC);
  TListPanels::TCallbacks lists;
  lists.Notice = [this](const std::string& text) { StatusLine->SetNotice(text); };
  lists.FocusActiveView = [this] { FocusActiveEditor(); };
  lists.FormatsFolder = [this] { return session_->Settings().FormatsFolder; };
  lists.SetFormatsFolder = [this](const std::string& folder) {
    session_->Settings().FormatsFolder = folder;
    session_->SaveSettings();
  };
  lists_ = std::make_unique<TListPanels>(TListPanels::TPlaces{this, Split, PC, places.FormatPicksFile}, *tabs_, modal_, std::move(lists));
  ToolPanels = lists_->ToolPanels;
  FindAllPanel = lists_->FindAllPanel;
  MarksPanel = lists_->MarksPanel;
  StructurePanel = lists_->StructurePanel;
  MarksKeeper = lists_->MarksKeeper;
  TSearchCommands::TCallbacks search;
  search.Notice = [this](const std::string& text) { StatusLine->SetNotice(text); };
  search.ReturnToView = [this] { ReturnToEditor(); };
  search.AskWhatToFind = [this] { SpeedButton3Click(); };
  search_ = std::make_unique<TSearchCommands>(*this, *tabs_, *lists_, std::move(search));
  Split->addWidget(ToolPanels);
  Split->setStretchFactor(0, 3);
  Split->setStretchFactor(1, 1);
  body->addWidget(Split, 1);

  InspectorPanel = tools_->CreateInspector(*PC->parentWidget());
  body->addWidget(InspectorPanel);

  TemplatePanel = new TTemplatePanel(central);
  TemplatePanel->setFixedWidth(kTemplatePanelWidth);
  TemplatePanel->hide();
  body->addWidget(TemplatePanel);
  connect(TemplatePanel->Image1, &TClickablePicture::Clicked, this, [this] { Image1Click(); });
  connect(TemplatePanel->Image2, &TClickablePicture::Clicked, this, [this] { Image2Click(); });
  // Queued, so the refresh runs as an event of its own once the tab strip has made the switch.
  connect(new TUserTabSwitch(PC), &TUserTabSwitch::Switched, this, [this] { PCChange(); }, Qt::QueuedConnection);

  connect(PC, &QTabWidget::currentChanged, this, [this] { ActiveTabChanged(); });

  TemplateRefresh = new QTimer(this);
  TemplateRefresh->setSingleShot(true);
  TemplateRefresh->setInterval(kTemplateRefreshDelayMs);
  connect(TemplateRefresh, &QTimer::timeout, this, [this] {
    if (templateRefreshFailed_ || !TemplatePanel->isVisible()) return;
    // Stays set when the refresh raises its error, which the error box then shows.
    templateRefreshFailed_ = true;
    ApplyTemplate();
  });

  setCentralWidget(central);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(kStatusBarHeight);
  setStatusBar(StatusBar1);
  StatusLine = new TStatusLine(StatusBar1);

  // The editors' context menu.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  MenuItem1 = AddMenuItem(PopupMenu1, "MenuItem1", "Copy as hex");
  MenuItem2 = AddMenuItem(PopupMenu1, "MenuItem2", "Copy as text");
  PopupMenu1->addSeparator();
  MenuItem3 = AddMenuItem(PopupMenu1, "MenuItem3", "Paste as hex");
  MenuItem4 = AddMenuItem(PopupMenu1, "MenuItem4", "Paste as text");
  PopupMenu1->addSeparator();
  MenuItem5 = AddMenuItem(PopupMenu1, "MenuItem5", "Select All");
  connect(MenuItem1, &QAction::triggered, this, [this] { MenuItem1Click(); });
  connect(MenuItem2, &QAction::triggered, this, [this] { MenuItem2Click(); });
  connect(MenuItem3, &QAction::triggered, this, [this] { MenuItem3Click(); });
  connect(MenuItem4, &QAction::triggered, this, [this] { MenuItem4Click(); });
  connect(MenuItem5, &QAction::triggered, this, [this] { MenuItem5Click(); });

  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  MenuItem9 = AddMenuItem(PopupMenu2, "MenuItem9", "Save");
  PopupMenu2->addSeparator();
  MenuItem6 = AddMenuItem(PopupMenu2, "MenuItem6", "Close tab");
  MenuItem7 = AddMenuItem(PopupMenu2, "MenuItem7", "Close all tabs");
  MenuItem8 = AddMenuItem(PopupMenu2, "MenuItem8", "Close other tabs");
  connect(MenuItem9, &QAction::triggered, this, [this] { MenuItem9Click(); });
  connect(MenuItem6, &QAction::triggered, this, [this] { MenuItem6Click(); });
  connect(MenuItem7, &QAction::triggered, this, [this] { MenuItem7Click(); });
  connect(MenuItem8, &QAction::triggered, this, [this] { MenuItem8Click(); });

  KPrintDialog1 = new dhe::TKPrintSetupDialog(this);
  TDocumentFiles::TCallbacks files;
  files.Notice = [this](const std::string& text) { StatusLine->SetNotice(text); };
  files.Saved = [this](const TKHexEditor& editor) { UpdateTabCaption(editor); };
  files_ = std::make_unique<TDocumentFiles>(*this, *tabs_, modal_, std::move(files));

  TKeyboardAccess::TCallbacks keys;
  keys.HasActiveView = [this] { return tabs_->ActiveEditor() != nullptr; };
  keys.FocusActiveView = [this] { FocusActiveEditor(); };
  keys.ViewOfHost = [this](const QObject* host) -> const TKHexEditor* {
    for (const auto& document : tabs_->All())
      if (document->Host == host) return document->Views.front();
    return nullptr;
  };
  keys.FocusNextPrevChild = [this](bool next) { focusNextPrevChild(next); };
  keys_ = std::make_unique<TKeyboardAccess>(
      TKeyboardAccess::TWidgets{this, Panel1, PC, PopupMenu1, PopupMenu2, {ToolsMenu, OpenMenu}}, std::move(keys));
  NameForAccessibility(*this);

  // Key preview and the tab strip's right button: the window looks at these events first.
  qApp->installEventFilter(this);
  // The view that last had the keyboard is the one commands act on and the status line shows.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    for (const auto& tab : tabs_->All())
      for (TKHexEditor* view : tab->Views)
        if (HostOf(*tab, view) == now && tab->ActiveView != view) {
          tab->ActiveView = view;
          updates_.Changed(wcActive);
        }
  });
}

TForm1::~TForm1() {
  keys_->Stop();  // the focus moves as the children go: nothing to give back then
  qApp->removeEventFilter(this);
  delete compare_;  // its views tell this window of edits
  // The tabs go with the window's children, after this object: nothing may call back into it.
  disconnect(PC, nullptr, this, nullptr);
  disconnect(qApp, nullptr, this, nullptr);
  for (const auto& tab : tabs_->All())
    for (TKHexEditor* editor : tab->Views) {
      editor->OnChange = nullptr;
      editor->OnSelectionChange = nullptr;
      editor->OnMessage = nullptr;
    }
}

void TForm1::ShowCentred() {
  if (const QScreen* screen = this->screen())
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
  show();
}

// ---- Start-up, closing, keys and drops ----

void TForm1::FormCreate(const std::vector<std::string>& arguments) {
  if (arguments.empty() && session_->Settings().ReopenLastSession) session_->ReopenLastSession(*PC, *tabs_);
  for (const std::string& name : arguments) OpenFile(name);
}

bool TForm1::FormClose() {
  for (int i = 0; i < PC->count(); ++i) {
    TKHexEditor* editor = tabs_->EditorOfPage(PC->widget(i));
    if (editor && TDocumentFiles::Changed(*editor) && !files_->AskSaveChanges(*editor)) return false;
  }
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Refused unless the question lets it through; an error while saving keeps the window open too.
  event->ignore();
  if (!FormClose()) return;
  session_->RememberSession(*PC, *tabs_);
  for (const auto& document : tabs_->All()) lists_->KeepMarksQuietly(*document->Open);
  event->accept();
  emit Closed();
}

bool TForm1::FormKeyDown(std::uint16_t key, dhe::TKShiftState shift) {
  if (key == kKeyF3 && !(shift & (dhe::ssCtrl | dhe::ssAlt))) {
    search_->FindAgain(shift & dhe::ssShift ? TFindDirection::Backward : TFindDirection::Forward);
    return true;
  }
  if (key == kKeyF6 && (shift & dhe::ssKeyMask) == 0) {
    // Between the digits and the characters of the view that has the keyboard.
    for (const auto& document : tabs_->All())
      for (TKHexEditor* view : document->Views)
        if (HostOf(*document, view)->hasFocus()) return view->ExecuteCommand(dhe::ecSwitchArea);
    return false;
  }
  if (key == kKeyF9 && (shift & dhe::ssKeyMask) == 0) {
    lists_->ShowStructurePanel();
    return true;
  }
  if (key == kKeyF10 && (shift & dhe::ssKeyMask) == 0) {
    keys_->ToggleToolbarKeys();
    return true;
  }
  if ((key == kKeyF10 && (shift & dhe::ssKeyMask) == dhe::ssShift) ||
      (key == kKeyMenu && !(shift & (dhe::ssCtrl | dhe::ssAlt)))) {
    keys_->ShowContextMenuByKey();
    return true;
  }
  if (!(shift & dhe::ssCtrl)) return false;
  switch (key) {
    case 'O': SpeedButton1Click(); return true;
    case 'E': session_->ShowOpenMenu(); return true;
    case 'R': ToolsReadOnlyClick(); return true;
    case 'U': ToolsSplitViewClick(); return true;
    case 'D': ToolsCompareClick(); return true;
    case 'L': lists_->ShowFindAllPanel(); return true;
    case 'B': lists_->MarkSelection(); return true;
    case 'M': lists_->ShowMarksPanel(); return true;
    case 'S': SpeedButton2Click(); return true;
    case 'W':
      if (PC->currentIndex() >= 0) CloseTabAsking(PC->currentIndex());
      return true;
    case 'F': SpeedButton3Click(); return true;
    case 'G': SpeedButton12Click(); return true;
    case 'J': tools_->InspectorClick(); return true;
    case 'K': tools_->HashesClick(); return true;
    case 'N': tools_->ShowRowLayoutMenu(); return true;
    case 'Q': tools_->ShowCharsetMenu(); return true;
    case 'T': SpeedButton5Click(); return true;
    case 'P': SpeedButton4Click(); return true;
    case 'Z':
      // Ctrl+Shift+Z is the editor's redo; only the plain key is the toolbar's undo.
      if (shift & dhe::ssShift) return false;
      SpeedButton11Click();
      return true;
    default: return false;
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    // A key travels from its window's focused widget up to the window; look at it once, on its
    // first stop. (The window's own focus widget: the application may not count as active, as
    // on a display without a window manager, and still get keys.)
    QWidget* window = static_cast<QWidget*>(watched)->window();
    QWidget* first = window->focusWidget() ? window->focusWidget() : window;
    if (watched == first) {
      // Any key starts a new action, in whichever window: the last one's notice has had its time.
      StatusLine->ClearNotice();
      const auto* key = static_cast<QKeyEvent*>(event);
      if (window == this && keys_->KeyPress(first, *key)) return true;
      if (window == this && FormKeyDown(dhe::VirtualKeyOf(key->key()), dhe::ShiftStateOf(key->modifiers())))
        return true;
    }
  } else if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
    QWidget* window = static_cast<QWidget*>(watched)->window();
    QWidget* first = window->focusWidget() ? window->focusWidget() : window;
    // The release still reaches the widget that saw the press.
    if (watched == first && window == this) keys_->KeyRelease(*static_cast<QKeyEvent*>(event));
  } else if (event->type() == QEvent::ContextMenu &&
             static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    if (keys_->ContextMenuByKey(watched)) return true;
  } else if (event->type() == QEvent::Resize && session_->Settings().View.FitToWindow) {
    // A view as wide as its tab: as many bytes a row as fit its new width, once the host has
    // laid out its viewport.
    for (const auto& document : tabs_->All())
      for (TKHexEditor* view : document->Views)
        if (HostOf(*document, view)->viewport() == watched) tools_->ApplyViewPreferences(*view);
  } else if (event->type() == QEvent::WindowDeactivate && watched == this) {
    keys_->ForgetAlt();  // Alt+Tab away: the Alt went with the switch
  } else if (event->type() == QEvent::WindowActivate && watched == this) {
    keys_->ForgetAlt();
    // Coming back from another program is when its changes to a file show.
    files_->NoticeChangeOnDisk();
  } else if (event->type() == QEvent::MouseButtonPress) {
    // Buttons and menu items act on the release, so clearing on each stop of the press is safe.
    StatusLine->ClearNotice();
    keys_->ForgetAlt();  // Alt with a click is no lone Alt
    if (watched == PC->tabBar()) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      PCMouseDown(mouse->button(), PC->tabBar()->mapTo(PC, mouse->position().toPoint()));
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormDropFiles(const std::vector<std::string>& fileNames) {
  for (const std::string& name : fileNames) OpenFile(name);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) { AcceptAsCopy(event); }

void TForm1::dragMoveEvent(QDragMoveEvent* event) { AcceptAsCopy(event); }

void TForm1::dropEvent(QDropEvent* event) {
  if (AcceptAsCopy(event)) FormDropFiles(LocalFiles(event->mimeData()));
}

// ---- Documents ----

void TForm1::OpenFile(const std::string& fileName) {
  // A file has one tab, by whichever name, link or list it comes again: a second tab would save
  // over the first one's changes.
  if (const TDocumentTab* open = tabs_->DocumentOfFile(fileName)) {
    PC->setCurrentIndex(PC->indexOf(open->Page));
    FocusActiveEditor();
    return;
  }
  // The page joins the tabs only once its file is loaded, so a failed load leaves no tab.
  auto page = std::make_unique<QWidget>();
  auto* fill = new QVBoxLayout(page.get());
  fill->setContentsMargins(0, 0, 0, 0);
  // The document is read first; its view attaches to it.
  auto document = std::make_unique<TDocumentTab>();
  document->Open = std::make_unique<TOpenDocument>(fileName, marksFolder_);
  document->Page = page.get();
  TDocumentTab& tab = tabs_->Add(std::move(document));
  // Should the view fail, the tab goes with it.
  struct TTakeBack {
    TOpenTabs& tabs;
    bool keep = false;
    ~TTakeBack() {
      if (!keep) tabs.DropLast();
    }
  } takeBack{*tabs_};
  AddView(tab, *page);
  takeBack.keep = true;
  fill->addWidget(tab.Host);
  PC->addTab(page.release(), TabTitle(fileName, false));
  PC->setCurrentIndex(PC->count() - 1);
  FocusActiveEditor();
  session_->RememberRecentFile(fileName);
  lists_->RestoreMarks(tab);
}

TKHexEditor& TForm1::AddView(TDocumentTab& tab, QWidget& parent) {
  auto view = std::make_unique<TKHexEditor>();
  TKHexEditor& editor = *view;
  editor.SetDocument(tab.Open->SharedDocument());
  auto* host = new dhe::TQtControlHost(std::move(view), &parent);
  const QString name = QFileInfo(QString::fromStdString(tab.Open->FileName())).fileName();
  host->setAccessibleName((tab.Views.empty() ? QStringLiteral("Hex view of ") : QStringLiteral("Second hex view of ")) + name);
  host->SetPopupMenu(PopupMenu1);
  (tab.Views.empty() ? tab.Host : tab.SplitHost) = host;
  tab.Views.push_back(&editor);
  if (!tab.ActiveView) tab.ActiveView = &editor;
  editor.SetReadOnly(tab.Open->ReadOnly());
  // Saving marks the saved state instead of forgetting how the bytes came to be.
  editor.SetOptions(editor.Options() | dhe::EditOptionBit(dhe::eoUndoAfterSave));
  WatchEditor(editor);
  tools_->ApplyViewPreferences(editor);
  return editor;
}

void TForm1::ForgetView(TKHexEditor& editor) {
  // Its last events, while it goes, are of no interest any more.
  editor.OnChange = nullptr;
  editor.OnSelectionChange = nullptr;
  editor.OnMessage = nullptr;
  starred_.erase(&editor);
  updates_.Forget(&editor);
  if (KPrintDialog1->Control() == &editor) KPrintDialog1->SetControl(nullptr);
  if (templateSource_ == &editor) {
    // The values belonged to this view's document: they go with it.
    TemplateRefresh->stop();
    TemplatePanel->SetNames({});
    TemplatePanel->SetValues({});
    templateSource_ = nullptr;
  }
}

void TForm1::CloseTab(int index) {
  QWidget* page = PC->widget(index);
  if (!page) return;
  if (TDocumentTab* tab = tabs_->DocumentOfPage(page))
    for (TKHexEditor* editor : tab->Views) ForgetView(*editor);
  if (page == PC->currentWidget()) TemplateRefresh->stop();
  if (TDocumentTab* document = tabs_->DocumentOfPage(page)) {
    // A compare must not go on editing a document that no tab can save any more.
    if (compare_ && compare_->Involves(document->Open->Document())) delete compare_;
    lists_->KeepMarksQuietly(*document->Open);
    if (FindAllPanel->Run() && FindAllPanel->Run() == document->Open->FindAll()) FindAllPanel->Show(nullptr);
    if (MarksPanel->Document() == document->Open->SharedDocument()) MarksPanel->SetDocument(nullptr);
    if (StructurePanel->Document() == document->Open->SharedDocument()) StructurePanel->SetDocument(nullptr, {});
  }
  delete tabs_->HostOfPage(page);
  tabs_->Remove(page);
  PC->removeTab(index);
  delete page;
  tools_->RefreshInspector();  // it may have shown the bytes that just went
  if (PC->count() == 0) {
    // The dialogs that act on a tab go with the last one; the keys come back to this window
    // instead of filling a dialog's field.
    if (Dialogs.Find) Dialogs.Find->hide();
    if (Dialogs.GoTo) Dialogs.GoTo->hide();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
  }
}

bool TForm1::CloseTabAsking(int index) {
  TKHexEditor* editor = tabs_->EditorOfPage(PC->widget(index));
  if (editor && TDocumentFiles::Changed(*editor) && !files_->AskSaveChanges(*editor)) return false;
  CloseTab(index);
  return true;
}

void TForm1::FocusActiveEditor() {
  const TDocumentTab* tab = tabs_->Active();
  if (dhe::TQtControlHost* host = tab ? HostOf(*tab, tab->ActiveView) : nullptr) host->setFocus(Qt::OtherFocusReason);
}

void TForm1::ReturnToEditor() {
  if (!tabs_->ActiveEditor()) return;
  activateWindow();
  FocusActiveEditor();
}

// ---- The editors' events ----

void TForm1::WatchEditor(TKHexEditor& editor) {
  // Shown once after the event, however many steps of it changed the bytes or the selection.
  editor.OnChange = [this, &editor](dhe::TKCustomHexEditor&) { updates_.Changed(wcBytes, &editor); };
  editor.OnSelectionChange = [this, &editor](dhe::TKCustomHexEditor&) { updates_.Changed(wcSelection, &editor); };
  // Why a key did nothing, such as a character the text column's set lacks: no box for a key.
  editor.OnMessage = [this](const std::string& text) { StatusLine->SetNotice(text); };
}

void TForm1::ShowChanges(std::uint32_t changes, const std::unordered_set<const TKHexEditor*>& views) {
  const TKHexEditor* active = tabs_->ActiveEditor();
  if (changes & wcBytes) {
    for (const TKHexEditor* view : views) UpdateTabCaption(*view);
    FindAllPanel->Refresh();  // the list follows its document's edits
    if (views.contains(active) && TemplatePanel->isVisible()) TemplateRefresh->start();
  }
  if (!(changes & wcActive) && !views.contains(active)) return;
  StatusLine->ShowEditor(active);
  tools_->RefreshInspector();
}

void TForm1::ActiveTabChanged() {
  const TDocumentTab* active = tabs_->Active();
  ReadOnlyAction->setEnabled(active != nullptr);
  SplitViewAction->setEnabled(active != nullptr);
  SplitViewAction->setChecked(active && active->SplitHost);
  ReadOnlyAction->setChecked(active && active->Open->ReadOnly());
  MarksPanel->SetDocument(active ? active->Open->SharedDocument() : nullptr);
  lists_->FollowActive();
  FindAllPanel->Show(active ? active->Open->FindAll() : nullptr);
  StatusLine->ClearNotice();
  StatusLine->ShowEditor(tabs_->ActiveEditor());
  tools_->RefreshInspector();
  files_->ActiveTabChanged();
  FocusActiveEditor();
}

void TForm1::UpdateTabCaption(const TKHexEditor& editor) {
  const TDocumentTab* tab = tabs_->DocumentOfView(editor);
  if (!tab) return;
  // The star is the tab's: it stands by the tab's own view, whichever view made the change.
  const TKHexEditor& first = *tab->Views.front();
  const bool changed = TDocumentFiles::Changed(first);
  // Most edits leave the star as it is; only a change of it touches the tab.
  if (changed == starred_.contains(&first)) return;
  if (changed)
    starred_.insert(&first);
  else
    starred_.erase(&first);
  const int index = tabs_->IndexOfEditor(first);
  if (index >= 0) PC->setTabText(index, TabTitle(tab->Open->FileName(), changed));
}

// ---- Searching ----

// ---- Toolbar ----

void TForm1::SpeedButton1Click() {
  for (const std::string& name : modal_.OpenFileNames(this)) OpenFile(name);
}

void TForm1::SpeedButton2Click() {
  TKHexEditor* editor = tabs_->ActiveEditor();
  if (!editor) return;
  const std::optional<std::string> name = modal_.SaveFileName(this, FolderOfFile(tabs_->DocumentOfView(*editor)->Open->FileName()));
  if (!name) return;
  // A new file takes the old one's place only once it is complete: the file the bytes come from
  // may be the very one written.
  TProgressGate progress(editor->Document(), this, "Saving...");
  app::SaveCopy(editor->Document(), *name, files_->SaveHooks(progress));
  session_->RememberRecentFile(*name);
}

void TForm1::SpeedButton15Click() {
  TKHexEditor* editor = tabs_->ActiveEditor();
  if (!editor) return;
  const std::optional<std::string> name = modal_.ExportFileName(this, FolderOfFile(tabs_->DocumentOfView(*editor)->Open->FileName()));
  if (!name) return;
  TProgressGate progress(editor->Document(), this, "Exporting...");
  ExportSource(editor->Document(), *name);
}

void TForm1::SpeedButton11Click() {
  TKHexEditor* editor = tabs_->ActiveEditor();
  if (editor && !editor->ExecuteCommand(dhe::ecUndo)) StatusLine->SetNotice(editor->ReadOnly() ? "Read-only" : "Nothing to undo");
}

void TForm1::SpeedButton13Click() {
  TKHexEditor* editor = tabs_->ActiveEditor();
  if (editor && !editor->ExecuteCommand(dhe::ecRedo)) StatusLine->SetNotice(editor->ReadOnly() ? "Read-only" : "Nothing to redo");
}

void TForm1::SpeedButton12Click() {
  if (tabs_->ActiveEditor()) ShowModeless(Dialogs.GoTo);
}

void TForm1::SpeedButton3Click() {
  if (tabs_->ActiveEditor()) ShowModeless(Dialogs.Find);
}

void TForm1::SpeedButton5Click() {
  if (!tabs_->ActiveEditor()) return;
  const std::string folder = app::TemplatesFolder(FileNameFromQt(QCoreApplication::applicationDirPath()));
  const std::optional<std::string> name = modal_.TemplateFileName(this, folder);
  if (!name) return;
  TemplatePanel->show();
  LoadTemplate(*name);
  ApplyTemplate();
}

void TForm1::SpeedButton4Click() {
  TKHexEditor* editor = tabs_->ActiveEditor();
  if (!editor) return;
  KPrintDialog1->SetControl(editor);
  if (modal_.ExecutePrintSetup(*KPrintDialog1)) KPrintDialog1->Print();
}

void TForm1::SpeedButton9Click() { ShowModeless(Dialogs.Config); }

void TForm1::SpeedButton8Click() { ShowModeless(Dialogs.About); }

// ---- The editors' context menu ----

void TForm1::MenuItem1Click() {
  if (TKHexEditor* editor = PopupEditor(*PopupMenu1, *tabs_)) editor->Host()->Clipboard().SetText(editor->SelText().AsDigits);
}

void TForm1::MenuItem2Click() {
  if (TKHexEditor* editor = PopupEditor(*PopupMenu1, *tabs_)) editor->Host()->Clipboard().SetText(editor->SelText().AsBytes);
}

void TForm1::MenuItem3Click() {
  if (TKHexEditor* editor = PopupEditor(*PopupMenu1, *tabs_)) {
    std::string text = editor->Host()->Clipboard().Text();
    if (!editor->ExecuteCommand(dhe::ecInsertDigits, &text) && !text.empty() && !editor->ReadOnly())
      StatusLine->SetNotice("Nothing pasted");
  }
}

void TForm1::MenuItem4Click() {
  if (TKHexEditor* editor = PopupEditor(*PopupMenu1, *tabs_)) {
    std::string text = editor->Host()->Clipboard().Text();
    if (!editor->ExecuteCommand(dhe::ecInsertString, &text) && !text.empty() && !editor->ReadOnly())
      StatusLine->SetNotice("Nothing pasted");
  }
}

void TForm1::MenuItem5Click() {
  if (TKHexEditor* editor = PopupEditor(*PopupMenu1, *tabs_)) editor->ExecuteCommand(dhe::ecSelectAll);
}

// ---- Tab strip menu ----

void TForm1::PCMouseDown(Qt::MouseButton button, const QPoint& pos) {
  if (button != Qt::RightButton) return;
  if (PC->tabBar()->tabAt(PC->tabBar()->mapFrom(PC, pos)) < 0) return;
  PopupMenu2->popup(PC->mapToGlobal(pos));
}

void TForm1::MenuItem9Click() {
  if (TKHexEditor* editor = tabs_->ActiveEditor()) files_->SaveWithBackup(*editor);
}

// Each closing asks about a changed document first; Cancel ends the closing, so that tab and
// every tab still to come stay open.
void TForm1::MenuItem6Click() {
  if (PC->currentIndex() >= 0) CloseTabAsking(PC->currentIndex());
}

void TForm1::MenuItem7Click() {
  TemplatePanel->hide();
  for (int i = PC->count() - 1; i >= 0; --i)
    if (!CloseTabAsking(i)) return;
}

void TForm1::MenuItem8Click() {
  const int active = PC->currentIndex();
  if (active < 0) return;
  for (int i = PC->count() - 1; i > active; --i)
    if (!CloseTabAsking(i)) return;
  for (int i = active - 1; i >= 0; --i)
    if (!CloseTabAsking(i)) return;
}

// ---- Structure templates ----

void TForm1::LoadTemplate(const std::string& fileName) { app::LoadTemplate(fileName, TemplateFields); }

void TForm1::ApplyTemplate() {
  std::vector<std::string> names;
  for (const TTemplateField& field : TemplateFields) names.push_back(field.Name);
  TemplatePanel->SetNames(names);
  const TKHexEditor* editor = tabs_->ActiveEditor();
  if (editor) {
    const std::string head = editor->ReadBytes(0, kTemplateWindowSize);
    // A display format that fails ends the refresh here and leaves the values column as it was.
    TemplatePanel->SetValues(DecodeTemplate(
        TemplateFields,
        MakeTemplateWindow(reinterpret_cast<const std::uint8_t*>(head.data()), std::int64_t(head.size()))));
    templateSource_ = editor;
  }
  templateRefreshFailed_ = false;
}

void TForm1::SaveButtonClick() { MenuItem9Click(); }

void TForm1::PCChange() { ApplyTemplate(); }

void TForm1::Image1Click() { ApplyTemplate(); }

void TForm1::Image2Click() { TemplatePanel->hide(); }

}  // namespace app
