#include "app/Unit_find.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/AccessibleNames.h"
#include "app/PlaceWidget.h"
#include "app/core/findrequest.h"

namespace app {

namespace {
constexpr int kClientWidth = 319;
constexpr int kClientHeight = 195;
}  // namespace

TFindDlg::TFindDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindDlg"));
  setWindowTitle(QStringLiteral("Find"));
  resize(kClientWidth, kClientHeight);
  // Controls keep their places whatever the window's size: no layout.
  Label1 = PlaceWidget(new QLabel(QStringLiteral("Find"), this), "Label1", 16, 16);
  Edit1 = PlaceWidget(new QLineEdit(this), "Edit1", 16, 40, 288);
  RadioButton1 = PlaceWidget(new QRadioButton(QStringLiteral("Text"), this), "RadioButton1", 20, 74);
  RadioButton2 = PlaceWidget(new QRadioButton(QStringLiteral("Hex"), this), "RadioButton2", 136, 74);
  RadioButton1->setChecked(true);
  CheckBox1 = PlaceWidget(new QCheckBox(QStringLiteral("Case sensitive"), this), "CheckBox1", 20, 104);
  CheckBox2 = PlaceWidget(new QCheckBox(QStringLiteral("From beginning"), this), "CheckBox2", 20, 136);
  Button1 = PlaceWidget(new QPushButton(QStringLiteral("OK"), this), "Button1", 229, 152, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // Beyond the dialog's own controls, in the room they leave.
  CheckBox3 = PlaceWidget(new QCheckBox(QStringLiteral("Regular expression"), this), "CheckBox3", 150, 104);
  Button2 = PlaceWidget(new QPushButton(QStringLiteral("Find all"), this), "Button2", 148, 152, 75, 25);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  // What assistive technology reads; the names are the captions the eye reads.
  Label1->setBuddy(Edit1);
  Edit1->setAccessibleName(QStringLiteral("Find"));
  Edit1->setAccessibleDescription(QStringLiteral("The text to find, or hexadecimal digits when Hex is chosen"));
  NameByCaption(RadioButton1, "Find the characters as typed");
  NameByCaption(RadioButton2, "Find the bytes the digits stand for; ?? is any byte");
  NameByCaption(CheckBox1, "Letter case must match");
  NameByCaption(CheckBox3, "Read the text as a regular expression over the bytes");
  NameByCaption(CheckBox2, "Search from the first byte instead of from the caret");
  NameByCaption(Button2, "List every match under the tabs");
  NameByCaption(Button1, "Find the next match; F3 finds it again from the main window");
  // Top to bottom, left to right, as the controls are placed.
  setTabOrder(Edit1, RadioButton1);
  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, CheckBox1);
  setTabOrder(CheckBox1, CheckBox3);
  setTabOrder(CheckBox3, CheckBox2);
  setTabOrder(CheckBox2, Button2);
  setTabOrder(Button2, Button1);
}

TFindRequest TFindDlg::Request() const {
  TFindRequest request;
  const QByteArray text = Edit1->text().toUtf8();
  request.Text.assign(text.constData(), std::size_t(text.size()));  // as typed, not trimmed
  request.HexDigits = RadioButton2->isChecked();
  request.CaseSensitive = CheckBox1->isChecked();
  request.Regex = CheckBox3->isChecked();
  return request;
}

void TFindDlg::Button2Click() {
  if (Edit1->text().isEmpty()) return;
  if (OnFindAll) OnFindAll(Request());
}

void TFindDlg::Button1Click() {
  if (Edit1->text().isEmpty()) return;
  // "From beginning" is no option of the search: the caret goes to the start first.
  if (OnFind) OnFind(Request(), CheckBox2->isChecked());
}

}  // namespace app
