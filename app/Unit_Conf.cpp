/*
 * Runs one action per button and shows its result inside the dialog. Both click handlers get a
 * TConfigOutcome and hand its text and file name to Report, which overwrites the remark in Label2.
 * The dialog keeps no other record of an outcome, so a new one replaces the last.
 */
#include "app/Unit_Conf.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>

#include "app/AccessibleNames.h"
#include "app/ConfigActions.h"
#include "app/ConfigTexts.h"
#include "app/ModalInteraction.h"

namespace app {

namespace {
constexpr int kClientWidth = 264;
constexpr int kClientHeight = 149;
constexpr int kTextWidth = 208;

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, int left) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(left, 104, 75, 25);
  // In a dialog, push buttons are auto-default unless told otherwise, and Return could then add or
  // remove the entry unasked.
  button->setAutoDefault(false);
  return button;
}
}  // namespace

TConfigDlg::TConfigDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConfigDlg"));
  setWindowTitle(QStringLiteral("Config"));
  setFixedSize(kClientWidth, kClientHeight);
  // The texts are laid out for a small dialog font; a larger one would cut them off.
  QFont font = this->font();
  // Set before the labels exist, because they inherit it and Label1 is measured with it below.
  font.setPixelSize(11);
  setFont(font);

  Label1 = new QLabel(QString::fromStdString(ConfigOfferText()), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(26, 17);
  // Measures the text on one line first: 200 pixels stays as it is, while 230 exceeds 208 and
  // wraps in a box 39 high.
  Label1->adjustSize();
  if (Label1->width() > kTextWidth) {
    // Too long for one line: it wraps above the remark's place.
    Label1->setWordWrap(true);
    Label1->setGeometry(26, 17, kTextWidth, 56 - 17);
  }

  Label2 = new QLabel(QString::fromStdString(ConfigRemarkText()), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Report puts file names here, and characters such as '<' must not be taken for markup.
  Label2->setTextFormat(Qt::PlainText);
  // Ends at y = 95, above the buttons at 104; its right edge, 234, is also that of Button2.
  Label2->setGeometry(26, 56, kTextWidth, 39);

  Button1 = AddButton(this, "Button1", "Add", 26);
  Button2 = AddButton(this, "Button2", "Remove", 159);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  // What assistive technology reads. The labels are read by their text, which the report changes.
  Label2->setAccessibleDescription(QStringLiteral("What the last button did"));
  Button1->setAccessibleName(Button1->text());
  Button1->setAccessibleDescription(Label1->text());
  NameByCaption(Button2, "Remove the entry that Add made");
  setTabOrder(Button1, Button2);
}

void TConfigDlg::Button1Click() {
  // Passes the path of the running executable, so the entry follows the copy of the program that
  // is open now.
  const TConfigOutcome outcome = AddOpenWithEntry(FileNameFromQt(QCoreApplication::applicationFilePath()));
  Report(outcome.Report, outcome.Where);
}

void TConfigDlg::Button2Click() {
  const TConfigOutcome outcome = RemoveOpenWithEntry();
  Report(outcome.Report, outcome.Where);
}

// With an empty fileName the label shows the text alone, and the empty tooltip clears the one left
// by an earlier report.
void TConfigDlg::Report(const std::string& text, const std::string& fileName) {
  const QString file = FileNameToQt(fileName);
  QString report = QString::fromStdString(text);
  if (!file.isEmpty())
    report += QLatin1Char('\n') + Label2->fontMetrics().elidedText(file, Qt::ElideMiddle, Label2->width());
  Label2->setText(report);
  Label2->setToolTip(file);
}

}  // namespace app
