#include "app/Unit2.h"

namespace app {

namespace {
constexpr int kClientWidth = 264;
constexpr int kClientHeight = 132;
}  // namespace

TGotoDlg::TGotoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GotoDlg"));
  setWindowTitle(QStringLiteral("Go to"));
  resize(kClientWidth, kClientHeight);
  // The offset field and its OK button come with the go-to feature.
}

}  // namespace app
