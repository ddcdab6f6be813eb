// The Config dialog: adds or removes the file manager's "open with" entry for the program.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace app {

class TConfigDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TConfigDlg(QWidget* parent = nullptr);

  // Writes the entry for this program's executable and tells the shell; reports nothing.
  void Button1Click();  // Add
  // Removes the entry and tells the shell; reports nothing.
  void Button2Click();  // Remove

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

}  // namespace app
