// The Go to dialog: moves the caret of the active document to an offset.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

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
  // Puts the caret of the active document on the byte and gives it the keyboard.
  std::function<void(std::int64_t offset)> OnGoTo;

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;        // OK
  QRadioButton* RadioButton1 = nullptr;  // Decimal
  QRadioButton* RadioButton2 = nullptr;  // Hexadecimal
};

}  // namespace app
