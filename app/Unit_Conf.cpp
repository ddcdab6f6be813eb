#include "app/Unit_Conf.h"

namespace app {

namespace {
constexpr int kClientWidth = 264;
constexpr int kClientHeight = 149;
}  // namespace

TConfigDlg::TConfigDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConfigDlg"));
  setWindowTitle(QStringLiteral("Config"));
  setFixedSize(kClientWidth, kClientHeight);
  // The Add and Remove buttons come with the shell integration.
}

}  // namespace app
