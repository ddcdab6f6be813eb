// The Config dialog's shell entry and the About window.
#include <QCoreApplication>
#include <QTest>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>

#include "app/Unit_About.h"
#include "app/Unit_Conf.h"
#include "appfixture.h"

namespace apptest {
namespace {

// Points an environment variable elsewhere until the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, QByteArray::fromStdString(value));
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

#ifdef _WIN32
// Explorer's words; writing below HKEY_CLASSES_ROOT may need an administrator.
const char* const kOffer = "Add option to Explorer's context menu";
const char* const kRemark = "You might need to run this program as Administrator for this option to work";
#else
// A freedesktop file manager's words; the entry needs no administrator here.
const char* const kOffer = "Add option to the file manager's \"Open with\" menu";
const char* const kRemark = "";
#endif

TEST_F(AppTest, ConfigDialogLayout) {
  Start();
  const app::TConfigDlg& dialog = *app::ConfigDlg();
  EXPECT_EQ(dialog.windowTitle(), "Config");
  EXPECT_EQ(dialog.size(), QSize(264, 149));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.Label1->text(), kOffer);
  EXPECT_EQ(dialog.Label1->pos(), QPoint(26, 17));
  EXPECT_LE(dialog.Label1->geometry().bottom(), 56) << "a wrapped offer stays above the report";
  EXPECT_EQ(dialog.Label2->text(), kRemark);
  EXPECT_EQ(dialog.Label2->geometry(), QRect(26, 56, 208, 39));
  EXPECT_TRUE(dialog.Label2->wordWrap());
  EXPECT_EQ(dialog.Button1->text(), "Add");
  EXPECT_EQ(dialog.Button1->geometry(), QRect(26, 104, 75, 25));
  EXPECT_EQ(dialog.Button2->text(), "Remove");
  EXPECT_EQ(dialog.Button2->geometry(), QRect(159, 104, 75, 25));
}

#ifndef _WIN32
// The freedesktop entry and the file-backed registry; the Windows forms are in
// configshell_win32_test.cpp.
TEST_F(AppTest, AddAndRemoveTheShellEntry) {
  ScopedVariable config("XDG_CONFIG_HOME", Path("config"));
  ScopedVariable data("XDG_DATA_HOME", Path("data"));
  Start();
  app::TConfigDlg& dialog = *app::ConfigDlg();
  dialog.show();
  const std::string command = Path("config/dorvane-hex-editor/registry/HKEY_CLASSES_ROOT/*/shell/DorvaneHexEditor/Command/.values/@");
  const std::string entry = Path("data/applications/dorvane-hex-editor-open-with.desktop");
  const std::string program = app::FileNameFromQt(QCoreApplication::applicationFilePath());

  const auto reportHead = [&] { return dialog.Label2->text().section(QLatin1Char('\n'), 0, 0).toStdString(); };

  for (int i = 0; i < 2; ++i) QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  EXPECT_EQ(ReadFile(command), "\"" + program + "\" \"%1\"");
  const std::optional<std::string> text = ReadFile(entry);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\nName=Dorvane Hex Editor\n"), std::string::npos) << *text;
  EXPECT_NE(text->find("\nExec=\"" + program + "\" %f\n"), std::string::npos) << *text;
  EXPECT_TRUE(dialog.isVisible()) << "the buttons do not close the dialog";
  // The dialog tells what it did, naming the entry's file.
  EXPECT_EQ(reportHead(), "Added to the \"Open with\" menu:");
  EXPECT_EQ(dialog.Label2->toolTip().toStdString(), entry);
  EXPECT_TRUE(dialog.Label2->text().endsWith(".desktop")) << dialog.Label2->text().toStdString();

  QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  EXPECT_FALSE(ReadFile(command));
  EXPECT_FALSE(ReadFile(entry));
  EXPECT_EQ(reportHead(), "Removed from the \"Open with\" menu:");
  EXPECT_EQ(dialog.Label2->toolTip().toStdString(), entry);
  QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  EXPECT_EQ(dialog.Label2->text(), "There was no \"Open with\" entry to remove.");
  EXPECT_EQ(dialog.Label2->toolTip(), "");
  EXPECT_TRUE(modal.Errors.empty());
  EXPECT_TRUE(modal.Questions.empty());
}

TEST_F(AppTest, TheShellEntryReportsWhatItCouldNotDo) {
  ScopedVariable config("XDG_CONFIG_HOME", Path("config"));
  ScopedVariable data("XDG_DATA_HOME", Path("data"));
  Start();
  app::TConfigDlg& dialog = *app::ConfigDlg();
  dialog.show();
  const std::string entry = Path("data/applications/dorvane-hex-editor-open-with.desktop");

  // A folder in the entry file's place can be neither written nor removed.
  std::filesystem::create_directories(entry + "/inside");
  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  EXPECT_TRUE(dialog.Label2->text().startsWith("Could not write the \"Open with\" entry:\n"))
      << dialog.Label2->text().toStdString();
  QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  EXPECT_TRUE(dialog.Label2->text().startsWith("Could not remove the \"Open with\" entry:\n"))
      << dialog.Label2->text().toStdString();
  EXPECT_EQ(dialog.Label2->toolTip().toStdString(), entry);
  EXPECT_TRUE(modal.Errors.empty());
}
#endif

TEST_F(AppTest, AboutWindowLayout) {
  Start();
  const app::TAboutDlg& about = *app::AboutDlg();
  EXPECT_EQ(about.windowTitle(), "About");
  EXPECT_EQ(about.size(), QSize(544, 432));
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(about.Panel1->geometry(), QRect(0, 0, 178, 432));
  EXPECT_EQ(about.Panel1->palette().color(QPalette::Window), QColor(202, 183, 199));
  EXPECT_EQ(about.Image1->parentWidget(), about.Panel1);
  EXPECT_EQ(about.Image1->geometry(), QRect(24, 40, 128, 128));
  EXPECT_TRUE(about.Image1->hasScaledContents());
  EXPECT_FALSE(about.Image1->pixmap().isNull());
  EXPECT_EQ(about.Label1->text(), "Dorvane Hex Editor 1.0");
  EXPECT_EQ(about.Label1->geometry(), QRect(176, 16, 368, 35));
  EXPECT_EQ(about.Label1->font().pixelSize(), 21);
  EXPECT_TRUE(about.Label1->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(about.Label4->geometry(), QRect(200, 56, 320, 25));
  EXPECT_EQ(about.Label4->font().pixelSize(), 19);
  EXPECT_EQ(about.Label5->pos(), QPoint(232, 96));
  EXPECT_EQ(about.VersionLabel->text(), QStringLiteral("Version " DHE_VERSION));
  EXPECT_LE(about.VersionLabel->geometry().bottom(), about.Label2->geometry().top()) << "above the warranty text";
  EXPECT_EQ(about.Label2->geometry(), QRect(200, 152, 322, 192));
  EXPECT_TRUE(about.Label2->wordWrap());
  EXPECT_TRUE(about.Label2->text().endsWith("\n\nYou may redistribute this software.\n\nThird party:"));
  EXPECT_EQ(about.Memo1->geometry(), QRect(200, 344, 326, 66));
  EXPECT_TRUE(about.Memo1->isReadOnly());
  EXPECT_EQ(about.Memo1->document()->blockCount(), 4);
  EXPECT_TRUE(about.Memo1->toPlainText().contains("Qt")) << "the toolkit we use is credited";
}

}  // namespace
}  // namespace apptest
