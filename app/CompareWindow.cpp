#include "app/CompareWindow.h"

#include <limits>

#include <QKeyEvent>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/DocumentView.h"
#include "app/core/comparerows.h"
#include "app/core/findall.h"
#include "platform/qt/qtcontrolhost.h"

namespace app {

namespace {

using TSide = TCompareSession::TSide;

// Bytes compared between turns of the event loop: a few milliseconds' worth.
constexpr std::int64_t kStepBytes = std::int64_t(32) << 20;

QString NameOf(const std::string& fileName) { return QFileInfo(QString::fromStdString(fileName)).fileName(); }

}  // namespace

TCompareWindow::TCompareWindow(TSideOf a, TSideOf b, dhe::TKCompareOptions options,
                               std::optional<dhe::TKCompareRange> range, const std::function<void(TKHexEditor&)>& prepare,
                               QWidget* parent)
    : QWidget(parent, Qt::Window),
      documentA_(a.Document),
      documentB_(b.Document),
      range_(range),
      session_(std::make_unique<TCompareSession>(a.Document, b.Document, options, range)) {
  setObjectName(QStringLiteral("CompareWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Compare %1 with %2%3")
                     .arg(NameOf(a.FileName), NameOf(b.FileName), range ? QStringLiteral(" (selections)") : QString()));
  auto* fill = new QVBoxLayout(this);

  auto* bar = new QHBoxLayout();
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("CompareSummary"));
  summary_->setAccessibleName(QStringLiteral("Differences"));
  bar->addWidget(summary_, 1);
  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("ComparePosition"));
  position_->setAccessibleName(QStringLiteral("Current difference"));
  bar->addWidget(position_);
  const auto button = [this, bar](const QString& caption, const char* key, void (TCompareWindow::*slot)()) {
    auto* b = new QPushButton(caption, this);
    b->setToolTip(caption + QStringLiteral(" (") + QString::fromLatin1(key) + QStringLiteral(")"));
    b->setFocusPolicy(Qt::TabFocus);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
  };
  bytewise_ = new QCheckBox(QStringLiteral("Byte by byte"), this);
  bytewise_->setObjectName(QStringLiteral("CompareBytewise"));
  bytewise_->setToolTip(QStringLiteral("Compare byte against byte at the same offsets, for files of a fixed layout"));
  bytewise_->setChecked(options.Bytewise);
  connect(bytewise_, &QCheckBox::toggled, this, &TCompareWindow::SetBytewise);
  bar->addWidget(bytewise_);
  button(QStringLiteral("Previous difference"), "Shift+F7", &TCompareWindow::PreviousDifference);
  button(QStringLiteral("Next difference"), "F7", &TCompareWindow::NextDifference);
  button(QStringLiteral("Copy to the right"), "F8", &TCompareWindow::CopyToRight);
  button(QStringLiteral("Copy to the left"), "Shift+F8", &TCompareWindow::CopyToLeft);
  fill->addLayout(bar);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setChildrenCollapsible(false);
  for (const TSideOf* side : {&a, &b}) {
    auto* column = new QWidget(split);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString::fromStdString(side->FileName), column);
    stack->addWidget(label);
    dhe::TQtControlHost* host = AddSide(*side, prepare);
    host->setParent(column);
    label->setBuddy(host);
    stack->addWidget(host, 1);
    (side == &a ? hostA_ : hostB_) = host;
    host->installEventFilter(this);
    split->addWidget(column);
  }
  fill->addWidget(split, 1);

  stepper_ = new QTimer(this);
  stepper_->setInterval(0);
  connect(stepper_, &QTimer::timeout, this, &TCompareWindow::StepCompare);
  stepper_->start();
  summary_->setText(QString::fromStdString(session_->Summary()));
  // Two views of 16 bytes a row side by side want most of a screen.
  const QRect room = (parent ? parent->screen() : screen())->availableGeometry();
  resize(room.width() * 9 / 10, room.height() * 8 / 10);
  move(room.center() - rect().center());
  LineUpRows();
  if (range) {
    // Both views start at the parts compared, which the rows line up.
    TKHexEditor& a = View(TSide::A);
    a.SetTopLine(a.Layout().RowOf(range->FromA / std::max(1, a.LineSize())));
  }
}

TCompareWindow::~TCompareWindow() {
  // The views go before the compare whose tints they ask for.
  for (TSide side : {TSide::A, TSide::B}) {
    TKHexEditor& view = View(side);
    view.OnChange = nullptr;
    view.OnScroll = nullptr;
    view.OnSelectionChange = nullptr;
  }
  delete hostA_;
  delete hostB_;
}

dhe::TQtControlHost* TCompareWindow::AddSide(const TSideOf& side, const std::function<void(TKHexEditor&)>& prepare) {
  auto view = std::make_unique<TKHexEditor>();
  TKHexEditor& editor = *view;
  editor.SetDocument(side.Document);
  editor.SetReadOnly(side.ReadOnly);
  editor.SetOptions(editor.Options() | dhe::EditOptionBit(dhe::eoUndoAfterSave));
  if (prepare) prepare(editor);
  auto* host = new dhe::TQtControlHost(std::move(view), this);
  host->setAccessibleName(QStringLiteral("Hex view of ") + NameOf(side.FileName) + QStringLiteral(", compared"));
  const TSide which = hostA_ ? TSide::B : TSide::A;
  editor.OnScroll = [this, which](dhe::TKCustomHexEditor&) { Follow(which); };
  // Every view follows every change of its document, whoever made it: the compare goes on.
  editor.OnChange = [this](dhe::TKCustomHexEditor&) {
    if (!stepper_->isActive()) stepper_->start();
  };
  return host;
}

TKHexEditor& TCompareWindow::View(TSide side) const {
  return static_cast<TKHexEditor&>((side == TSide::A ? hostA_ : hostB_)->Control());
}

bool TCompareWindow::Involves(const dhe::TKHexDocument& document) const {
  return &session_->Document(TSide::A) == &document || &session_->Document(TSide::B) == &document;
}

void TCompareWindow::SetReadOnly(const dhe::TKHexDocument& document, bool readOnly) {
  for (TSide side : {TSide::A, TSide::B})
    if (&session_->Document(side) == &document) View(side).SetReadOnly(readOnly);
}

TSide TCompareWindow::ActiveSide() const { return hostB_->hasFocus() ? TSide::B : TSide::A; }

void TCompareWindow::SetBytewise(bool bytewise) {
  if (bytewise_->isChecked() != bytewise) {
    bytewise_->setChecked(bytewise);  // which comes back here through toggled
    return;
  }
  dhe::TKCompareOptions options;
  options.Bytewise = bytewise;
  // The old compare's tints go with it; the new one's come as it finds them.
  session_.reset();
  session_ = std::make_unique<TCompareSession>(documentA_, documentB_, options, range_);
  rowsFor_.reset();
  summary_->setText(QString::fromStdString(session_->Summary()));
  stepper_->start();
}

void TCompareWindow::StepCompare() {
  const std::size_t before = session_->Runs().Count();
  if (!session_->Step(kStepBytes)) stepper_->stop();
  if (session_->Runs().Count() < before) position_->clear();  // compared again: the numbers moved
  summary_->setText(QString::fromStdString(session_->Summary()));
  LineUpRows();
}

void TCompareWindow::LineUpRows() {
  TKHexEditor& a = View(TSide::A);
  TKHexEditor& b = View(TSide::B);
  const TRowsFor wanted{session_->Revision(), a.LineSize(), b.LineSize()};
  if (rowsFor_ && *rowsFor_ == wanted) return;
  rowsFor_ = wanted;
  const dhe::TKCompareRange& range = session_->Range();
  const TCompareRows rows = AlignRows(session_->Runs(), a.LineSize(), b.LineSize(), range.FromA, range.FromB);
  const auto gapsOf = [](const std::vector<TCompareRowGap>& gaps) {
    std::vector<dhe::TKRowGap> out;
    out.reserve(gaps.size());
    for (const TCompareRowGap& g : gaps) out.push_back({g.Line, g.Rows});
    return std::make_shared<const dhe::TKRowGaps>(std::move(out), kGapTint);
  };
  // Each view keeps its first line; then the other takes the row of the view with the keyboard.
  following_ = true;
  a.SetRowGaps(gapsOf(rows.A));
  b.SetRowGaps(gapsOf(rows.B));
  following_ = false;
  Follow(ActiveSide());
}

void TCompareWindow::Follow(TSide leader) {
  if (following_) return;
  following_ = true;
  const TSide other = leader == TSide::A ? TSide::B : TSide::A;
  TKHexEditor& from = View(leader);
  TKHexEditor& to = View(other);
  // The rows are lined up: the same row shows what stands for the same bytes.
  to.SetTopLine(from.TopLine());
  following_ = false;
}

void TCompareWindow::ShowDifference(std::size_t i) {
  const dhe::TKDiffRun r = session_->Runs().At(i);
  position_->setText(QStringLiteral("Difference %1 of %2%3")
                         .arg(QString::fromStdString(GroupThousands(std::int64_t(i) + 1)),
                              QString::fromStdString(GroupThousands(std::int64_t(session_->Runs().Count()))),
                              session_->Done() ? QString() : QStringLiteral(" so far")));
  following_ = true;
  // The side whose part starts on the higher row shows it from there, the other its gap.
  std::int64_t top = std::numeric_limits<std::int64_t>::max();
  for (TSide side : {TSide::A, TSide::B}) {
    TKHexEditor& view = View(side);
    const std::int64_t start = side == TSide::A ? r.OffsetA : r.OffsetB;
    const std::int64_t end = side == TSide::A ? r.EndA() : r.EndB();
    view.SetSelStart({start, 0});
    view.SetSelEnd({end, 0});
    top = std::min(top, view.Layout().RowOf(start / std::max(1, view.LineSize())) - 2);
  }
  for (TSide side : {TSide::A, TSide::B}) View(side).SetTopLine(std::max<std::int64_t>(0, top));
  following_ = false;
}

bool TCompareWindow::eventFilter(QObject* watched, QEvent* event) {
  // The compare's keys come before the view's own, which has no use for them.
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool shift = mods == Qt::ShiftModifier;
  if ((key->key() != Qt::Key_F7 && key->key() != Qt::Key_F8) || (mods != Qt::NoModifier && !shift))
    return QWidget::eventFilter(watched, event);
  if (key->key() == Qt::Key_F7)
    shift ? PreviousDifference() : NextDifference();
  else
    shift ? CopyToLeft() : CopyToRight();
  return true;
}

void TCompareWindow::NextDifference() {
  const TSide side = ActiveSide();
  const TKHexEditor& view = View(side);
  const std::int64_t at = std::min(view.SelStart().Index, view.SelEnd().Index);
  if (const auto i = session_->Next(side, at)) ShowDifference(*i);
}

void TCompareWindow::PreviousDifference() {
  const TSide side = ActiveSide();
  const TKHexEditor& view = View(side);
  const std::int64_t at = std::min(view.SelStart().Index, view.SelEnd().Index);
  if (const auto i = session_->Previous(side, at)) ShowDifference(*i);
}

void TCompareWindow::CopyAcross(TSide from) {
  // The difference the caret of the view with the keyboard is in, or the next one after it.
  const TSide side = ActiveSide();
  const TKHexEditor& view = View(side);
  const std::int64_t at = std::min(view.SelStart().Index, view.SelEnd().Index);
  const auto i = session_->Next(side, at - 1);
  // A read-only side takes no copy, as its views take no typing.
  if (!i || View(from == TSide::A ? TSide::B : TSide::A).ReadOnly() || !session_->CopyAcross(*i, from)) return;
  position_->clear();
}

void TCompareWindow::CopyToRight() { CopyAcross(TSide::A); }
void TCompareWindow::CopyToLeft() { CopyAcross(TSide::B); }

}  // namespace app
