// Documents: opening, closing tabs, the save question on exit, "Save as".
#include <sys/stat.h>
#include <unistd.h>

#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/core/savewithbackup.h"
#include "app/Unit2.h"
#include "app/Unit_Conf.h"
#include "app/Unit_find.h"
#include "appfixture.h"
#include "systemreasons.h"

namespace apptest {
namespace {

using app::TModalAnswer;
using ::testing::ElementsAre;

// Builds the full text expected in modal.Errors. The tests compare it whole, so a change to the
// wording, the quotes or the colon in the program's message has to be made here too. With name "x"
// and reason "r" it gives: Unable to open file "x": r.
std::string OpenError(const std::string& name, const std::string& reason) {
  return "Unable to open file \"" + name + "\": " + reason;
}

// ---- Opening ----

TEST_F(AppTest, OpenLoadsEachFileInOrderAndActivatesTheLast) {
  // The length 4 is passed because b's literal starts with a NUL byte; built from the bare literal
  // the string would end there and the file would be empty. The empty c.bin covers a document of
  // size 0.
  const std::string a = MakeFile("a.bin", "first"), b = MakeFile("b.bin", std::string("\0\1\2\xff", 4)),
                    c = MakeFile("c.bin", "");
  // Starts with no arguments, so the tabs checked below can come only from the scripted dialog
  // answer.
  Start();
  modal.OpenAnswers.push_back({a, b, c});
  Act([&] { Form().SpeedButton1->click(); });

  EXPECT_TRUE(modal.Errors.empty());
  EXPECT_EQ(FileNames(), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(Form().PC->tabText(0), "a.bin");
  EXPECT_EQ(Form().PC->currentIndex(), 2);
  // Compares addresses: the active editor has to be the very object on the third tab, not one with
  // equal contents.
  EXPECT_EQ(Form().Tabs().ActiveEditor(), &Editor(2));
  EXPECT_EQ(Bytes(Editor(0)), "first");
  EXPECT_EQ(Bytes(Editor(1)), std::string("\0\1\2\xff", 4));
  EXPECT_EQ(Editor(2).DataSize(), 0);
  EXPECT_FALSE(Editor(0).CommandEnabled(dhe::ecUndo)) << "a loaded document is unchanged";
}

TEST_F(AppTest, OpeningTheSameNameAgainActivatesItsTabWithoutReloading) {
  const std::string a = MakeFile("a.bin", "old"), b = MakeFile("b.bin", "b");
  // The repeated third argument adds no third tab but makes a current again, which is why the
  // index below is 0 and not 1.
  Start({a, b, a});
  ASSERT_EQ(FileNames(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(Form().PC->currentIndex(), 0);
  // Leaves a's tab, so that the return to index 0 below can only be the work of the drop.
  Form().PC->setCurrentIndex(1);

  // Disk and document now differ, so a reload would show up as the new text in the editor.
  MakeFile("a.bin", "new contents on disk");
  Act([&] { Form().FormDropFiles({a}); });
  EXPECT_EQ(Form().PC->count(), 2);
  EXPECT_EQ(Form().PC->currentIndex(), 0);
  EXPECT_EQ(Bytes(Editor(0)), "old");

  // Another spelling of the same file is the same document (onetab_test.cpp has every kind).
  Form().PC->setCurrentIndex(1);
  // A different string that leads to the same file through a "." step. The list of names
  // afterwards still holds a, so the tab keeps the spelling it was first opened with.
  const std::string other = Path(".") + "/a.bin";
  Act([&] { Form().OpenFile(other); });
  EXPECT_EQ(FileNames(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(Form().PC->currentIndex(), 0);
  EXPECT_EQ(Bytes(Editor(0)), "old");
}

// Slash, backslash and colon all count as separators and the last of them wins, whichever kind it
// is: "a/b\c:d.bin" is cut at the colon and "a:b/c\d.bin" at the backslash, both giving "d.bin". A
// name that ends in a separator gives an empty caption.
TEST(TabCaption, IsTheNameAfterTheLastFolderSeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {"data.bin", "data.bin"},       {"/home/u/data.bin", "data.bin"}, {"C:\\dir\\data.bin", "data.bin"},
      {"C:data.bin", "data.bin"},     {"a/b\\c:d.bin", "d.bin"},        {"a:b/c\\d.bin", "d.bin"},
      {"folder/", ""},                {"", ""},
  };
  for (const auto& [name, caption] : cases) EXPECT_EQ(app::TabCaption(name), caption) << name;
}

enum class Failure { Missing, Folder, Unreadable };

// Runs the same test body once for each kind of failure. BadFile sets up the failing name in the
// test's folder and returns it with the expected reason; SetUp skips the unreadable kind where
// that state cannot be produced.
class FailedOpenTest : public AppTest, public ::testing::WithParamInterface<Failure> {
 protected:
  // A name that cannot be loaded, and the reason the system gives.
  std::pair<std::string, std::string> BadFile() {
    switch (GetParam()) {
      // Nothing is created here: the absence of the file is the failure.
      case Failure::Missing: return {Path("missing.bin"), SystemReason(TStagedFailure::MissingFile)};
      case Failure::Folder: {
        std::filesystem::create_directory(Path("folder.bin"));
        return {Path("folder.bin"), SystemReason(TStagedFailure::Folder)};
      }
      case Failure::Unreadable: {
        const std::string path = MakeFile("locked.bin", "secret");
        ::chmod(path.c_str(), 0);
        // The reason is asked of the system instead of being written out, so the test holds
        // whatever wording the platform uses for EACCES.
        return {path, std::strerror(EACCES)};
      }
    }
    // Each enumerator returns above; this only gives the function a value on every path.
    return {};
  }
  // The skip sits in SetUp, after the base fixture's own, because googletest then leaves out the
  // test body altogether.
  void SetUp() override {
    AppTest::SetUp();
#ifdef _WIN32
    if (GetParam() == Failure::Unreadable) GTEST_SKIP() << "a file's mode cannot take reading away on Windows";
#else
    // Root is not bound by the mode bits, so after chmod 0 the file would still open and the
    // expected error would not appear.
    if (GetParam() == Failure::Unreadable && ::geteuid() == 0) GTEST_SKIP() << "root reads every file";
#endif
  }
};

// The bad name stands between two good ones: a shows that files opened before the failure stay
// open, c that the rest of the request is dropped.
TEST_P(FailedOpenTest, EndsTheRequestAndLeavesNoTab) {
  const std::string a = MakeFile("a.bin", "aaa"), c = MakeFile("c.bin", "ccc");
  // Creates the folder or the locked file as well as naming it, so it has to run before the
  // request.
  const auto [bad, reason] = BadFile();
  Start();
  modal.OpenAnswers.push_back({a, bad, c});
  Act([&] { Form().SpeedButton1->click(); });

  EXPECT_THAT(modal.Errors, ElementsAre(OpenError(bad, reason)));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{a}));
  EXPECT_EQ(Form().PC->currentIndex(), 0);
}

// The generator ends each test name in its kind, such as /Missing, instead of a bare index. The
// suffixes must differ from each other and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, FailedOpenTest,
                         ::testing::Values(Failure::Missing, Failure::Folder, Failure::Unreadable),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                           switch (info.param) {
                             case Failure::Missing: return std::string("Missing");
                             case Failure::Folder: return std::string("Folder");
                             case Failure::Unreadable: return std::string("Unreadable");
                           }
                           return std::string();
                         });

TEST_F(AppTest, StartUpShowsTheCommandLineErrorAndGoesOn) {
  const std::string a = MakeFile("a.bin", "a"), c = MakeFile("c.bin", "c");
  const std::string missing = Path("missing.bin");
  // The command line follows the same rule as the dialog: a stays, the missing file is reported,
  // and c after it is not opened.
  Start({a, missing, c});

  EXPECT_THAT(modal.Errors, ElementsAre(OpenError(missing, SystemReason(TStagedFailure::MissingFile))));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{a}));
  EXPECT_NE(app::ConfigDlg(), nullptr) << "the dialogs are created after the failed opening";
  EXPECT_NE(app::GotoDlg(), nullptr);
}

// ---- Closing tabs ----

class TabClosingTest : public AppTest {
 protected:
  // Opens four documents, makes the one at `active` current and records the order in which
  // pages are destroyed, by file name.
  void OpenFour(int active) {
    // Each name doubles as the file's contents and its caption, so "t2" means the same document in
    // every list below.
    std::vector<std::string> names;
    for (const char* n : {"t0", "t1", "t2", "t3"}) names.push_back(MakeFile(n, n));
    Start(names);
    for (int i = 0; i < 4; ++i) {
      QWidget* page = Form().PC->widget(i);
      const std::string caption = Form().PC->tabText(i).toStdString();
      // The caption is captured by value, since the tab can no longer be asked for it once its
      // page is being destroyed.
      QObject::connect(page, &QObject::destroyed, [this, caption] { closed.push_back(caption); });
    }
    // Must come after opening, which leaves the last tab, index 3, current.
    Form().PC->setCurrentIndex(active);
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < Form().PC->count(); ++i) captions.push_back(Form().PC->tabText(i).toStdString());
    return captions;
  }
  // Filled by the pages' destroyed signals, so it records the real order of destruction, not the
  // order of requests.
  std::vector<std::string> closed;
};

// With t1 active at index 1, indexes 3 and 2 go first and then 0. Going downwards, a removal does
// not shift the tabs still to be closed; only the last one, t0, moves t1 from index 1 to 0.
TEST_F(TabClosingTest, CloseOtherTabsClosesFromTheHighestIndexDownAroundTheActiveOne) {
  OpenFour(1);
  // Shown first, so that the check at the end can tell a panel left alone from one that was
  // hidden.
  Form().TemplatePanel->show();
  Form().MenuItem8->trigger();
  EXPECT_THAT(closed, ElementsAre("t3", "t2", "t0"));
  EXPECT_THAT(Captions(), ElementsAre("t1"));
  EXPECT_EQ(Form().PC->currentIndex(), 0);
  EXPECT_FALSE(Form().TemplatePanel->isHidden()) << "only Close all tabs hides the template panel";
}

TEST_F(TabClosingTest, CloseAllTabsClosesLastToFirstAndHidesTheTemplatePanel) {
  OpenFour(2);
  Form().TemplatePanel->show();
  Form().MenuItem7->trigger();
  EXPECT_THAT(closed, ElementsAre("t3", "t2", "t1", "t0"));
  EXPECT_EQ(Form().PC->count(), 0);
  EXPECT_TRUE(Form().TemplatePanel->isHidden());

  // The second round runs with no tabs left, so hiding the panel must not depend on a page having
  // been closed.
  Form().TemplatePanel->show();
  Form().MenuItem7->trigger();
  EXPECT_TRUE(Form().TemplatePanel->isHidden()) << "hidden even with no tab to close";
}

TEST_F(TabClosingTest, CloseTabClosesTheActiveTabEvenWhenAnotherWasRightClicked) {
  OpenFour(2);
  Form().TemplatePanel->show();
  Form().ShowCentred();
  QTabBar* bar = Form().PC->tabBar();
  // Taken once and used again after the close: t2 goes, t0 stays first, so the point still lies on
  // a tab.
  const QPoint onFirstTab = bar->tabRect(0).center();

  QTest::mousePress(bar, Qt::RightButton, Qt::NoModifier, onFirstTab);
  EXPECT_TRUE(Form().PopupMenu2->isVisible());
  EXPECT_EQ(Form().PC->currentIndex(), 2) << "the right press does not switch tabs";
  // Triggering the action from code does not close the popup as a click on the entry would, so the
  // next line hides it; otherwise the later checks for no menu would see this one.
  Form().MenuItem6->trigger();
  Form().PopupMenu2->hide();

  EXPECT_THAT(closed, ElementsAre("t2"));
  EXPECT_FALSE(Form().TemplatePanel->isHidden());

  // Off the tabs, and with the left button, there is no menu.
  QTest::mousePress(bar, Qt::RightButton, Qt::NoModifier, QPoint(bar->width() - 1, onFirstTab.y()));
  EXPECT_FALSE(Form().PopupMenu2->isVisible());
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, onFirstTab);
  EXPECT_FALSE(Form().PopupMenu2->isVisible());
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, onFirstTab);
}

// ---- The save question on exit ----

TEST_F(AppTest, YesSavesWithBackupAndCancelKeepsTheWindowOpen) {
  const std::string a = MakeFile("a.bin", "loaded a"), b = MakeFile("b.bin", "loaded b");
  Start({a, b});
  Form().ShowCentred();
  // As the saved text below shows, MarkChanged puts a "*" in front of the contents: "loaded a"
  // becomes "*loaded a".
  MarkChanged(Editor(0));
  MarkChanged(Editor(1));
  MakeFile("a.bin", "on disk before the save");  // by another program: overwriting it is asked first
  // The answers in the order they are used: save a, overwrite a although its file changed on disk,
  // then cancel at b. Cancel stops the exit but does not take back the save of a.
  modal.Answers = {TModalAnswer::Yes, TModalAnswer::Yes, TModalAnswer::Cancel};

  EXPECT_FALSE(Form().close());

  ASSERT_EQ(modal.Questions.size(), 3u);
  EXPECT_EQ(modal.Questions[0], (Question{"\"" + a + "\" was changed.", "Save changes?"}));
  EXPECT_EQ(modal.Questions[1].Title, "\"" + a + "\" was changed on disk.");
  EXPECT_EQ(modal.Questions[2], (Question{"\"" + b + "\" was changed.", "Save changes?"}));
  EXPECT_EQ(ReadFile(a), "*loaded a");
  // The backup holds what was on disk at the moment of the save, not the text that was loaded.
  EXPECT_EQ(ReadFile(app::BackupFileName(a)), "on disk before the save");
  EXPECT_EQ(ReadFile(b), "loaded b");
  EXPECT_FALSE(ReadFile(app::BackupFileName(b)));
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().PC->count(), 2);
  EXPECT_EQ(TabText(0), "a.bin") << "saved: no longer changed";
  EXPECT_EQ(TabText(1), "b.bin *");
  EXPECT_TRUE(Editor(0).CommandEnabled(dhe::ecUndo)) << "saving keeps the undo history";
  EXPECT_TRUE(modal.Errors.empty());

  // Saved, a's changes are on disk: only b is asked about now.
  modal.Answers = {TModalAnswer::No};
  EXPECT_TRUE(Form().close());
  // The list of questions runs on across both attempts to close: three from the first and one more
  // from this one.
  ASSERT_EQ(modal.Questions.size(), 4u);
  EXPECT_EQ(modal.Questions[3].Title, "\"" + b + "\" was changed.");
}

TEST_F(AppTest, OnlyChangedDocumentsAreAskedAndNoSavesNothing) {
  const std::string a = MakeFile("a.bin", "a"), b = MakeFile("b.bin", "b"), c = MakeFile("c.bin", "c");
  Start({a, b, c});
  Form().ShowCentred();
  MarkChanged(Editor(0));
  MarkChanged(Editor(1));
  // One undo takes back the single edit made by MarkChanged, so b counts as unchanged again. With
  // c never edited, only a is left to ask about and one answer is enough.
  ASSERT_TRUE(Editor(1).ExecuteCommand(dhe::ecUndo));  // every edit of b undone
  modal.Answers = {TModalAnswer::No};

  EXPECT_TRUE(Form().close());

  ASSERT_EQ(modal.Questions.size(), 1u);
  EXPECT_EQ(modal.Questions[0].Title, "\"" + a + "\" was changed.");
  EXPECT_FALSE(ReadFile(app::BackupFileName(a)));
  EXPECT_FALSE(Form().isVisible());
}

TEST_F(AppTest, AFailedSaveOnExitShowsTheErrorAndKeepsTheWindowOpen) {
  // The file gets a folder of its own, so that removing the folder later takes away both the file
  // and the place to write it, while the test's main folder stays.
  std::filesystem::create_directory(Path("gone"));
  const std::string a = MakeFile("gone/a.bin", "a");
  Start({a});
  Form().ShowCentred();
  MarkChanged(Editor(0));
  std::filesystem::remove_all(Path("gone"));
  modal.Answers = {TModalAnswer::Yes, TModalAnswer::Yes};  // save, and overwrite what is gone

  EXPECT_FALSE(Form().close());
  ASSERT_EQ(modal.Errors.size(), 1u);
  // Only the file's name is looked for; the rest of the message is left open.
  EXPECT_NE(modal.Errors[0].find(a), std::string::npos) << modal.Errors[0];
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(Form().PC->count(), 1);
  EXPECT_EQ(TabText(0), "a.bin *") << "a failed save leaves the document changed";
}

// ---- Save as ----

TEST_F(AppTest, SaveAsWritesACopyAndChangesNothingElse) {
  // The 7 counts "copy", the NUL and "me"; with the "*" in front the copy must have 8 bytes, which
  // shows that the NUL does not end the written text.
  const std::string a = MakeFile("a.bin", std::string("copy\0me", 7));
  // Longer than the 8 bytes that replace it, so an old tail left behind would make the comparison
  // fail.
  const std::string copy = MakeFile("copy.bin", "to be replaced by a longer or shorter text");
  Start({a});
  MarkChanged(Editor(0));
  modal.SaveAnswers.push_back(copy);
  Act([&] { Form().SpeedButton2->click(); });

  EXPECT_TRUE(modal.Errors.empty());
  EXPECT_EQ(ReadFile(copy), std::string("*copy\0me", 8));
  // Unlike saving the document itself, writing a copy over an existing file leaves no backup of
  // it.
  EXPECT_FALSE(ReadFile(app::BackupFileName(copy)));
  EXPECT_EQ(FileNames().front(), a);
  EXPECT_EQ(TabText(0), "a.bin *") << "the copy is not the document's file: it stays changed";
  EXPECT_TRUE(Editor(0).CommandEnabled(dhe::ecUndo));
}

TEST_F(AppTest, SaveAsIntoAMissingFolderShowsTheErrorAndWritesNothing) {
  const std::string a = MakeFile("a.bin", "a");
  const std::string target = Path("no such folder/copy.bin");
  Start({a});
  modal.SaveAnswers.push_back(target);
  Act([&] { Form().SpeedButton2->click(); });

  EXPECT_THAT(modal.Errors,
              ElementsAre("Unable to create file \"" + target + "\": " + SystemReason(TStagedFailure::MissingFolder)));
  // The failed save must not create the missing folder on its way.
  EXPECT_FALSE(std::filesystem::exists(Path("no such folder")));
  EXPECT_FALSE(Editor(0).CommandEnabled(dhe::ecUndo));
  EXPECT_EQ(FileNames(), (std::vector<std::string>{a}));
}

TEST_F(AppTest, SaveAsAndTheDocumentToolsDoNothingWithoutATab) {
  Start();
  // No answer is scripted for these clicks. The zero count of save dialogs and the two hidden
  // dialogs show that the commands stop before asking anything.
  for (QToolButton* button : {Form().SpeedButton2, Form().SpeedButton15, Form().SpeedButton11, Form().SpeedButton13,
                              Form().SpeedButton12, Form().SpeedButton3, Form().SpeedButton5, Form().SpeedButton4})
    Act([&] { button->click(); });
  EXPECT_EQ(modal.SaveDialogs, 0);
  EXPECT_TRUE(modal.Errors.empty());
  EXPECT_FALSE(app::FindDlg()->isVisible());
  EXPECT_FALSE(app::GotoDlg()->isVisible());
}

// ---- The save with a backup copy ----

TEST(SaveWithBackup, EachSaveKeepsThePreviousContents) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("data.bin").toStdString();
  WriteFile(file, "version 1");
  dhe::TKHexEditor editor;
  std::string bytes = "version 2";
  editor.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
  app::SaveWithBackup(editor.Document(), file);
  EXPECT_EQ(ReadFile(file), "version 2");
  // The suffix is spelled out here instead of taken from BackupFileName, so this test also pins
  // the name of the backup on disk.
  EXPECT_EQ(ReadFile(file + ".bak"), "version 1");

  bytes = "v3";
  editor.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
  app::SaveWithBackup(editor.Document(), file);
  EXPECT_EQ(ReadFile(file), "v3");
  // Only one generation is kept: the second save replaces the backup, and "version 1" is gone.
  EXPECT_EQ(ReadFile(file + ".bak"), "version 2");
}

TEST(SaveWithBackup, AFileGoneFromDiskIsWrittenAnewWithoutBackup) {
  QTemporaryDir dir;
  // Only the path is made and no file is written, so the save finds nothing to back up and must
  // still succeed.
  const std::string file = dir.filePath("data.bin").toStdString();
  dhe::TKHexEditor editor;
  std::string bytes = "fresh";
  editor.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
  app::SaveWithBackup(editor.Document(), file);
  EXPECT_EQ(ReadFile(file), "fresh");
  EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
}

}  // namespace
}  // namespace apptest
