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

#include "app/DocumentView.h"
#include "app/FindAllPanel.h"
#include "app/InspectorPanel.h"
#include "app/MarksPanel.h"
#include "app/ModalInteraction.h"
#include "app/ProgressGate.h"
#include "app/Program.h"
#include "app/StatusLine.h"
#include "app/core/filefolder.h"
#include "app/core/fileidentity.h"
#include "app/core/savewithbackup.h"
#include "app/core/unsavedchanges.h"
#include "app/core/templatesfolder.h"
#include "app/TemplatePanel.h"
#include "app/ToolbarIcons.h"
#include "app/Unit2.h"
#include "app/Unit_About.h"
#include "app/Unit_Conf.h"
#include "app/Unit_find.h"
#include "app/UserTabSwitch.h"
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

}  // namespace

std::string TabCaption(const std::string& fileName) {
  const std::size_t separator = fileName.find_last_of("\\/:");
  return separator == std::string::npos ? fileName : fileName.substr(separator + 1);
}

TForm1::TForm1(TModalInteraction& modal, const TUserPlaces& places, QWidget* parent)
    : QMainWindow(parent),
      modal_(modal),
      settingsFile_(places.SettingsFile),
      marksFolder_(places.MarksFolder),
      settings_(LoadUserSettings(settingsFile_)) {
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
  SpeedButton1 = AddToolButton("SpeedButton1", "Open", int(P::Open), &TForm1::SpeedButton1Click);
  SpeedButton2 = AddToolButton("SpeedButton2", "Save as", int(P::SaveAs), &TForm1::SpeedButton2Click);
  SpeedButton15 = AddToolButton("SpeedButton15", "Export", int(P::Export), &TForm1::SpeedButton15Click);
  SpeedButton11 = AddToolButton("SpeedButton11", "Undo", int(P::Undo), &TForm1::SpeedButton11Click);
  SpeedButton13 = AddToolButton("SpeedButton13", "Redo", int(P::Redo), &TForm1::SpeedButton13Click);
  SpeedButton12 = AddToolButton("SpeedButton12", "Go to", int(P::GoTo), &TForm1::SpeedButton12Click);
  SpeedButton3 = AddToolButton("SpeedButton3", "Find", int(P::Find), &TForm1::SpeedButton3Click);
  SpeedButton5 = AddToolButton("SpeedButton5", "Template", int(P::Template), &TForm1::SpeedButton5Click);
  SpeedButton4 = AddToolButton("SpeedButton4", "Print", int(P::Print), &TForm1::SpeedButton4Click);
  SpeedButton9 = AddToolButton("SpeedButton9", "Config", int(P::Config), &TForm1::SpeedButton9Click);
  SpeedButton8 = AddToolButton("SpeedButton8", "Help", int(P::Help), &TForm1::SpeedButton8Click);
  SaveButton = AddToolButton("SaveButton", "Save", int(P::Save), &TForm1::SaveButtonClick);
  buttons->addStretch(1);
  CreateToolsMenu();
  CreateOpenMenu();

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
  // The tabs over the panels of lists (matches, marks), which show only when used.
  Split = new QSplitter(Qt::Vertical, central);
  Split->setObjectName(QStringLiteral("Split"));
  Split->setChildrenCollapsible(false);
  Split->addWidget(PC);
  CreateToolPanels();
  Split->addWidget(ToolPanels);
  Split->setStretchFactor(0, 3);
  Split->setStretchFactor(1, 1);
  body->addWidget(Split, 1);

  CreateInspector();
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
  connect(TemplateRefresh, &QTimer::timeout, this, [this] { AutoRefreshTemplate(); });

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
  dhe::SetFileWrittenHandler([this](const std::string& target) { FileWritten(target); });

  CreateKeyboardAccess();

  // Key preview and the tab strip's right button: the window looks at these events first.
  qApp->installEventFilter(this);
  // The view that last had the keyboard is the one commands act on and the status line shows.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    for (const auto& tab : documents_)
      for (TKHexEditor* view : tab->Views)
        if (HostOf(*tab, view) == now && tab->ActiveView != view) {
          tab->ActiveView = view;
          updates_.Changed(wcActive);
        }
  });
}

TForm1::~TForm1() {
  dhe::SetFileWrittenHandler(nullptr);
  toolbarKeys_ = false;  // the focus moves as the children go: nothing to give back then
  qApp->removeEventFilter(this);
  // The tabs go with the window's children, after this object: nothing may call back into it.
  disconnect(PC, nullptr, this, nullptr);
  disconnect(qApp, nullptr, this, nullptr);
  for (const auto& tab : documents_)
    for (TKHexEditor* editor : tab->Views) {
      editor->OnChange = nullptr;
      editor->OnSelectionChange = nullptr;
      editor->OnMessage = nullptr;
    }
}

QToolButton* TForm1::AddToolButton(const char* name, const char* caption, int picture, void (TForm1::*handler)()) {
  auto* button = new QToolButton(Panel1);
  button->setObjectName(QString::fromUtf8(name));
  button->setText(QString::fromUtf8(caption));
  button->setIcon(ToolbarIcon(TToolbarPicture(picture)));
  button->setIconSize(QSize(kToolbarPictureSize, kToolbarPictureSize));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedSize(kToolButtonWidth, kToolbarHeight);
  Panel1->layout()->addWidget(button);
  connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
  return button;
}

void TForm1::ShowCentred() {
  if (const QScreen* screen = this->screen())
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
  show();
}

void TForm1::ShowModeless(QWidget* window) {
  if (!window) return;
  window->show();
  window->raise();
  window->activateWindow();
}

// ---- Start-up, closing, keys and drops ----

void TForm1::FormCreate(const std::vector<std::string>& arguments) {
  if (arguments.empty() && settings_.ReopenLastSession) ReopenLastSession();
  for (const std::string& name : arguments) OpenFile(name);
}

bool TForm1::FormClose() {
  for (int i = 0; i < PC->count(); ++i) {
    TKHexEditor* editor = EditorOfPage(PC->widget(i));
    if (editor && Changed(*editor) && !AskSaveChanges(*editor)) return false;
  }
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Refused unless the question lets it through; an error while saving keeps the window open too.
  event->ignore();
  if (!FormClose()) return;
  RememberSession();
  for (const auto& document : documents_) KeepMarksQuietly(*document->Open);
  event->accept();
  emit Closed();
}

bool TForm1::FormKeyDown(std::uint16_t key, dhe::TKShiftState shift) {
  if (key == kKeyF3 && !(shift & (dhe::ssCtrl | dhe::ssAlt))) {
    FindAgain(shift & dhe::ssShift ? TFindDirection::Backward : TFindDirection::Forward);
    return true;
  }
  if (key == kKeyF6 && (shift & dhe::ssKeyMask) == 0) {
    // Between the digits and the characters of the view that has the keyboard.
    for (const auto& document : documents_)
      for (TKHexEditor* view : document->Views)
        if (HostOf(*document, view)->hasFocus()) return view->ExecuteCommand(dhe::ecSwitchArea);
    return false;
  }
  if (key == kKeyF10 && (shift & dhe::ssKeyMask) == 0) {
    ToggleToolbarKeys();
    return true;
  }
  if ((key == kKeyF10 && (shift & dhe::ssKeyMask) == dhe::ssShift) ||
      (key == kKeyMenu && !(shift & (dhe::ssCtrl | dhe::ssAlt)))) {
    ShowContextMenuByKey();
    return true;
  }
  if (!(shift & dhe::ssCtrl)) return false;
  switch (key) {
    case 'O': SpeedButton1Click(); return true;
    case 'E': ShowOpenMenu(); return true;
    case 'R': ToolsReadOnlyClick(); return true;
    case 'U': ToolsSplitViewClick(); return true;
    case 'L': ShowFindAllPanel(); return true;
    case 'B': MarkSelection(); return true;
    case 'M': ShowMarksPanel(); return true;
    case 'S': SpeedButton2Click(); return true;
    case 'W':
      if (PC->currentIndex() >= 0) CloseTabAsking(PC->currentIndex());
      return true;
    case 'F': SpeedButton3Click(); return true;
    case 'G': SpeedButton12Click(); return true;
    case 'J': ToolsInspectorClick(); return true;
    case 'K': ToolsHashesClick(); return true;
    case 'N': ShowRowLayoutMenu(); return true;
    case 'Q': ShowCharsetMenu(); return true;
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
      if (window == this && NavigationKeyPress(first, *key)) return true;
      if (window == this && FormKeyDown(dhe::VirtualKeyOf(key->key()), dhe::ShiftStateOf(key->modifiers())))
        return true;
    }
  } else if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
    QWidget* window = static_cast<QWidget*>(watched)->window();
    QWidget* first = window->focusWidget() ? window->focusWidget() : window;
    // The release still reaches the widget that saw the press.
    if (watched == first && window == this && AltAloneReleased(*static_cast<QKeyEvent*>(event))) ToggleToolbarKeys();
  } else if (event->type() == QEvent::ContextMenu &&
             static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
    if (ContextMenuByKey(watched)) return true;
  } else if (event->type() == QEvent::Resize && settings_.View.FitToWindow) {
    // A view as wide as its tab: as many bytes a row as fit its new width, once the host has
    // laid out its viewport.
    for (const auto& document : documents_)
      for (TKHexEditor* view : document->Views)
        if (HostOf(*document, view)->viewport() == watched) ApplyViewPreferences(*view);
  } else if (event->type() == QEvent::WindowDeactivate && watched == this) {
    altAlone_ = false;  // Alt+Tab away: the Alt went with the switch
  } else if (event->type() == QEvent::WindowActivate && watched == this) {
    altAlone_ = false;
    // Coming back from another program is when its changes to a file show.
    NoticeChangeOnDisk();
  } else if (event->type() == QEvent::MouseButtonPress) {
    // Buttons and menu items act on the release, so clearing on each stop of the press is safe.
    StatusLine->ClearNotice();
    altAlone_ = false;  // Alt with a click is no lone Alt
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
  if (const TDocumentTab* open = DocumentOfFile(fileName)) {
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
  TDocumentTab& tab = *document;
  documents_.push_back(std::move(document));
  // Should the view fail, the tab goes with it.
  struct TTakeBack {
    std::vector<std::unique_ptr<TDocumentTab>>& documents;
    bool keep = false;
    ~TTakeBack() {
      if (!keep) documents.pop_back();
    }
  } takeBack{documents_};
  AddView(tab, *page);
  takeBack.keep = true;
  fill->addWidget(tab.Host);
  PC->addTab(page.release(), TabTitle(fileName, false));
  PC->setCurrentIndex(PC->count() - 1);
  FocusActiveEditor();
  RememberRecentFile(fileName);
  RestoreMarks(tab);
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
  ApplyViewPreferences(editor);
  return editor;
}

TDocumentTab* TForm1::DocumentOfPage(QWidget* page) const {
  if (!page) return nullptr;
  for (const auto& document : documents_)
    if (document->Page == page) return document.get();
  return nullptr;
}

TDocumentTab* TForm1::DocumentOfFile(const std::string& fileName) const {
  for (const auto& document : documents_)
    if (!document->Open->FileName().empty() && SameFile(document->Open->FileName(), fileName)) return document.get();
  return nullptr;
}

TDocumentTab* TForm1::DocumentOfView(const TKHexEditor& editor) const {
  for (const auto& document : documents_)
    if (std::find(document->Views.begin(), document->Views.end(), &editor) != document->Views.end())
      return document.get();
  return nullptr;
}

dhe::TQtControlHost* TForm1::HostOfPage(QWidget* page) const {
  const TDocumentTab* document = DocumentOfPage(page);
  return document ? document->Host : nullptr;
}

TKHexEditor* TForm1::EditorOfPage(QWidget* page) const {
  const TDocumentTab* document = DocumentOfPage(page);
  return document ? document->Views.front() : nullptr;
}

TKHexEditor* TForm1::ActiveEditor() const {
  const TDocumentTab* tab = DocumentOfPage(PC->currentWidget());
  return tab ? tab->ActiveView : nullptr;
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
  if (TDocumentTab* tab = DocumentOfPage(page))
    for (TKHexEditor* editor : tab->Views) ForgetView(*editor);
  if (page == PC->currentWidget()) TemplateRefresh->stop();
  if (TDocumentTab* document = DocumentOfPage(page)) {
    KeepMarksQuietly(*document->Open);
    if (FindAllPanel->Run() && FindAllPanel->Run() == document->Open->FindAll()) FindAllPanel->Show(nullptr);
    if (MarksPanel->Document() == document->Open->SharedDocument()) MarksPanel->SetDocument(nullptr);
  }
  delete HostOfPage(page);
  std::erase_if(documents_, [page](const auto& document) { return document->Page == page; });
  PC->removeTab(index);
  delete page;
  RefreshInspector();  // it may have shown the bytes that just went
  if (PC->count() == 0) {
    // The dialogs that act on a tab go with the last one; the keys come back to this window
    // instead of filling a dialog's field.
    if (QWidget* find = FindDlg()) find->hide();
    if (QWidget* go = GotoDlg()) go->hide();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
  }
}

bool TForm1::CloseTabAsking(int index) {
  TKHexEditor* editor = EditorOfPage(PC->widget(index));
  if (editor && Changed(*editor) && !AskSaveChanges(*editor)) return false;
  CloseTab(index);
  return true;
}

void TForm1::GoToOffset(std::int64_t offset) {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  editor->SetSelStart({offset, 0});  // the editor keeps the position inside the data
  editor->SetSelEnd({offset, 0});
  editor->SetTopLine(offset / editor->LineSize());
}

bool TForm1::Changed(const TKHexEditor& editor) { return HasUnsavedChanges(editor.Document()); }

bool TForm1::AskSaveChanges(TKHexEditor& editor) {
  const std::string title = "\"" + DocumentOfView(editor)->Open->FileName() + "\" was changed.";
  switch (modal_.AskYesNoCancel(this, title, "Save changes?")) {
    case TModalAnswer::Yes: return SaveWithBackup(editor);
    case TModalAnswer::No: return true;
    case TModalAnswer::Cancel: return false;
  }
  return false;
}

bool TForm1::SaveWithBackup(TKHexEditor& editor) {
  TDocumentTab& document = *DocumentOfView(editor);
  // Another program's changes are not overwritten without asking.
  if (StampOf(document.Open->FileName()) != document.Open->Stamp()) {
    const std::string title = "\"" + document.Open->FileName() + "\" was changed on disk.";
    const std::string text = "Another program changed or removed the file since it was opened or saved here. "
                             "Overwrite it with the bytes shown?";
    if (modal_.AskYesNoCancel(this, title, text) != TModalAnswer::Yes) return false;
  }
  {
    TProgressGate progress(document.Open->Document(), this, "Saving...");
    app::SaveWithBackup(document.Open->Document(), document.Open->FileName(), SaveHooks(progress));
  }
  // The saved file is the new base of the bytes; the previous one stays for the history.
  document.Open->Document().AdoptSavedFile(document.Open->FileName());
  document.Open->SetStamp(StampOf(document.Open->FileName()));
  editor.SetModified(false);
  UpdateTabCaption(editor);
  if (const std::string notice = document.Open->MarksSaved(); !notice.empty()) StatusLine->SetNotice(notice);
  return true;
}

TSaveHooks TForm1::SaveHooks(TProgressGate& progress) {
  TSaveHooks hooks;
  hooks.ConfirmNoBackup = [this](const std::string& title, const std::string& text) {
    return modal_.AskYesNoCancel(this, title, text) == TModalAnswer::Yes;
  };
  hooks.WritingInPlace = [&progress] { progress.RefuseCancel(); };
  return hooks;
}

void TForm1::FileWritten(const std::string& target) {
  const TFileStamp written = StampOf(target);
  for (const auto& document : documents_) {
    if (document->Open->FileName().empty()) continue;
    const TFileStamp now = StampOf(document->Open->FileName());
    if (now.Exists && now.Device == written.Device && now.Inode == written.Inode) document->Open->SetStamp(now);
  }
}

void TForm1::NoticeChangeOnDisk() {
  const TDocumentTab* document = DocumentOfPage(PC->currentWidget());
  if (!document || document->Open->FileName().empty()) return;
  const TFileStamp now = StampOf(document->Open->FileName());
  if (now == document->Open->Stamp() || now == toldStamp_) return;
  toldStamp_ = now;
  StatusLine->SetNotice(now.Exists ? "Changed on disk by another program" : "Removed from disk by another program");
}

void TForm1::FocusActiveEditor() {
  const TDocumentTab* tab = DocumentOfPage(PC->currentWidget());
  if (dhe::TQtControlHost* host = tab ? HostOf(*tab, tab->ActiveView) : nullptr) host->setFocus(Qt::OtherFocusReason);
}

void TForm1::ReturnToEditor() {
  if (!ActiveEditor()) return;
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
  const TKHexEditor* active = ActiveEditor();
  if (changes & wcBytes) {
    for (const TKHexEditor* view : views) UpdateTabCaption(*view);
    FindAllPanel->Refresh();  // the list follows its document's edits
    if (views.contains(active) && TemplatePanel->isVisible()) TemplateRefresh->start();
  }
  if (!(changes & wcActive) && !views.contains(active)) return;
  StatusLine->ShowEditor(active);
  RefreshInspector();
}

void TForm1::ActiveTabChanged() {
  const TDocumentTab* active = DocumentOfPage(PC->currentWidget());
  ReadOnlyAction->setEnabled(active != nullptr);
  SplitViewAction->setEnabled(active != nullptr);
  SplitViewAction->setChecked(active && active->SplitHost);
  ReadOnlyAction->setChecked(active && active->Open->ReadOnly());
  MarksPanel->SetDocument(active ? active->Open->SharedDocument() : nullptr);
  FindAllPanel->Show(active ? active->Open->FindAll() : nullptr);
  StatusLine->ClearNotice();
  StatusLine->ShowEditor(ActiveEditor());
  RefreshInspector();
  toldStamp_ = {};
  NoticeChangeOnDisk();
  FocusActiveEditor();
}

int TForm1::IndexOfEditor(const TKHexEditor& editor) const {
  for (int i = 0; i < PC->count(); ++i)
    if (EditorOfPage(PC->widget(i)) == &editor) return i;
  return -1;
}

void TForm1::UpdateTabCaption(const TKHexEditor& editor) {
  const TDocumentTab* tab = DocumentOfView(editor);
  if (!tab) return;
  // The star is the tab's: it stands by the tab's own view, whichever view made the change.
  const TKHexEditor& first = *tab->Views.front();
  const bool changed = Changed(first);
  // Most edits leave the star as it is; only a change of it touches the tab.
  if (changed == starred_.contains(&first)) return;
  if (changed)
    starred_.insert(&first);
  else
    starred_.erase(&first);
  const int index = IndexOfEditor(first);
  if (index >= 0) PC->setTabText(index, TabTitle(tab->Open->FileName(), changed));
}

// ---- Searching ----

void TForm1::Find(const TFindRequest& request, bool fromBeginning) {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  // "From beginning" moves the caret first, and it stays there when nothing is found.
  if (fromBeginning) GoToOffset(0);
  lastFind_ = request;
  // After a match the keyboard goes to the bytes, so typing replaces it; after a miss it stays
  // in the dialog, to mend the text.
  if (Search(*editor, request, TFindDirection::Forward)) ReturnToEditor();
}

void TForm1::FindAgain(TFindDirection direction) {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  if (!lastFind_) {
    SpeedButton3Click();  // nothing to repeat yet: ask what to find
    return;
  }
  Search(*editor, *lastFind_, direction);
}

bool TForm1::Search(TKHexEditor& editor, const TFindRequest& request, TFindDirection direction) {
  dhe::TKEditSearchData data = SearchData(request, direction);
  TProgressGate progress(editor.Document(), this, "Searching...");
  const bool ran = editor.ExecuteCommand(dhe::ecSearch, &data);
  // A pattern that is no pattern is told in a box, with where it goes wrong.
  if (data.ErrorReason == dhe::eerPattern) throw dhe::EKError(data.ErrorText);
  StatusLine->SetNotice(SearchNotice(data, ran));
  return ran && data.ErrorReason == dhe::eerNone;
}

// ---- Toolbar ----

void TForm1::SpeedButton1Click() {
  for (const std::string& name : modal_.OpenFileNames(this)) OpenFile(name);
}

void TForm1::SpeedButton2Click() {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  const std::optional<std::string> name = modal_.SaveFileName(this, FolderOfFile(DocumentOfView(*editor)->Open->FileName()));
  if (!name) return;
  // A new file takes the old one's place only once it is complete: the file the bytes come from
  // may be the very one written.
  TProgressGate progress(editor->Document(), this, "Saving...");
  app::SaveCopy(editor->Document(), *name, SaveHooks(progress));
  RememberRecentFile(*name);
}

void TForm1::SpeedButton15Click() {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  const std::optional<std::string> name = modal_.ExportFileName(this, FolderOfFile(DocumentOfView(*editor)->Open->FileName()));
  if (!name) return;
  TProgressGate progress(editor->Document(), this, "Exporting...");
  ExportSource(editor->Document(), *name);
}

void TForm1::SpeedButton11Click() {
  TKHexEditor* editor = ActiveEditor();
  if (editor && !editor->ExecuteCommand(dhe::ecUndo)) StatusLine->SetNotice(editor->ReadOnly() ? "Read-only" : "Nothing to undo");
}

void TForm1::SpeedButton13Click() {
  TKHexEditor* editor = ActiveEditor();
  if (editor && !editor->ExecuteCommand(dhe::ecRedo)) StatusLine->SetNotice(editor->ReadOnly() ? "Read-only" : "Nothing to redo");
}

void TForm1::SpeedButton12Click() {
  if (ActiveEditor()) ShowModeless(GotoDlg());
}

void TForm1::SpeedButton3Click() {
  if (ActiveEditor()) ShowModeless(FindDlg());
}

void TForm1::SpeedButton5Click() {
  if (!ActiveEditor()) return;
  const std::string folder = app::TemplatesFolder(FileNameFromQt(QCoreApplication::applicationDirPath()));
  const std::optional<std::string> name = modal_.TemplateFileName(this, folder);
  if (!name) return;
  TemplatePanel->show();
  LoadTemplate(*name);
  ApplyTemplate();
}

void TForm1::SpeedButton4Click() {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  KPrintDialog1->SetControl(editor);
  if (modal_.ExecutePrintSetup(*KPrintDialog1)) KPrintDialog1->Print();
}

void TForm1::SpeedButton9Click() { ShowModeless(ConfigDlg()); }

void TForm1::SpeedButton8Click() { ShowModeless(AboutDlg()); }

// ---- The editors' context menu ----

TKHexEditor* TForm1::PopupEditor() const {
  const QObject* host = PopupMenu1->property("PopupComponent").value<QObject*>();
  for (const auto& document : documents_)
    if (document->Host == host) return document->Views.front();
  return nullptr;
}

void TForm1::MenuItem1Click() {
  if (TKHexEditor* editor = PopupEditor()) editor->Host()->Clipboard().SetText(editor->SelText().AsDigits);
}

void TForm1::MenuItem2Click() {
  if (TKHexEditor* editor = PopupEditor()) editor->Host()->Clipboard().SetText(editor->SelText().AsBytes);
}

void TForm1::MenuItem3Click() {
  if (TKHexEditor* editor = PopupEditor()) {
    std::string text = editor->Host()->Clipboard().Text();
    if (!editor->ExecuteCommand(dhe::ecInsertDigits, &text) && !text.empty() && !editor->ReadOnly())
      StatusLine->SetNotice("Nothing pasted");
  }
}

void TForm1::MenuItem4Click() {
  if (TKHexEditor* editor = PopupEditor()) {
    std::string text = editor->Host()->Clipboard().Text();
    if (!editor->ExecuteCommand(dhe::ecInsertString, &text) && !text.empty() && !editor->ReadOnly())
      StatusLine->SetNotice("Nothing pasted");
  }
}

void TForm1::MenuItem5Click() {
  if (TKHexEditor* editor = PopupEditor()) editor->ExecuteCommand(dhe::ecSelectAll);
}

// ---- Tab strip menu ----

void TForm1::PCMouseDown(Qt::MouseButton button, const QPoint& pos) {
  if (button != Qt::RightButton) return;
  if (PC->tabBar()->tabAt(PC->tabBar()->mapFrom(PC, pos)) < 0) return;
  PopupMenu2->popup(PC->mapToGlobal(pos));
}

void TForm1::MenuItem9Click() {
  if (TKHexEditor* editor = ActiveEditor()) SaveWithBackup(*editor);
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
  const TKHexEditor* editor = ActiveEditor();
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

void TForm1::AutoRefreshTemplate() {
  if (templateRefreshFailed_ || !TemplatePanel->isVisible()) return;
  // Stays set when the refresh raises its error, which the error box then shows.
  templateRefreshFailed_ = true;
  ApplyTemplate();
}

void TForm1::PCChange() { ApplyTemplate(); }

void TForm1::Image1Click() { ApplyTemplate(); }

void TForm1::Image2Click() { TemplatePanel->hide(); }

}  // namespace app
