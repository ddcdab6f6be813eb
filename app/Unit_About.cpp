#include "app/Unit_About.h"

namespace app {

namespace {
constexpr int kClientWidth = 544;
constexpr int kClientHeight = 432;
}  // namespace

TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutDlg"));
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(kClientWidth, kClientHeight);
  // The emblem, the texts and the credits come with the about window's content.
}

}  // namespace app
