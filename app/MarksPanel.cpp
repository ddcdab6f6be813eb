#include "app/MarksPanel.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

#include "app/AccessibleNames.h"
#include "app/core/findall.h"

namespace app {

const TMarkColor kMarkColors[8] = {
    {"Yellow", 0xFFD54F}, {"Green", 0x81C784}, {"Blue", 0x64B5F6},   {"Pink", 0xF06292},
    {"Orange", 0xFFB74D}, {"Purple", 0xBA68C8}, {"Teal", 0x4DB6AC}, {"Grey", 0xB0BEC5},
};

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string Hex(std::int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
  return text;
}

QColor ColorOf(std::uint32_t rgb) { return QColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)); }

constexpr int kName = 0, kStart = 1, kLength = 2, kNote = 3;

}  // namespace

// A copy of the marks as they were at the last refresh: the list never reads a mark that the
// bytes have moved meanwhile, and edits go to the document by id.
class TMarkTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void Show(dhe::TKHexDocument* document) {
    std::vector<dhe::TKMark> marks = document ? document->Marks().All() : std::vector<dhe::TKMark>();
    document_ = document;
    if (marks.size() == marks_.size()) {
      marks_ = std::move(marks);
      if (!marks_.empty()) emit dataChanged(index(0, 0), index(int(marks_.size()) - 1, kNote));
      return;
    }
    beginResetModel();
    marks_ = std::move(marks);
    endResetModel();
  }
  const std::vector<dhe::TKMark>& Marks() const { return marks_; }
  int RowOf(std::uint64_t id) const {
    for (std::size_t i = 0; i < marks_.size(); ++i)
      if (marks_[i].Id == id) return int(i);
    return -1;
  }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(marks_.size()); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kCaptions[] = {"Name", "Start", "Length", "Note"};
    return QString::fromLatin1(kCaptions[section]);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == kName || index.column() == kNote) f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= int(marks_.size())) return {};
    const dhe::TKMark& m = marks_[std::size_t(index.row())];
    if (role == Qt::DecorationRole && index.column() == kName) {
      QPixmap swatch(12, 12);
      swatch.fill(ColorOf(m.Color));
      return swatch;
    }
    if (role == Qt::ToolTipRole && m.Flagged)
      return QStringLiteral("The file changed since this mark was kept: its bytes may have moved");
    if (role == Qt::TextAlignmentRole && (index.column() == kStart || index.column() == kLength))
      return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
      case kName:
        return role == Qt::DisplayRole && m.Flagged ? FromUtf8(m.Name) + QStringLiteral(" (changed?)") : FromUtf8(m.Name);
      case kStart: return FromUtf8(Hex(m.Start));
      case kLength: return FromUtf8(GroupThousands(m.End - m.Start));
      default: return FromUtf8(m.Note);
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !document_ || index.row() >= int(marks_.size())) return false;
    dhe::TKMark m = marks_[std::size_t(index.row())];
    const QByteArray text = value.toString().toUtf8();
    (index.column() == kName ? m.Name : m.Note).assign(text.constData(), std::size_t(text.size()));
    // The document tells its listeners, and the panel shows the marks again.
    return document_->UpdateMark(m);
  }

 private:
  dhe::TKHexDocument* document_ = nullptr;
  std::vector<dhe::TKMark> marks_;
};

TMarksPanel::TMarksPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("MarksPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  Summary = new QLabel(this);
  Summary->setObjectName(QStringLiteral("MarksSummary"));
  top->addWidget(Summary, 1);
  const auto addButton = [&](const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromUtf8(name));
    top->addWidget(button);
    return button;
  };
  ColorButton = addButton("MarkColor", "Colour");
  RemoveButton = addButton("MarkRemove", "Remove");
  ExportButton = addButton("MarksExport", "Export...");
  ImportButton = addButton("MarksImport", "Import...");
  column->addLayout(top);

  ColorMenu = new QMenu(this);
  ColorMenu->setObjectName(QStringLiteral("MarkColorMenu"));
  for (const TMarkColor& c : kMarkColors) {
    QPixmap swatch(12, 12);
    swatch.fill(ColorOf(c.Rgb));
    QAction* action = ColorMenu->addAction(QIcon(swatch), QString::fromLatin1(c.Name));
    const std::uint32_t rgb = c.Rgb;
    connect(action, &QAction::triggered, this, [this, rgb] { SetColorOfCurrent(rgb); });
  }
  ColorButton->setMenu(ColorMenu);

  model_ = new TMarkTableModel(this);
  Table = new QTableView(this);
  Table->setObjectName(QStringLiteral("MarksTable"));
  Table->setModel(model_);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  Table->verticalHeader()->hide();
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
  Table->horizontalHeader()->setStretchLastSection(true);
  Table->setColumnWidth(kName, 200);
  Table->setColumnWidth(kStart, 110);
  Table->setColumnWidth(kLength, 90);
  Table->installEventFilter(this);
  column->addWidget(Table, 1);

  refresh_ = new QTimer(this);
  refresh_->setSingleShot(true);
  refresh_->setInterval(0);
  connect(refresh_, &QTimer::timeout, this, [this] { Refresh(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveCurrent(); });
  connect(ExportButton, &QPushButton::clicked, this, [this] {
    if (OnExport) OnExport();
  });
  connect(ImportButton, &QPushButton::clicked, this, [this] {
    if (OnImport) OnImport();
  });
  connect(Table->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
    if (!naming_) return;
    naming_ = false;
    if (OnNamed) OnNamed();
  });
  connect(Table, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (OnPick && index.isValid()) OnPick(model_->Marks()[std::size_t(index.row())]);
  });

  // What assistive technology reads; the summary is read by its text.
  setAccessibleName(QStringLiteral("Marks"));
  Summary->setAccessibleDescription(QStringLiteral("How many marks the tab has"));
  NameByCaption(ColorButton, "Recolour the mark of the current row");
  NameByCaption(RemoveButton, "Remove the mark of the current row (Delete)");
  NameByCaption(ExportButton, "Write the marks to a JSON file");
  NameByCaption(ImportButton, "Read marks from a JSON file");
  ColorMenu->setAccessibleName(QStringLiteral("Mark colours"));
  Table->setAccessibleName(QStringLiteral("Marks"));
  Table->setTabKeyNavigation(false);  // the arrows go from cell to cell; Tab goes on to the next control
  Table->setAccessibleDescription(
      QStringLiteral("Return selects the mark's bytes; F2 edits its name or note; Delete removes it"));
  Refresh();
}

TMarksPanel::~TMarksPanel() {
  if (document_) document_->RemoveListener(*this);
}

void TMarksPanel::SetDocument(std::shared_ptr<dhe::TKHexDocument> document) {
  if (document == document_) return;
  if (document_) document_->RemoveListener(*this);
  document_ = std::move(document);
  if (document_) document_->AddListener(*this);
  Refresh();
}

const std::vector<dhe::TKMark>& TMarksPanel::Shown() const { return model_->Marks(); }

std::uint64_t TMarksPanel::CurrentId() const {
  const QModelIndex index = Table->currentIndex();
  if (!index.isValid() || index.row() >= int(model_->Marks().size())) return 0;
  return model_->Marks()[std::size_t(index.row())].Id;
}

void TMarksPanel::EditName(std::uint64_t id) {
  Refresh();
  const int row = model_->RowOf(id);
  if (row < 0) return;
  const QModelIndex index = model_->index(row, kName);
  Table->setCurrentIndex(index);
  Table->scrollTo(index);
  Table->setFocus(Qt::OtherFocusReason);
  Table->edit(index);
  naming_ = true;
}

void TMarksPanel::SetColorOfCurrent(std::uint32_t rgb) {
  const std::uint64_t id = CurrentId();
  if (!document_ || id == 0) return;
  if (std::optional<dhe::TKMark> m = document_->Marks().Find(id)) {
    m->Color = rgb;
    document_->UpdateMark(*m);
  }
}

void TMarksPanel::RemoveCurrent() {
  const std::uint64_t id = CurrentId();
  if (document_ && id != 0) document_->RemoveMark(id);
}

void TMarksPanel::Refresh() {
  refresh_->stop();
  const std::uint64_t current = CurrentId();
  model_->Show(document_.get());
  const std::size_t n = model_->Marks().size();
  Summary->setText(!document_ ? QString() : n == 1 ? QStringLiteral("1 mark")
                                                   : FromUtf8(GroupThousands(std::int64_t(n)) + " marks"));
  const int row = model_->RowOf(current);
  if (row >= 0 && Table->currentIndex().row() != row) Table->setCurrentIndex(model_->index(row, kName));
  const bool any = CurrentId() != 0;
  ColorButton->setEnabled(any);
  RemoveButton->setEnabled(any);
  ExportButton->setEnabled(n > 0);
  ImportButton->setEnabled(document_ != nullptr);
}

void TMarksPanel::RefreshSoon() {
  // Many changes in one event (typing, a replace-all) make one refresh.
  if (isVisible()) refresh_->start();
}

void TMarksPanel::DocumentChanged(const dhe::TKByteChange&, bool) {
  RefreshSoon();
}

void TMarksPanel::MarksChanged() {
  if (OnMarksChanged) OnMarksChanged();
  if (isVisible())
    refresh_->start();
  else
    Refresh();  // cheap enough, and the summary stays true
}

void TMarksPanel::showEvent(QShowEvent* event) {
  Refresh();  // changes while hidden were not shown
  QFrame::showEvent(event);
}

bool TMarksPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Table && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // While a name is typed the keys go to its editor, not here.
    RemoveCurrent();
    return true;
  }
  if (watched == Table && event->type() == QEvent::KeyPress) {
    // Return picks the mark, as a click does.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OnPick && CurrentId() != 0) {
      OnPick(model_->Marks()[std::size_t(Table->currentIndex().row())]);
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace app
