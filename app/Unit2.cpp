#include "app/Unit2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/AccessibleNames.h"
#include "app/PlaceWidget.h"
#include "app/core/offsettext.h"

namespace app {

namespace {
constexpr int kClientWidth = 264;
constexpr int kClientHeight = 132;
}  // namespace

TGotoDlg::TGotoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GotoDlg"));
  setWindowTitle(QStringLiteral("Go to"));
  resize(kClientWidth, kClientHeight);
  Label1 = PlaceWidget(new QLabel(QStringLiteral("Offset"), this), "Label1", 16, 8);
  Edit1 = PlaceWidget(new QLineEdit(this), "Edit1", 16, 32, 152);
  Button1 = PlaceWidget(new QPushButton(QStringLiteral("OK"), this), "Button1", 176, 30, 75, 25);
  Button1->setDefault(true);
  RadioButton1 = PlaceWidget(new QRadioButton(QStringLiteral("Decimal"), this), "RadioButton1", 16, 64);
  RadioButton2 = PlaceWidget(new QRadioButton(QStringLiteral("Hexadecimal"), this), "RadioButton2", 16, 92);
  RadioButton1->setChecked(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  // What assistive technology reads; the names are the captions the eye reads.
  Label1->setBuddy(Edit1);
  Edit1->setAccessibleName(QStringLiteral("Offset"));
  Edit1->setAccessibleDescription(QStringLiteral("The byte to go to, counted from 0"));
  NameByCaption(RadioButton1, "Read the offset as a decimal number");
  NameByCaption(RadioButton2, "Read the offset as hexadecimal digits");
  NameByCaption(Button1, "Go to the offset");
  // The offset and how to read it, then OK (which Return also presses).
  setTabOrder(Edit1, RadioButton1);
  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, Button1);
}

void TGotoDlg::Button1Click() {
  if (Edit1->text().isEmpty()) Edit1->setText(QStringLiteral("0"));
  const QByteArray typed = Edit1->text().toUtf8();
  const std::string text(typed.constData(), std::size_t(typed.size()));
  // The whole 64-bit value, so that every byte of a file over 2 GiB can be reached.
  const std::int64_t offset = ReadOffset(text, RadioButton2->isChecked());
  if (OnGoTo) OnGoTo(offset);
}

}  // namespace app
