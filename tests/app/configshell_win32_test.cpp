// The Config dialog on Windows: the Explorer entry in the registry itself.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>

#include "app/Unit_Conf.h"
#include "app/core/registry_win32.h"
#include "app/core/shellentry.h"
#include "appfixture.h"

namespace apptest {
namespace {

std::optional<std::string> EntryCommand() {
  const app::TWin32Registry registry;
  return registry.ReadString(app::kShellCommandKey, "");
}

TEST_F(AppTest, AddAndRemoveTheExplorerEntry) {
  Start();
  app::TConfigDlg& dialog = *app::ConfigDlg();
  dialog.show();
  const std::string program = app::FileNameFromQt(QCoreApplication::applicationFilePath());
  const auto reportHead = [&] { return dialog.Label2->text().section(QLatin1Char('\n'), 0, 0).toStdString(); };
  const auto key = [&] { return dialog.Label2->toolTip().toStdString(); };
  const std::string machine = std::string("HKEY_CLASSES_ROOT\\") + app::kShellEntryKey;
  const std::string user = std::string("HKEY_CURRENT_USER\\Software\\Classes\\") + app::kShellEntryKey;

  for (int i = 0; i < 2; ++i) QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  EXPECT_EQ(EntryCommand(), "\"" + program + "\" \"%1\"");
  EXPECT_TRUE(dialog.isVisible()) << "the buttons do not close the dialog";
  // The dialog tells what it did, naming the key: the machine's classes, or the user's where the
  // machine's refused.
  EXPECT_EQ(reportHead(), "Added to Explorer's context menu:");
  EXPECT_TRUE(key() == machine || key() == user) << key();

  QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  EXPECT_FALSE(EntryCommand());
  EXPECT_EQ(reportHead(), "Removed from Explorer's context menu:");
  EXPECT_EQ(key(), machine);
  QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  EXPECT_EQ(dialog.Label2->text(), "There was no context menu entry to remove.");
  EXPECT_EQ(key(), "");
  EXPECT_TRUE(modal.Errors.empty());
  EXPECT_TRUE(modal.Questions.empty());
}

}  // namespace
}  // namespace apptest
