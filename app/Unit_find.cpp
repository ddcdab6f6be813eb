#include "app/Unit_find.h"

namespace app {

namespace {
constexpr int kClientWidth = 319;
constexpr int kClientHeight = 195;
}  // namespace

TFindDlg::TFindDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindDlg"));
  setWindowTitle(QStringLiteral("Find"));
  resize(kClientWidth, kClientHeight);
  // The search fields and the OK button come with the search feature.
}

}  // namespace app
