// The program's own files through the window: a link at the name of a marks record or of the
// settings is replaced, never written through; two running copies with one file open keep each
// other's marks; and a save that worked is never reported as failed because its marks could not
// be kept.
#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QTableView>

#include <filesystem>

#include "app/MarksPanel.h"
#include "app/StatusLine.h"
#include "app/core/fileidentity.h"
#include "app/core/markstore.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

class KeptMarksTest : public AppTest {
 protected:
  static dhe::TQtControlHost* HostOf(app::TForm1& form) { return form.Tabs().HostOfPage(form.PC->currentWidget()); }
  // In the window given: count bytes from start selected by keys, Ctrl+B, and the name typed.
  static void MarkByKeys(app::TForm1& form, std::int64_t start, int count, const QString& name) {
    QApplication::setActiveWindow(&form);
    form.ReturnToEditor();
    form.Search().GoToOffset(start);
    for (int i = 0; i < 2 * count; ++i) QTest::keyClick(HostOf(form), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(HostOf(form), Qt::Key_B, Qt::ControlModifier);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  std::vector<std::string> KeptNames(const std::string& file) const {
    std::vector<std::string> names;
    for (const dhe::TKMark& m : app::LoadMarks(MarksFolder(), file, app::KeyOfFile(file)).Marks) names.push_back(m.Name);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Notice() const { return Form().StatusLine->Notice->text().toStdString(); }
};

TEST_F(KeptMarksTest, ALinkAtTheNameOfAMarksRecordOrTheSettingsIsReplacedNotWrittenThrough) {
  const struct {
    const char* what;
    bool settings;  // the settings file, else the file's marks record
  } cases[] = {
      {"the marks record", false},
      {"the settings", true},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++number;
    const std::string file = MakeFile("data" + std::to_string(number) + ".bin", std::string(0x100, char('0' + number)));
    const std::string victim = MakeFile("victim.txt", "the user's own bytes");
    const std::string name = c.settings ? SettingsFile() : app::MarksFileOf(MarksFolder(), file);
    fs::create_directories(fs::path(name).parent_path());
    fs::remove(name);
    std::error_code error;
    fs::create_symlink(victim, name, error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();

    StartShown({file});
    MarkByKeys(Form(), 0x10, 2, QStringLiteral("Kept"));
    QTest::keyClick(HostOf(Form()), Qt::Key_W, Qt::ControlModifier);  // the tab closes and keeps its marks
    ASSERT_EQ(Form().PC->count(), 0);
    Stop();

    EXPECT_EQ(ReadFile(victim), "the user's own bytes");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
    EXPECT_EQ(KeptNames(file), std::vector<std::string>{"Kept"});
    EXPECT_EQ(app::LoadUserSettings(SettingsFile()).RecentFiles.front(), app::CanonicalFileName(file));
    EXPECT_TRUE(modal.Errors.empty());
  }
}

// Two copies of the program open one file; each marks bytes of its own and closes the tab.
TEST_F(KeptMarksTest, TwoRunningCopiesKeepEachOthersMarks) {
  const std::string file = MakeFile("shared.bin", std::string(0x100, '.'));
  StartShown({file});
  app::TForm1 other(modal, {SettingsFile(), MarksFolder(), Path("settings/format-picks.json")});
  other.ShowCentred();
  other.FormCreate({file});
  ASSERT_EQ(other.PC->count(), 1);

  MarkByKeys(Form(), 0x10, 2, QStringLiteral("AAA"));
  QTest::keyClick(HostOf(Form()), Qt::Key_W, Qt::ControlModifier);
  MarkByKeys(other, 0x40, 4, QStringLiteral("BBB"));
  QTest::keyClick(HostOf(other), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(KeptNames(file), (std::vector<std::string>{"AAA", "BBB"}));

  // Both come back in the next run; one removed there stays removed for the copy still running.
  other.FormCreate({file});
  Stop();
  Start({file});
  ASSERT_EQ(Form().Tabs().ActiveEditor()->Document().Marks().Count(), 2u);
  ASSERT_EQ(Form().Tabs().ActiveEditor()->Document().Marks().All().front().Name, "AAA");
  // The first in the list, by start: removed with Delete.
  QTableView& table = *Form().MarksPanel->Table;
  Form().MarksPanel->SetDocument(Form().Tabs().ActiveEditor()->SharedDocument());
  table.setFocus();
  table.setCurrentIndex(table.model()->index(0, 0));
  QTest::keyClick(&table, Qt::Key_Delete);
  ASSERT_EQ(Form().Tabs().ActiveEditor()->Document().Marks().Count(), 1u);
  Form().CloseTab(0);
  MarkByKeys(other, 0x80, 1, QStringLiteral("CCC"));
  other.CloseTab(0);
  EXPECT_EQ(KeptNames(file), (std::vector<std::string>{"BBB", "CCC"}));
  EXPECT_TRUE(modal.Errors.empty());
}

// A plain file where the marks folder should be: every save and "Save changes?" Yes work as
// ever, the tab closes, and the status bar says what became of the marks.
TEST_F(KeptMarksTest, ASaveThatWorkedIsNeverReportedAsFailedForItsMarks) {
  const struct {
    const char* what;
    bool marked;
    bool closing;  // Ctrl+W and Yes, else "Save" from the tab menu
  } cases[] = {
      {"Save, no marks", false, false},
      {"Save, a mark", true, false},
      {"Save changes? Yes, no marks", false, true},
      {"Save changes? Yes, a mark", true, true},
  };
  fs::create_directories(Path("settings"));
  WriteFile(MarksFolder(), "a file, not a folder");
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = MakeFile("data" + std::to_string(++number) + ".bin", "abcd");
    StartShown({file});
    if (c.marked) MarkByKeys(Form(), 1, 1, QStringLiteral("M"));
    MarkChanged(*Form().Tabs().ActiveEditor());
    if (c.closing) {
      modal.Answers.push_back(app::TModalAnswer::Yes);
      QTest::keyClick(HostOf(Form()), Qt::Key_W, Qt::ControlModifier);
      EXPECT_EQ(Form().PC->count(), 0) << "the tab stayed open";
    } else {
      Act([&] { Form().MenuItem9->trigger(); });
      EXPECT_EQ(TabText(0), "data" + std::to_string(number) + ".bin");
      if (c.marked) {
        EXPECT_NE(Notice().find("The marks could not be kept"), std::string::npos) << Notice();
      }
    }
    EXPECT_EQ(ReadFile(file), "*abcd");
    EXPECT_TRUE(modal.Errors.empty()) << modal.Errors.front();
    EXPECT_EQ(ReadFile(MarksFolder()), "a file, not a folder");
    Stop();
    modal.Errors.clear();
  }
}

}  // namespace
}  // namespace apptest
