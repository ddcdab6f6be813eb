// The Config dialog: adds or removes the file manager's "open with" entry for the program.
#pragma once

#include <QDialog>

namespace app {

class TConfigDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TConfigDlg(QWidget* parent = nullptr);
};

}  // namespace app
