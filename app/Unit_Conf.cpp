#include "app/Unit_Conf.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>

#include "app/ModalInteraction.h"
#include "app/core/registry.h"
#include "app/core/shellentry.h"

namespace app {

namespace {
constexpr int kClientWidth = 264;
constexpr int kClientHeight = 149;

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, int left) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(left, 104, 75, 25);
  button->setAutoDefault(false);
  return button;
}
}  // namespace

TConfigDlg::TConfigDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ConfigDlg"));
  setWindowTitle(QStringLiteral("Config"));
  setFixedSize(kClientWidth, kClientHeight);
  // The texts are laid out for a small dialog font; a larger one would cut them off.
  QFont font = this->font();
  font.setPixelSize(11);
  setFont(font);

  Label1 = new QLabel(QStringLiteral("Add option to Explorer's context menu"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(26, 17);
  Label1->adjustSize();

  Label2 = new QLabel(QStringLiteral("You might need to run this program as Administrator for this option to work"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setGeometry(26, 56, 208, 39);

  Button1 = AddButton(this, "Button1", "Add", 26);
  Button2 = AddButton(this, "Button2", "Remove", 159);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TConfigDlg::Button1Click() {
  TFileRegistry registry(UserRegistryFolder());
  TDesktopEntryPublisher shell(registry, UserApplicationsFolder());
  AddShellEntry(registry, shell, FileNameFromQt(QCoreApplication::applicationFilePath()));
}

void TConfigDlg::Button2Click() {
  TFileRegistry registry(UserRegistryFolder());
  TDesktopEntryPublisher shell(registry, UserApplicationsFolder());
  RemoveShellEntry(registry, shell);
}

}  // namespace app
