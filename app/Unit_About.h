// The About window.
#pragma once

#include <QDialog>

namespace app {

class TAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutDlg(QWidget* parent = nullptr);
};

}  // namespace app
