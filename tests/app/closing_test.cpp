// Closing tabs asks about changed documents, only real changes count, and "Save" on the tab
// strip's menu saves without closing; a changed tab is starred.
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include <filesystem>

#include "app/core/savewithbackup.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

using app::TModalAnswer;

class ClosingTest : public AppTest {
 protected:
  // Three documents t0, t1, t2, shown, with the given one active and its editor focused.
  void OpenThree(int active) {
    for (const char* name : {"t0", "t1", "t2"}) names.push_back(MakeFile(name, std::string("in ") + name));
    Start(names);
    Form().ShowCentred();
    QApplication::setActiveWindow(&Form());
    Form().PC->setCurrentIndex(active);
  }
  // Types a hexadecimal digit into the document as a user does: the tab clicked, then the key.
  void TypeInto(int index, Qt::Key digit) {
    QTabBar* bar = Form().PC->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QTest::keyClick(Form().Tabs().HostOfPage(Form().PC->widget(index)), digit);
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < Form().PC->count(); ++i) captions.push_back(TabText(i));
    return captions;
  }
  // The tab strip's menu, opened with the right button on a tab; then a click on one of its items.
  void TabMenu(QAction* item) {
    QTabBar* bar = Form().PC->tabBar();
    QTest::mousePress(bar, Qt::RightButton, {}, bar->tabRect(0).center());
    QMenu* menu = Form().PopupMenu2;
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_FALSE(menu->isVisible());
  }
  std::vector<std::string> names;
};

// Two changed tabs are closed by "Close other tabs"; each answer decides for its own tab, and
// Cancel also for the tabs still to come. t2 is asked first: the closing runs from the last tab.
struct CloseOthersCase {
  const char* name;
  std::vector<TModalAnswer> answers;
  std::vector<std::string> left;   // the captions after the closing
  std::vector<std::string> files;  // the files' contents after the closing
};

void PrintTo(const CloseOthersCase& c, std::ostream* os) { *os << c.name; }

class CloseOthersTest : public ClosingTest, public ::testing::WithParamInterface<CloseOthersCase> {};

TEST_P(CloseOthersTest, AsksAboutEachChangedTab) {
  const CloseOthersCase& c = GetParam();
  OpenThree(1);
  TypeInto(0, Qt::Key_1);
  TypeInto(0, Qt::Key_0);
  TypeInto(2, Qt::Key_2);
  TypeInto(2, Qt::Key_0);
  TypeInto(1, Qt::Key_Right);  // a caret move only: t1 stays unchanged
  ASSERT_EQ(Captions(), (std::vector<std::string>{"t0 *", "t1", "t2 *"}));
  modal.Answers.assign(c.answers.begin(), c.answers.end());

  TabMenu(Form().MenuItem8);

  std::vector<Question> asked;
  for (const std::string& n : {names[2], names[0]})
    if (asked.size() < c.answers.size()) asked.push_back({"\"" + n + "\" was changed.", "Save changes?"});
  EXPECT_EQ(modal.Questions, asked);
  EXPECT_TRUE(modal.Answers.empty());
  EXPECT_EQ(Captions(), c.left);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadFile(names[i]), c.files[i]) << names[i];
    const bool saved = c.files[i] != "in t" + std::to_string(i);
    EXPECT_EQ(ReadFile(app::BackupFileName(names[i])), saved ? std::optional<std::string>("in t" + std::to_string(i))
                                                            : std::nullopt)
        << "Yes keeps a backup copy";
  }
  EXPECT_TRUE(modal.Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseOthersTest,
    ::testing::Values(
        CloseOthersCase{"YesYes", {TModalAnswer::Yes, TModalAnswer::Yes}, {"t1"}, {"\x10in t0", "in t1", "\x20in t2"}},
        CloseOthersCase{"NoYes", {TModalAnswer::No, TModalAnswer::Yes}, {"t1"}, {"\x10in t0", "in t1", "in t2"}},
        CloseOthersCase{"YesNo", {TModalAnswer::Yes, TModalAnswer::No}, {"t1"}, {"in t0", "in t1", "\x20in t2"}},
        CloseOthersCase{"Cancel", {TModalAnswer::Cancel}, {"t0 *", "t1", "t2 *"}, {"in t0", "in t1", "in t2"}},
        CloseOthersCase{"YesCancel",
                        {TModalAnswer::Yes, TModalAnswer::Cancel},
                        {"t0 *", "t1"},
                        {"in t0", "in t1", "\x20in t2"}}),
    [](const ::testing::TestParamInfo<CloseOthersCase>& info) { return std::string(info.param.name); });

TEST_F(ClosingTest, CtrlWAsksAboutAChangedTabAndCancelKeepsIt) {
  OpenThree(2);
  TypeInto(2, Qt::Key_A);
  TypeInto(1, Qt::Key_B);
  dhe::TQtControlHost* host = Form().Tabs().HostOfPage(Form().PC->widget(1));
  ASSERT_EQ(QApplication::focusWidget(), host);

  modal.Answers = {TModalAnswer::Cancel};
  QTest::keyClick(host, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"t0", "t1 *", "t2 *"}));
  EXPECT_EQ(Bytes(Editor(1)), "\xB0in t1") << "the key went no further than the question";

  modal.Answers = {TModalAnswer::No};
  QTest::keyClick(host, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"t0", "t2 *"}));
  EXPECT_EQ(ReadFile(names[1]), "in t1") << "No saves nothing";

  // The unchanged t0 closes without a question; then Yes saves t2 with its backup.
  Form().PC->setCurrentIndex(0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
  modal.Answers = {TModalAnswer::Yes};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(Form().PC->count(), 0);
  EXPECT_EQ(ReadFile(names[2]), "\xA0in t2");
  EXPECT_EQ(ReadFile(app::BackupFileName(names[2])), "in t2");
  EXPECT_EQ(modal.Questions.size(), 3u);
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(ClosingTest, CloseTabAndCloseAllTabsAskToo) {
  OpenThree(0);
  TypeInto(0, Qt::Key_C);
  TypeInto(2, Qt::Key_D);
  modal.Answers = {TModalAnswer::Cancel};
  TabMenu(Form().MenuItem6);  // Close tab: the active t2
  EXPECT_EQ(Form().PC->count(), 3);

  Form().TemplatePanel->show();
  modal.Answers = {TModalAnswer::No, TModalAnswer::Cancel};  // t2 goes, t1 unchanged goes, t0 stays
  TabMenu(Form().MenuItem7);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"t0 *"}));
  EXPECT_TRUE(Form().TemplatePanel->isHidden());
  EXPECT_EQ(modal.Questions.size(), 3u);
}

// Moving the caret with the keys and the mouse, selecting and switching the insert mode change no
// byte: no star, no question; an edit undone back to the file's bytes is no change either.
TEST_F(ClosingTest, OnlyChangedBytesCount) {
  OpenThree(0);
  dhe::TQtControlHost* host = Form().Tabs().HostOfPage(Form().PC->widget(0));
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_End, Qt::Key_Insert, Qt::Key_Home})
    QTest::keyClick(host, key);
  QTest::keyClick(host, Qt::Key_Right, Qt::ShiftModifier);
  QTest::mouseClick(host->viewport(), Qt::LeftButton, {}, QPoint(100, 5));
  ASSERT_TRUE(Editor(0).Document().History().CanUndo()) << "caret moves were recorded";
  EXPECT_EQ(TabText(0), "t0");

  TypeInto(1, Qt::Key_5);
  EXPECT_EQ(TabText(1), "t1 *");
  QTest::keyClick(Form().Tabs().HostOfPage(Form().PC->widget(1)), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(Editor(1)), "in t1");
  EXPECT_EQ(TabText(1), "t1") << "undone back to the file's bytes";

  TabMenu(Form().MenuItem8);
  Form().MenuItem6Click();
  EXPECT_TRUE(modal.Questions.empty());
  EXPECT_EQ(Form().PC->count(), 0);
}

TEST_F(ClosingTest, NoQuestionOnExitAfterCaretMovesOnly) {
  OpenThree(1);
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_PageDown, Qt::Key_Left})
    QTest::keyClick(Form().Tabs().HostOfPage(Form().PC->widget(1)), key);
  EXPECT_TRUE(Form().close());
  EXPECT_TRUE(modal.Questions.empty());
}

TEST_F(ClosingTest, SaveOnTheTabMenuWritesTheFileWithItsBackupAndDropsTheStar) {
  OpenThree(2);
  TypeInto(1, Qt::Key_F);
  ASSERT_EQ(TabText(1), "t1 *");
  TabMenu(Form().MenuItem9);
  EXPECT_EQ(ReadFile(names[1]), "\xF0in t1");
  EXPECT_EQ(ReadFile(app::BackupFileName(names[1])), "in t1");
  EXPECT_EQ(TabText(1), "t1");
  EXPECT_TRUE(modal.Questions.empty()) << "Save asks nothing";

  // Undo keeps working after a save; undoing past the saved state is a change again, and redo
  // comes back to it.
  dhe::TQtControlHost* host = Form().Tabs().HostOfPage(Form().PC->widget(1));
  QTest::keyClick(host, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(Editor(1)), "in t1");
  EXPECT_EQ(TabText(1), "t1 *");
  QTest::keyClick(host, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Bytes(Editor(1)), "\xF0in t1");
  EXPECT_EQ(TabText(1), "t1");

  QTest::keyClick(host, Qt::Key_Z, Qt::ControlModifier);
  modal.Answers = {TModalAnswer::No};
  EXPECT_TRUE(Form().close());
  EXPECT_EQ(modal.Questions, (std::vector<Question>{{"\"" + names[1] + "\" was changed.", "Save changes?"}}));
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(ClosingTest, AFailedSaveKeepsTheStarAndShowsTheError) {
  OpenThree(0);
  TypeInto(0, Qt::Key_E);
  std::filesystem::remove(names[0]);
  std::filesystem::create_directory(names[0]);  // a folder in the file's place cannot be written
  modal.Answers.push_back(TModalAnswer::Yes);   // overwrite what changed on disk
  TabMenu(Form().MenuItem9);
  ASSERT_EQ(modal.Errors.size(), 1u);
  EXPECT_NE(modal.Errors[0].find(names[0]), std::string::npos) << modal.Errors[0];
  EXPECT_EQ(TabText(0), "t0 *");
}

}  // namespace
}  // namespace apptest
