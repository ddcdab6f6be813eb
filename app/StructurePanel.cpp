#include "app/StructurePanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/ProgressGate.h"
#include "app/StructureModel.h"
#include "app/core/filemime.h"
#include "app/core/structuredecorations.h"
#include "editor/document/ksy/kksyloader.h"
#include "editor/document/ksy/kksystream.h"

namespace app {

namespace {

// A parse waits this long after the last edit: typing a value is one re-read, not one per digit.
constexpr int kReparseDelayMs = 400;
// Items of a long list read before the tree asks for more.
constexpr std::int64_t kItemsAtOnce = 1000;

// The paths of the rows open in the tree, to open them again after a new parse.
void OpenPaths(const QTreeView& tree, const TStructureModel& model, const QModelIndex& parent,
               std::vector<std::string>& path, std::vector<std::vector<std::string>>& out) {
  for (int r = 0; r < model.rowCount(parent); ++r) {
    const QModelIndex child = model.index(r, 0, parent);
    if (!tree.isExpanded(child)) continue;
    path.push_back(model.RowAt(child)->Name);
    out.push_back(path);
    OpenPaths(tree, model, child, path, out);
    path.pop_back();
  }
}

std::vector<std::string> PathOf(const TStructureModel& model, QModelIndex index) {
  std::vector<std::string> path;
  for (; index.isValid(); index = index.parent()) path.insert(path.begin(), model.RowAt(index.siblingAtColumn(0))->Name);
  return path;
}

}  // namespace

TStructurePanel::TStructurePanel(std::vector<std::string> formatFolders, QWidget* parent)
    : QFrame(parent), folders_(std::move(formatFolders)) {
  setObjectName(QStringLiteral("StructurePanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout();
  auto* label = new QLabel(QStringLiteral("&Definition:"), this);
  Formats = new QComboBox(this);
  Formats->setObjectName(QStringLiteral("StructureFormats"));
  Formats->setAccessibleName(QStringLiteral("Format definition"));
  Formats->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Formats->setMinimumContentsLength(24);
  label->setBuddy(Formats);
  OpenButton = new QPushButton(QStringLiteral("Open definition..."), this);
  OpenButton->setObjectName(QStringLiteral("StructureOpen"));
  bar->addWidget(label);
  bar->addWidget(Formats, 1);
  bar->addWidget(OpenButton);
  FolderButton = new QPushButton(QStringLiteral("Folder..."), this);
  FolderButton->setObjectName(QStringLiteral("StructureFolder"));
  FolderButton->setToolTip(QStringLiteral("A folder of your own definitions, searched with its subfolders"));
  bar->addWidget(FolderButton);
  column->addLayout(bar);
  Tree = new QTreeView(this);
  Tree->setObjectName(QStringLiteral("StructureTree"));
  Tree->setAccessibleName(QStringLiteral("Structure"));
  Tree->setUniformRowHeights(true);
  Tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  model_ = new TStructureModel(this);
  Tree->setModel(model_);
  Tree->header()->setStretchLastSection(true);
  // Names sit indented a level deeper each: their column starts wide enough for a few levels.
  Tree->header()->resizeSection(TStructureModel::cName, Tree->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 28);
  column->addWidget(Tree, 1);
  Status = new QLabel(this);
  Status->setObjectName(QStringLiteral("StructureStatus"));
  Status->setWordWrap(true);
  Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(Status);
  reparse_ = new QTimer(this);
  reparse_->setSingleShot(true);
  reparse_->setInterval(kReparseDelayMs);
  connect(reparse_, &QTimer::timeout, this, &TStructurePanel::Reparse);

  connect(Formats, &QComboBox::currentIndexChanged, this, &TStructurePanel::FormatChosen);
  connect(OpenButton, &QPushButton::clicked, this, [this] {
    if (!OnAskDefinition) return;
    const std::string path = OnAskDefinition();
    if (!path.empty() && UseDefinition(path) && OnPicked && !fileName_.empty()) OnPicked(fileName_, path);
  });
  connect(FolderButton, &QPushButton::clicked, this, [this] {
    if (!OnAskFolder || !OnAskFolder() || !document_) return;
    // The list again, with the folder's definitions.
    const std::shared_ptr<dhe::TKHexDocument> document = document_;
    const std::string fileName = fileName_;
    SetDocument(nullptr, {});
    SetDocument(document, fileName);
  });
  connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    const TStructureRow* row = model_->RowAt(current);
    if (row && row->Offset >= 0 && OnPick) OnPick(row->Offset, row->Size);
  });
  model_->OnReadError = [this](const std::string& reason) {
    Show(QString::fromStdString("The data stops the reading: " + reason));
  };
  model_->OnTyped = [this](const TStructureRow& row, const QString& text) {
    std::string bytes, reason;
    if (!EncodeTypedNumber(row, text.toStdString(), bytes, reason)) {
      Show(QString::fromStdString(reason));
      return false;
    }
    return OnWrite && OnWrite(row.Offset, bytes);
  };
}

void TStructurePanel::SetFormatFolders(std::vector<std::string> folders) {
  folders_ = std::move(folders);
  scanned_ = false;
}

TStructurePanel::~TStructurePanel() {
  if (document_) document_->RemoveListener(*this);
}

void TStructurePanel::SetDocument(std::shared_ptr<dhe::TKHexDocument> document, const std::string& fileName) {
  if (document == document_ && fileName == fileName_) return;
  if (document_) document_->RemoveListener(*this);
  decorations_.reset();
  result_ = {};
  model_->SetRoot(nullptr);
  document_ = std::move(document);
  fileName_ = fileName;
  if (!document_) return;
  document_->AddListener(*this);
  if (!scanned_) {
    formats_ = ScanFormats(folders_);
    scanned_ = true;
    choosing_ = true;
    Formats->clear();
    Formats->addItem(QStringLiteral("(none)"));
    for (const TFormatEntry& f : formats_) Formats->addItem(QString::fromStdString(f.Shown()));
    choosing_ = false;
  }
  // The definition kept for the file, or the one that fits it best.
  std::string chosen = OnRecall ? OnRecall(fileName_) : std::string();
  if (chosen.empty()) {
    const std::string first = document_->ReadString(0, std::min<std::int64_t>(document_->Size(), 4096));
    const int best = BestFormat(formats_, fileName_, first, MimeOfBytes(first));
    if (best >= 0) chosen = formats_[std::size_t(best)].Path;
  }
  if (!chosen.empty()) {
    UseDefinition(chosen);
  } else {
    definition_.clear();
    choosing_ = true;
    Formats->setCurrentIndex(0);
    choosing_ = false;
    Show(QStringLiteral("No definition fits this file: pick one from the list or open one."));
  }
}

bool TStructurePanel::UseDefinition(const std::string& path) {
  // Absolute imports are looked for in the folder the definition was found under, and beside it.
  std::vector<std::string> roots;
  int listed = -1;
  for (std::size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i].Path == path) {
      roots.push_back(formats_[i].Folder);
      listed = int(i);
    }
  for (const std::string& f : folders_) roots.push_back(f);
  library_ = std::make_unique<dhe::ksy::TKsyLibrary>(roots);
  spec_ = nullptr;
  definition_ = path;
  choosing_ = true;
  Formats->setCurrentIndex(listed + 1);
  choosing_ = false;
  try {
    spec_ = &library_->Load(path);
  } catch (const dhe::ksy::TKsyError& e) {
    decorations_.reset();
    model_->SetRoot(nullptr);
    Show(QString::fromStdString(std::string("The definition is not valid: ") + e.what()));
    return false;
  }
  Parse();
  return true;
}

void TStructurePanel::FormatChosen(int index) {
  if (choosing_) return;
  if (index <= 0 || std::size_t(index - 1) >= formats_.size()) {
    definition_.clear();
    decorations_.reset();
    model_->SetRoot(nullptr);
    Show({});
    return;
  }
  const std::string path = formats_[std::size_t(index - 1)].Path;
  if (UseDefinition(path) && OnPicked && !fileName_.empty()) OnPicked(fileName_, path);
}

void TStructurePanel::Parse() {
  if (!document_ || !spec_) return;
  // The rows open now are open again after the parse, and the current one is current again.
  std::vector<std::vector<std::string>> open;
  std::vector<std::string> path;
  OpenPaths(*Tree, *model_, {}, path, open);
  const std::vector<std::string> current = PathOf(*model_, Tree->currentIndex());
  decorations_.reset();
  auto source = std::make_shared<dhe::ksy::TKsyTableSource>(document_->Bytes());
  // A long list at the end of a type is read as far as the tree shows it: the first rows come
  // at once, however many the file holds.
  dhe::ksy::TKsyParseLimits limits;
  limits.LazyItems = kItemsAtOnce;
  // A definition that reads much before the rows can show: the event loop comes round, and a
  // long reading shows its progress with Cancel.
  TProgressGate gate(*document_, window(), "Reading the structure...");
  limits.KeepGoing = [&gate](std::int64_t done, std::int64_t total) { return gate.Tell(done, total); };
  result_ = dhe::ksy::ParseKsy(*spec_, dhe::ksy::TKsyStream::Whole(source), limits);
  decorations_ = std::make_unique<TStructureDecorations>(document_, result_.Root);
  document_->DecorationsChanged();
  model_->SetRoot(result_.Root);
  if (open.empty()) open.push_back({result_.Root->Type.Name});
  for (const std::vector<std::string>& p : open) Tree->expand(IndexOf(p));
  if (!current.empty()) {
    const QModelIndex again = IndexOf(current);
    if (again.isValid()) Tree->selectionModel()->setCurrentIndex(again, QItemSelectionModel::NoUpdate);
  }
  Show(result_.Error.empty() ? QString() : QString::fromStdString("The data stops the reading: " + result_.Error));
}

void TStructurePanel::Reparse() {
  reparse_->stop();
  Parse();
}

QModelIndex TStructurePanel::IndexOf(const std::vector<std::string>& path) const {
  QModelIndex index;
  for (const std::string& name : path) {
    index = model_->Child(index, name);
    if (!index.isValid()) return {};
  }
  return index;
}

bool TStructurePanel::TypeValue(const QModelIndex& index, const QString& text) {
  return model_->setData(index.siblingAtColumn(TStructureModel::cValue), text, Qt::EditRole);
}

QString TStructurePanel::Message() const { return Status->text(); }

void TStructurePanel::Show(const QString& message) {
  Status->setText(message);
  Status->setVisible(!message.isEmpty());
}

void TStructurePanel::DocumentChanged(const dhe::TKByteChange&, bool) {
  // Fields read from the old bytes must not be shown over the new ones: the tints go now.
  if (decorations_) {
    decorations_.reset();
    document_->DecorationsChanged();
  }
  reparse_->start();
}

}  // namespace app
