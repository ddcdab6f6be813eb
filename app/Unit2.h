// The Go to dialog: moves the caret of the active document to an offset.
#pragma once

#include <QDialog>

namespace app {

class TGotoDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TGotoDlg(QWidget* parent = nullptr);
};

}  // namespace app
