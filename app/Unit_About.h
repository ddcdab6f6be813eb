// The About window.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace app {

class TAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutDlg(QWidget* parent = nullptr);

  QWidget* Panel1 = nullptr;
  QLabel* Image1 = nullptr;  // the emblem
  QLabel* Label1 = nullptr;  // name and version
  QLabel* Label4 = nullptr;  // web address
  QLabel* Label5 = nullptr;  // ownership
  QLabel* VersionLabel = nullptr;  // the exact version of this build
  QLabel* Label2 = nullptr;  // warranty and redistribution
  QPlainTextEdit* Memo1 = nullptr;  // credits
};

// The program's emblem, drawn at the given size in pixels.
QPixmap ProgramEmblem(int size);

}  // namespace app
