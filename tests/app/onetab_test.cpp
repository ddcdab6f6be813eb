// A file has one tab, by whichever name it comes again: relative or absolute, with "." or "..",
// through a symbolic link to it or to its folder, by a second hard link, from the recent files,
// dropped, or from the last session. A second tab would keep the file's old bytes and save over
// the first one's changes.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/core/fileidentity.h"
#include "appfixture.h"
#include "platform/system/kfilepath.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Makes a folder the current one until the end of the scope, for names relative to it.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;
  ~ScopedCurrentFolder() {
    std::error_code error;
    fs::current_path(old_, error);
  }

 private:
  fs::path old_;
};

// How a file comes again while its tab is open.
enum class TWay : std::uint8_t { CommandLine, OpenDialog, RecentFiles, Drop };

class OneTabTest : public AppTest {
 protected:
  // Where the keyboard is: the active tab's view, or the window.
  QWidget* KeyTarget() const { return Form().focusWidget() ? Form().focusWidget() : &Form(); }

  void OpenAgain(TWay way, const std::string& name) {
    switch (way) {
      case TWay::CommandLine: Act([&] { Form().FormCreate({name}); }); break;
      case TWay::OpenDialog:
        modal.OpenAnswers.push_back({name});
        QTest::keyClick(KeyTarget(), Qt::Key_O, Qt::ControlModifier);
        break;
      case TWay::RecentFiles: {
        QTest::keyClick(KeyTarget(), Qt::Key_E, Qt::ControlModifier);
        auto* newest = Form().OpenMenu->findChild<QAction*>(QStringLiteral("RecentFile1"));
        ASSERT_NE(newest, nullptr);
        Act([&] { newest->trigger(); });
        Form().OpenMenu->hide();
        break;
      }
      case TWay::Drop: {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(name))});
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Form(), &enter);
        QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        Act([&] { QCoreApplication::sendEvent(&Form(), &drop); });
        break;
      }
    }
  }

  // A byte typed in at the start of the active tab, then "Save" from the tab menu.
  void ChangeAndSave(const std::string& text) {
    app::TKHexEditor& editor = *Form().Tabs().ActiveEditor();
    editor.SetSelStart({0, 0});
    editor.SetSelEnd({0, 0});
    std::string typed = text;
    ASSERT_TRUE(editor.ExecuteCommand(dhe::ecInsertString, &typed));
    Act([&] { Form().MenuItem9->trigger(); });
  }
};

TEST_F(OneTabTest, AFileOpensOnceByAnyNameAndNoSaveUndoesAnother) {
  const std::string original = "0123456789";
  const struct {
    const char* what;
    std::string first;  // on the command line, in the case's folder
    TWay way;
    std::string second;  // how it comes again ("@" before a name: made absolute)
    bool oneFile;
    bool needsLinks;
  } cases[] = {
      {"a relative name, then the absolute one on the command line", "f.bin", TWay::CommandLine, "@f.bin", true, false},
      {"./, then the bare name from the Open dialog", "./f.bin", TWay::OpenDialog, "f.bin", true, false},
      {"a name with .., then the absolute one from the Open dialog", "sub/../f.bin", TWay::OpenDialog, "@f.bin", true, false},
      {"a symbolic link, then the file on the command line", "link.bin", TWay::CommandLine, "f.bin", true, true},
      {"the file, then dropped through a link to its folder", "f.bin", TWay::Drop, "@folderlink/f.bin", true, true},
      {"a second hard link, then the file from the Open dialog", "hard.bin", TWay::OpenDialog, "f.bin", true, false},
      {"a relative name, then the newest of the recent files", "f.bin", TWay::RecentFiles, "", true, false},
      {"the file, then dropped by the same name", "@f.bin", TWay::Drop, "@f.bin", true, false},
      {"two files of one name in two folders are two", "f.bin", TWay::OpenDialog, "other/f.bin", false, false},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = Path("case" + std::to_string(++number));
    fs::create_directories(folder + "/sub");
    fs::create_directories(folder + "/other");
    const ScopedCurrentFolder current(folder);
    WriteFile("f.bin", original);
    WriteFile("other/f.bin", original);
    fs::create_hard_link("f.bin", "hard.bin");
    std::error_code error;
    fs::create_symlink("f.bin", "link.bin", error);
    if (!error) fs::create_directory_symlink(folder, "folderlink", error);
    if (c.needsLinks && error) {
      std::cout << "[  SKIPPED ] " << c.what << ": no symbolic links here\n";
      continue;
    }
    const auto named = [&](const std::string& name) { return name.starts_with("@") ? folder + "/" + name.substr(1) : name; };
    const std::string first = named(c.first), second = named(c.second);
    const std::size_t tabs = c.oneFile ? 1 : 2;

    // Both names on one command line.
    if (!second.empty()) {
      Start({first, second});
      EXPECT_EQ(std::size_t(Form().PC->count()), tabs) << "on one command line";
      Stop();
    }

    // The file again by the other way, then a change saved there and one in the first tab: the
    // first change stays, and no question is asked of what this window wrote itself.
    StartShown({first});
    OpenAgain(c.way, second);
    ASSERT_EQ(std::size_t(Form().PC->count()), tabs);
    EXPECT_EQ(Form().PC->currentIndex(), int(tabs) - 1);
    ChangeAndSave("*");
    Form().PC->setCurrentIndex(0);
    ChangeAndSave("+");
    if (c.oneFile) {
      EXPECT_EQ(ReadFile(first), "+*" + original);
    } else {
      EXPECT_EQ(ReadFile("f.bin"), "+" + original);
      EXPECT_EQ(ReadFile("other/f.bin"), "*" + original);
    }
    EXPECT_TRUE(modal.Questions.empty()) << modal.Questions.front().Title;
    EXPECT_TRUE(modal.Errors.empty()) << modal.Errors.front();
    // The recent files list the file once, by the name it is kept under.
    const std::vector<std::string>& recent = Form().Session().Settings().RecentFiles;
    EXPECT_EQ(recent.front(), app::CanonicalFileName(c.oneFile ? first : second));
    EXPECT_EQ(std::count_if(recent.begin(), recent.end(), [&](const std::string& name) { return app::SameFile(name, first); }), 1);
    Stop();
    modal.Questions.clear();
    modal.Errors.clear();
  }
}

// A session kept by an earlier version may name one file twice: it comes back as one tab, and
// is kept once, by the name the file is kept under.
TEST_F(OneTabTest, TheLastSessionOpensAFileOnceByAnyOfItsNames) {
  const std::string file = MakeFile("f.bin", "abc");
  fs::create_hard_link(file, Path("hard.bin"));
  fs::create_directories(Path("settings"));
  WriteFile(SettingsFile(), "[Session]\nReopen=1\nTab1=" + file + "\nTab2=" + Path("sub/../f.bin") + "\nTab3=" +
                                Path("hard.bin") + "\nTab4=" + MakeFile("g.bin", "g") + "\n");
  fs::create_directories(Path("sub"));
  Start();
  ASSERT_EQ(Form().PC->count(), 2);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{file, Path("g.bin")}));
  EXPECT_TRUE(modal.Errors.empty());
  ASSERT_TRUE(Form().close());
  Stop();
  const app::TUserSettings kept = app::LoadUserSettings(SettingsFile());
  ASSERT_EQ(kept.LastSession.size(), 2u);
  EXPECT_EQ(kept.LastSession[0].FileName, app::CanonicalFileName(file));
}

}  // namespace
}  // namespace apptest
