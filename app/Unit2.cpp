#include "app/Unit2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/Program.h"
#include "app/Unit1.h"
#include "app/core/texttoint.h"

namespace app {

namespace {
constexpr int kClientWidth = 264;
constexpr int kClientHeight = 132;

template <typename Widget>
Widget* Place(Widget* w, const char* name, int x, int y, int width = -1, int height = -1) {
  w->setObjectName(QString::fromUtf8(name));
  const QSize hint = w->sizeHint();
  w->setGeometry(x, y, width > 0 ? width : hint.width(), height > 0 ? height : hint.height());
  return w;
}
}  // namespace

TGotoDlg::TGotoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GotoDlg"));
  setWindowTitle(QStringLiteral("Go to"));
  resize(kClientWidth, kClientHeight);
  Label1 = Place(new QLabel(QStringLiteral("Offset"), this), "Label1", 16, 8);
  Edit1 = Place(new QLineEdit(this), "Edit1", 16, 32, 152);
  Button1 = Place(new QPushButton(QStringLiteral("OK"), this), "Button1", 176, 30, 75, 25);
  Button1->setDefault(true);
  RadioButton1 = Place(new QRadioButton(QStringLiteral("Decimal"), this), "RadioButton1", 16, 64);
  RadioButton2 = Place(new QRadioButton(QStringLiteral("Hexadecimal"), this), "RadioButton2", 16, 92);
  RadioButton1->setChecked(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TGotoDlg::Button1Click() {
  if (Edit1->text().isEmpty()) Edit1->setText(QStringLiteral("0"));
  const QByteArray typed = Edit1->text().toUtf8();
  std::string text(typed.constData(), std::size_t(typed.size()));
  if (RadioButton2->isChecked()) text = "$" + text;
  // The whole 64-bit value, so that every byte of a file over 2 GiB can be reached.
  const std::int64_t offset = TextToInt64(text);
  if (TForm1* form = Form1()) form->GoToOffset(offset);
}

}  // namespace app
