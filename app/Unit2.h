// The Go to dialog: moves the caret of the active document to an offset.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {

class TGotoDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TGotoDlg(QWidget* parent = nullptr);

  // Reads the offset, decimal or hexadecimal (with or without a "$" or "0x"), goes there and
  // gives the keyboard back to the document; a bad number raises its message.
  void Button1Click();

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;        // OK
  QRadioButton* RadioButton1 = nullptr;  // Decimal
  QRadioButton* RadioButton2 = nullptr;  // Hexadecimal
};

}  // namespace app
