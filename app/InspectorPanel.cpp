#include "app/InspectorPanel.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/AccessibleNames.h"
#include "editor/document/khexdocument.h"

namespace app {

namespace {

constexpr int kWidth = 250;  // room for a 20-digit integer beside its type name
constexpr int kValueColumn = 1;

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

TInspectorPanel::TInspectorPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("InspectorPanel"));
  setFixedWidth(kWidth);
  setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  auto* title = new QLabel(QStringLiteral("Value inspector"), this);
  title->setObjectName(QStringLiteral("InspectorTitle"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  column->addWidget(title);

  BigEndianBox = new QCheckBox(QStringLiteral("Big-endian"), this);
  BigEndianBox->setObjectName(QStringLiteral("BigEndianBox"));
  column->addWidget(BigEndianBox);
  connect(BigEndianBox, &QCheckBox::toggled, this, [this](bool on) {
    Refresh();
    if (OnByteOrderChanged) OnByteOrderChanged(on);
  });

  Table = new QTableWidget(0, 2, this);
  Table->setObjectName(QStringLiteral("InspectorTable"));
  Table->setHorizontalHeaderLabels({QStringLiteral("Type"), QStringLiteral("Value")});
  Table->verticalHeader()->hide();
  Table->horizontalHeader()->setStretchLastSection(true);
  Table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  Table->setWordWrap(false);
  // One line of text a row, so that every row fits the panel's height at once.
  Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
  Table->setTextElideMode(Qt::ElideMiddle);
  column->addWidget(Table, 1);
  connect(Table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { ItemEdited(item); });

  Message = new QLabel(this);
  Message->setObjectName(QStringLiteral("InspectorMessage"));
  Message->setWordWrap(true);
  Message->setStyleSheet(QStringLiteral("color: #B00020"));
  Message->hide();
  column->addWidget(Message);

  // What assistive technology reads; the message is read by its text.
  setAccessibleName(title->text());
  title->setBuddy(Table);
  NameByCaption(BigEndianBox, "Read the bytes most significant first; clear for least significant first");
  Table->setAccessibleName(QStringLiteral("Values at the caret"));
  Table->setTabKeyNavigation(false);  // the arrows go from cell to cell; Tab goes on to the next control
  Table->setAccessibleDescription(
      QStringLiteral("F2 or typing edits a number row: a decimal value, or 0x and hex digits, then Return writes it"));
  Message->setAccessibleDescription(QStringLiteral("Why the last typed value was not written"));
}

bool TInspectorPanel::BigEndian() const { return BigEndianBox->isChecked(); }

void TInspectorPanel::SetBigEndian(bool value) {
  const QSignalBlocker quiet(BigEndianBox);
  BigEndianBox->setChecked(value);
  Refresh();
}

void TInspectorPanel::ShowAt(const dhe::TKHexDocument* document, std::int64_t offset, bool readOnly) {
  ++refreshes_;
  if (document != document_ || offset != offset_) Message->hide();  // the refusal was about other bytes
  document_ = document;
  offset_ = offset;
  readOnly_ = readOnly;
  Refresh();
}

void TInspectorPanel::Refresh() {
  std::string bytes;
  if (document_ && offset_ >= 0 && offset_ < document_->Size())
    bytes = document_->ReadString(offset_, std::min<std::int64_t>(offset_ + std::int64_t(kInspectorWindow), document_->Size()));
  values_ = document_ ? InspectValues(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), BigEndian())
                      : std::vector<TInspectorValue>{};
  filling_ = true;
  if (Table->rowCount() != int(values_.size())) Table->setRowCount(int(values_.size()));
  for (int row = 0; row < int(values_.size()); ++row) {
    const TInspectorValue& v = values_[std::size_t(row)];
    QTableWidgetItem* name = Table->item(row, 0);
    if (!name) {
      name = new QTableWidgetItem(FromUtf8(v.Name));
      name->setFlags(Qt::ItemIsEnabled);
      Table->setItem(row, 0, name);
    }
    QTableWidgetItem* value = Table->item(row, kValueColumn);
    if (!value) {
      value = new QTableWidgetItem;
      Table->setItem(row, kValueColumn, value);
    }
    const QString text = FromUtf8(v.Text);
    if (value->text() != text) value->setText(text);
    const bool editable = v.Editable && !v.PastEnd && !readOnly_;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
    if (value->flags() != flags) value->setFlags(flags);
    // The whole value, which a narrow panel may cut, and how to type one.
    const QString tip = editable ? text + QStringLiteral("\nDouble-click to type a decimal value, or 0x and hex digits") : text;
    if (value->toolTip() != tip) value->setToolTip(tip);
  }
  filling_ = false;
}

QString TInspectorPanel::ValueText(TInspectorRow row) const {
  for (int i = 0; i < int(values_.size()); ++i)
    if (values_[std::size_t(i)].Row == row) return Table->item(i, kValueColumn)->text();
  return {};
}

void TInspectorPanel::TypeValue(TInspectorRow row, const QString& text) {
  for (int i = 0; i < int(values_.size()); ++i)
    if (values_[std::size_t(i)].Row == row) Table->item(i, kValueColumn)->setText(text);
}

void TInspectorPanel::ItemEdited(QTableWidgetItem* item) {
  if (filling_ || item->column() != kValueColumn) return;
  const int row = item->row();
  if (row < 0 || row >= int(values_.size())) return;
  const TInspectorValue shown = values_[std::size_t(row)];
  const QByteArray typed = item->text().toUtf8();
  const TInspectorEncoding encoding =
      EncodeInspectorValue(shown.Row, std::string(typed.constData(), std::size_t(typed.size())), BigEndian());
  std::string refusal = encoding.Error;
  if (refusal.empty() && (readOnly_ || !shown.Editable || shown.PastEnd))
    refusal = shown.Name + " cannot be written here";
  if (refusal.empty() && !(OnWrite && OnWrite(offset_, encoding.Bytes))) refusal = "The bytes could not be written";
  // The cell shows the bytes as they are now: the new value, or the old one after a refusal.
  Refresh();
  Message->setText(FromUtf8(refusal));
  Message->setVisible(!refusal.empty());
}

}  // namespace app
