// The Find dialog: searches the active document for a text or a byte sequence.
#pragma once

#include <QDialog>

#include <functional>

#include "app/core/findrequest.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {

class TFindDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TFindDlg(QWidget* parent = nullptr);

  // Searches the active document from the end of its selection; a miss leaves a notice in the
  // main window's status bar, a match gives the keyboard back to the document.
  void Button1Click();
  // Lists every match of the request in the active document (Find all).
  void Button2Click();
  // What the fields ask for.
  TFindRequest Request() const;
  // What the buttons run: a search from the caret (or from the first byte), and Find all.
  std::function<void(const TFindRequest& request, bool fromBeginning)> OnFind;
  std::function<void(const TFindRequest& request)> OnFindAll;

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // Text
  QRadioButton* RadioButton2 = nullptr;  // Hex
  QCheckBox* CheckBox1 = nullptr;        // Case sensitive
  QCheckBox* CheckBox2 = nullptr;        // From beginning
  QPushButton* Button1 = nullptr;        // OK
  QCheckBox* CheckBox3 = nullptr;        // Regular expression
  QPushButton* Button2 = nullptr;        // Find all
};

}  // namespace app
