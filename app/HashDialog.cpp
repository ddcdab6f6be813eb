#include "app/HashDialog.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "app/ProgressGate.h"

namespace app {

namespace {

// The widest value shown whole: SHA-256's 64 digits. SHA-512's scroll in their field.
constexpr int kDigitsShown = 64;

}  // namespace

THashDlg::THashDlg(const std::string& rangeText, const std::vector<THashValue>& values, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("HashDlg"));
  setWindowTitle(QStringLiteral("Hashes"));
  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  RangeLabel = new QLabel(QString::fromStdString(rangeText), this);
  RangeLabel->setObjectName(QStringLiteral("RangeLabel"));
  RangeLabel->setTextFormat(Qt::PlainText);
  grid->addWidget(RangeLabel, 0, 0, 1, 3);

  const QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const int valueWidth = QFontMetrics(digits).horizontalAdvance(QString(kDigitsShown, QLatin1Char('0'))) + 16;
  Rows.reserve(values.size());
  for (const THashValue& v : values) {
    const int row = int(Rows.size()) + 1;
    TRow r;
    r.Name = new QLabel(QString::fromStdString(v.Name), this);
    r.Value = new QLineEdit(QString::fromStdString(v.Value), this);
    r.Value->setReadOnly(true);
    r.Value->setFont(digits);
    r.Value->setMinimumWidth(valueWidth);
    r.Value->setCursorPosition(0);
    r.Name->setBuddy(r.Value);
    r.Value->setAccessibleName(r.Name->text());
    r.Copy = new QPushButton(QStringLiteral("Copy"), this);
    r.Copy->setAutoDefault(false);
    // Each "Copy" says which value it copies.
    r.Copy->setAccessibleName(QStringLiteral("Copy ") + r.Name->text());
    r.Copy->setAccessibleDescription(QStringLiteral("Copy the value to the clipboard"));
    const QString value = r.Value->text();
    connect(r.Copy, &QPushButton::clicked, this, [value] { QGuiApplication::clipboard()->setText(value); });
    grid->addWidget(r.Name, row, 0);
    grid->addWidget(r.Value, row, 1);
    grid->addWidget(r.Copy, row, 2);
    Rows.push_back(r);
  }

  CloseButton = new QPushButton(QStringLiteral("Close"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  CloseButton->setDefault(true);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
  grid->addWidget(CloseButton, int(Rows.size()) + 1, 2);
  CloseButton->setAccessibleName(CloseButton->text());

  // Each value, then its Copy, row by row; Close last.
  QWidget* previous = nullptr;
  for (const TRow& r : Rows) {
    if (previous) setTabOrder(previous, r.Value);
    setTabOrder(r.Value, r.Copy);
    previous = r.Copy;
  }
  if (previous) setTabOrder(previous, CloseButton);
}

THashDlg* ShowHashes(QWidget* parent, dhe::TKHexDocument& document, std::int64_t offset, std::int64_t length,
                     THashScope scope) {
  std::optional<std::vector<THashValue>> values;
  {
    TProgressGate progress(document, parent, "Hashing...");
    values = HashRange(document, offset, length,
                       [&progress](std::int64_t done, std::int64_t total) { return progress.Tell(done, total); });
  }
  if (!values) return nullptr;
  // The parent owns the window; closing it deletes it.
  auto* dialog = new THashDlg(HashedRangeText(scope, offset, length), *values, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace app
