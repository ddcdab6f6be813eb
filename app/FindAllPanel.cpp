#include "app/FindAllPanel.h"

#include <QAbstractTableModel>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>

#include "app/AccessibleNames.h"

namespace app {

namespace {

// The time scanned between two looks at the event queue: short enough for the window to answer
// at once, long enough that the search runs at the scan's own speed.
constexpr std::chrono::milliseconds kTickBudget(20);

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

// The rows are the kept matches; the texts are made when a row is drawn, from the bytes as
// they are now.
class TMatchTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  void Reset(const TFindAllRun* run) {
    beginResetModel();
    run_ = run;
    rows_ = run ? run->Matches().Kept() : 0;
    endResetModel();
  }
  // The rows the run has kept since the last look.
  void Grow() {
    const std::int64_t kept = run_ ? run_->Matches().Kept() : 0;
    if (kept <= rows_) return;
    beginInsertRows({}, int(rows_), int(kept - 1));
    rows_ = kept;
    endInsertRows();
  }
  // The rows as the run keeps them after an edit: fewer when it touched matches, and the others
  // with their new offsets and bytes.
  void Follow() {
    const std::int64_t kept = run_ ? run_->Matches().Kept() : 0;
    if (kept != rows_) {
      Reset(run_);
      return;
    }
    if (rows_ > 0) emit dataChanged(index(0, 0), index(int(rows_ - 1), 3));
  }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows_); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kCaptions[] = {"Offset", "Length", "Hex", "Text"};
    return QString::fromLatin1(kCaptions[section]);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!run_ || !index.isValid() || index.row() >= rows_) return {};
    if (role == Qt::TextAlignmentRole && index.column() < 2) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const dhe::TKMatch m = run_->Matches().At(index.row());
    switch (index.column()) {
      case 0: {
        char text[24];
        std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(m.Pos));
        return QString::fromLatin1(text);
      }
      case 1: return QString::number(m.Length);
      case 2: return FromUtf8(MatchContext(run_->Document(), m).Hex);
      default: return FromUtf8(MatchContext(run_->Document(), m).Text);
    }
  }

 private:
  const TFindAllRun* run_ = nullptr;
  std::int64_t rows_ = 0;
};

TFindAllPanel::TFindAllPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("FindAllPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  Summary = new QLabel(this);
  Summary->setObjectName(QStringLiteral("FindAllSummary"));
  Summary->setTextFormat(Qt::PlainText);
  top->addWidget(Summary, 1);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("FindAllCancel"));
  CancelButton->setEnabled(false);
  top->addWidget(CancelButton);
  column->addLayout(top);

  model_ = new TMatchTableModel(this);
  Table = new QTableView(this);
  Table->setObjectName(QStringLiteral("FindAllTable"));
  Table->setModel(model_);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->verticalHeader()->hide();
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
  Table->horizontalHeader()->setStretchLastSection(true);
  Table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Table->setColumnWidth(0, 110);
  Table->setColumnWidth(1, 90);  // a match of 16 MiB has eight digits
  Table->setColumnWidth(2, 330);
  column->addWidget(Table, 1);

  ticker_ = new QTimer(this);
  ticker_->setInterval(0);
  connect(ticker_, &QTimer::timeout, this, [this] { Tick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
  // A click, or Return on the row the keys reached.
  const auto pick = [this](const QModelIndex& index) {
    if (!run_ || !index.isValid() || !OnPick) return;
    OnPick(run_->SharedDocument(), run_->Matches().At(index.row()));
  };
  connect(Table, &QTableView::clicked, this, pick);
  connect(Table, &QTableView::activated, this, pick);

  // What assistive technology reads; the summary is read by its text.
  setAccessibleName(QStringLiteral("Find all"));
  Summary->setAccessibleDescription(QStringLiteral("How many matches, and how far the search is"));
  NameByCaption(CancelButton, "Stop the search, keeping the matches found");
  Table->setAccessibleName(QStringLiteral("Matches"));
  Table->setTabKeyNavigation(false);  // the arrows go from row to row; Tab goes on to the next control
  Table->setAccessibleDescription(QStringLiteral("Return selects the match in its tab"));
}

TFindAllPanel::~TFindAllPanel() {
  // The model reads the run: it lets go first.
  model_->Reset(nullptr);
}

void TFindAllPanel::Show(TFindAllRun* run) {
  run_ = run;
  model_->Reset(run_);
  if (run_ && run_->Running()) ticker_->start();
  Refresh();
}

void TFindAllPanel::Cancel() {
  if (run_) run_->Cancel();
  Refresh();
}

void TFindAllPanel::Tick() {
  if (!run_) return;
  // Slices while the budget lasts: the count and the list move on in visible steps. An error of
  // the pattern ends the run and goes on to the error box once; the panel shows the run's end
  // and why before the box does, and the ticks stop.
  struct TShowAfter {
    TFindAllPanel& panel;
    ~TShowAfter() {
      panel.model_->Grow();
      panel.Refresh();
    }
  } show{*this};
  run_->RunFor(kTickBudget);
}

void TFindAllPanel::Refresh() {
  const bool running = run_ && run_->Running();
  if (!running) ticker_->stop();
  CancelButton->setEnabled(running);
  Summary->setText(run_ ? FromUtf8(FindAllSummary(*run_)) : QString());
  // After an edit the matches it touched have gone and those after it moved: the rows follow.
  if (run_ && run_->State() == TFindAllRun::TState::Stale) model_->Follow();
}

}  // namespace app
