#include "app/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

#include "app/ModalInteraction.h"
#include "app/Program.h"
#include "app/core/savewithbackup.h"
#include "app/TemplatePanel.h"
#include "app/ToolbarIcons.h"
#include "app/Unit2.h"
#include "app/Unit_About.h"
#include "app/Unit_Conf.h"
#include "app/Unit_find.h"
#include "app/UserTabSwitch.h"
#include "app/core/exportsource.h"
#include "platform/kstream.h"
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

// The local files of a drag, in the order of its list.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> names;
  if (!data || !data->hasUrls()) return names;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) names.push_back(FileNameFromQt(url.toLocalFile()));
  return names;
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

TForm1::TForm1(TModalInteraction& modal, QWidget* parent) : QMainWindow(parent), modal_(modal) {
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
  buttons->addStretch(1);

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
  body->addWidget(PC, 1);

  TemplatePanel = new TTemplatePanel(central);
  TemplatePanel->setFixedWidth(kTemplatePanelWidth);
  TemplatePanel->hide();
  body->addWidget(TemplatePanel);
  connect(TemplatePanel->Image1, &TClickablePicture::Clicked, this, [this] { Image1Click(); });
  connect(TemplatePanel->Image2, &TClickablePicture::Clicked, this, [this] { Image2Click(); });
  // Queued, so the refresh runs as an event of its own once the tab strip has made the switch.
  connect(new TUserTabSwitch(PC), &TUserTabSwitch::Switched, this, [this] { PCChange(); }, Qt::QueuedConnection);

  setCentralWidget(central);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(kStatusBarHeight);
  setStatusBar(StatusBar1);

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
  MenuItem6 = AddMenuItem(PopupMenu2, "MenuItem6", "Close tab");
  MenuItem7 = AddMenuItem(PopupMenu2, "MenuItem7", "Close all tabs");
  MenuItem8 = AddMenuItem(PopupMenu2, "MenuItem8", "Close other tabs");
  connect(MenuItem6, &QAction::triggered, this, [this] { MenuItem6Click(); });
  connect(MenuItem7, &QAction::triggered, this, [this] { MenuItem7Click(); });
  connect(MenuItem8, &QAction::triggered, this, [this] { MenuItem8Click(); });

  KPrintDialog1 = new dhe::TKPrintSetupDialog(this);

  // Key preview and the tab strip's right button: the window looks at these events first.
  qApp->installEventFilter(this);
}

TForm1::~TForm1() { qApp->removeEventFilter(this); }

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
  for (const std::string& name : arguments) OpenFile(name);
}

bool TForm1::FormClose() {
  for (int i = 0; i < PC->count(); ++i) {
    TKHexEditor* editor = EditorOfPage(PC->widget(i));
    if (editor && editor->CommandEnabled(dhe::ecUndo) && !AskSaveChanges(*editor)) return false;
  }
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Refused unless the question lets it through; an error while saving keeps the window open too.
  event->ignore();
  if (!FormClose()) return;
  event->accept();
  emit Closed();
}

bool TForm1::FormKeyDown(std::uint16_t key, dhe::TKShiftState shift) {
  if (!(shift & dhe::ssCtrl)) return false;
  switch (key) {
    case 'O': SpeedButton1Click(); return true;
    case 'S': SpeedButton2Click(); return true;
    case 'W':
      if (PC->currentIndex() >= 0) CloseTab(PC->currentIndex());
      return true;
    case 'F': SpeedButton3Click(); return true;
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
    // A key travels from the focused widget up to its window; look at it once, on its first stop.
    QWidget* first = QApplication::focusWidget();
    if (!first || first->window() != this) first = this;
    if (watched == first) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (FormKeyDown(dhe::VirtualKeyOf(key->key()), dhe::ShiftStateOf(key->modifiers()))) return true;
    }
  } else if (event->type() == QEvent::MouseButtonPress && watched == PC->tabBar()) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    PCMouseDown(mouse->button(), PC->tabBar()->mapTo(PC, mouse->position().toPoint()));
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormDropFiles(const std::vector<std::string>& fileNames) {
  for (const std::string& name : fileNames) OpenFile(name);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const std::vector<std::string> names = LocalFiles(event->mimeData());
  if (names.empty()) return;
  event->acceptProposedAction();
  FormDropFiles(names);
}

// ---- Documents ----

void TForm1::OpenFile(const std::string& fileName) {
  for (int i = 0; i < PC->count(); ++i) {
    const TKHexEditor* editor = EditorOfPage(PC->widget(i));
    if (editor && editor->FileName == fileName) {
      PC->setCurrentIndex(i);
      return;
    }
  }
  // The page joins the tabs only once its file is loaded, so a failed load leaves no tab.
  auto page = std::make_unique<QWidget>();
  auto* fill = new QVBoxLayout(page.get());
  fill->setContentsMargins(0, 0, 0, 0);
  auto* host = new dhe::TQtControlHost(std::make_unique<TKHexEditor>(), page.get());
  fill->addWidget(host);
  auto& editor = static_cast<TKHexEditor&>(host->Control());
  editor.LoadFromFile(fileName);
  editor.FileName = fileName;
  host->SetPopupMenu(PopupMenu1);
  QString caption = FileNameToQt(TabCaption(fileName));
  caption.replace(QLatin1Char('&'), QLatin1String("&&"));
  PC->addTab(page.release(), caption);
  PC->setCurrentIndex(PC->count() - 1);
}

dhe::TQtControlHost* TForm1::HostOfPage(QWidget* page) const {
  if (!page) return nullptr;
  for (QObject* child : page->children()) {
    auto* host = qobject_cast<dhe::TQtControlHost*>(child);
    if (host && dynamic_cast<TKHexEditor*>(&host->Control())) return host;
  }
  return nullptr;
}

TKHexEditor* TForm1::EditorOfPage(QWidget* page) const {
  const dhe::TQtControlHost* host = HostOfPage(page);
  return host ? static_cast<TKHexEditor*>(&host->Control()) : nullptr;
}

TKHexEditor* TForm1::ActiveEditor() const { return EditorOfPage(PC->currentWidget()); }

void TForm1::CloseTab(int index) {
  QWidget* page = PC->widget(index);
  if (!page) return;
  if (KPrintDialog1->Control() == EditorOfPage(page)) KPrintDialog1->SetControl(nullptr);
  delete HostOfPage(page);
  PC->removeTab(index);
  delete page;
}

void TForm1::GoToOffset(std::int64_t offset) {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  editor->SetSelStart({offset, 0});  // the editor keeps the position inside the data
  editor->SetSelEnd({offset, 0});
  editor->SetTopLine(offset / 16);  // every editor here shows 16 bytes a line
}

bool TForm1::AskSaveChanges(TKHexEditor& editor) {
  const std::string title = "\"" + editor.FileName + "\" was changed.";
  switch (modal_.AskYesNoCancel(this, title, "Save changes?")) {
    case TModalAnswer::Yes: SaveWithBackup(editor); return true;
    case TModalAnswer::No: return true;
    case TModalAnswer::Cancel: return false;
  }
  return false;
}

void TForm1::SaveWithBackup(TKHexEditor& editor) { app::SaveWithBackup(editor, editor.FileName); }

// ---- Toolbar ----

void TForm1::SpeedButton1Click() {
  for (const std::string& name : modal_.OpenFileNames(this)) OpenFile(name);
}

void TForm1::SpeedButton2Click() {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  const std::optional<std::string> name = modal_.SaveFileName(this);
  if (!name) return;
  dhe::TKFileStream stream(*name, dhe::TKFileMode::Create);  // closed on the way out, also after an error
  editor->SaveToStream(stream);
  stream.Close();
}

void TForm1::SpeedButton15Click() {
  TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  const std::optional<std::string> name = modal_.ExportFileName(this);
  if (!name) return;
  ExportSource(*editor, *name);
}

void TForm1::SpeedButton11Click() {
  if (TKHexEditor* editor = ActiveEditor()) editor->ExecuteCommand(dhe::ecUndo);
}

void TForm1::SpeedButton13Click() {
  if (TKHexEditor* editor = ActiveEditor()) editor->ExecuteCommand(dhe::ecRedo);
}

void TForm1::SpeedButton12Click() {
  if (ActiveEditor()) ShowModeless(GotoDlg());
}

void TForm1::SpeedButton3Click() {
  if (ActiveEditor()) ShowModeless(FindDlg());
}

void TForm1::SpeedButton5Click() {
  if (!ActiveEditor()) return;
  const std::string folder = FileNameFromQt(QCoreApplication::applicationDirPath()) + "/Templates/";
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
  auto* host = qobject_cast<dhe::TQtControlHost*>(PopupMenu1->property("PopupComponent").value<QObject*>());
  return host ? dynamic_cast<TKHexEditor*>(&host->Control()) : nullptr;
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
    editor->ExecuteCommand(dhe::ecInsertDigits, &text);
  }
}

void TForm1::MenuItem4Click() {
  if (TKHexEditor* editor = PopupEditor()) {
    std::string text = editor->Host()->Clipboard().Text();
    editor->ExecuteCommand(dhe::ecInsertString, &text);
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

void TForm1::MenuItem6Click() {
  if (PC->currentIndex() >= 0) CloseTab(PC->currentIndex());
}

void TForm1::MenuItem7Click() {
  TemplatePanel->hide();
  for (int i = PC->count() - 1; i >= 0; --i) CloseTab(i);
}

void TForm1::MenuItem8Click() {
  const int active = PC->currentIndex();
  if (active < 0) return;
  for (int i = PC->count() - 1; i > active; --i) CloseTab(i);
  for (int i = active - 1; i >= 0; --i) CloseTab(i);
}

// ---- Structure templates ----

void TForm1::LoadTemplate(const std::string& fileName) { app::LoadTemplate(fileName, TemplateFields); }

void TForm1::ApplyTemplate() {
  std::vector<std::string> names;
  for (const TTemplateField& field : TemplateFields) names.push_back(field.Name);
  TemplatePanel->SetNames(names);
  const TKHexEditor* editor = ActiveEditor();
  if (!editor) return;
  const dhe::TKDataBlock data = editor->Data();
  // A display format that fails ends the refresh here and leaves the values column as it was.
  TemplatePanel->SetValues(DecodeTemplate(TemplateFields, MakeTemplateWindow(data.Data, data.Size)));
}

void TForm1::PCChange() { ApplyTemplate(); }

void TForm1::Image1Click() { ApplyTemplate(); }

void TForm1::Image2Click() { TemplatePanel->hide(); }

}  // namespace app
