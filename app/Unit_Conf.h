// The Config dialog: adds or removes the file manager's "open with" entry for the program.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace app {

class TConfigDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TConfigDlg(QWidget* parent = nullptr);

  // Writes the entry for this program's executable, tells the shell, and reports in Label2.
  void Button1Click();  // Add
  // Removes the entry, tells the shell, and reports in Label2.
  void Button2Click();  // Remove

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;  // the remark, then what the last button did
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 private:
  // Shows the report's first line, then the file it is about, shortened in the middle to fit;
  // the whole name is the tooltip.
  void Report(const std::string& text, const std::string& fileName);
};

}  // namespace app
