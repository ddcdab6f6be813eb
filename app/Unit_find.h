// The Find dialog: searches the active document for a text or a byte sequence.
#pragma once

#include <QDialog>

namespace app {

class TFindDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TFindDlg(QWidget* parent = nullptr);
};

}  // namespace app
