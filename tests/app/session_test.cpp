// The files opened lately under the Open button, the tabs of the last session, and read-only
// tabs, through the window's keys and menus.
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <filesystem>

#include "app/StatusLine.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"
#include "platform/system/kfilepath.h"
#include "platform/system/kfilewrite.h"

namespace apptest {
namespace {

class SessionTest : public AppTest {
 protected:
  dhe::TQtControlHost* Host(int index = 0) const { return Form().Tabs().HostOfPage(Form().PC->widget(index)); }
  std::string Notice() const { return Form().StatusLine->Notice->text().toStdString(); }
  std::string Access() const { return Form().StatusLine->Access->text().toStdString(); }
  // The Open menu's entries as shown, the recent files first.
  std::vector<std::string> OpenMenuTexts() const {
    std::vector<std::string> texts;
    for (const QAction* action : Form().OpenMenu->actions())
      if (!action->isSeparator()) texts.push_back(action->text().toStdString());
    return texts;
  }
};

TEST_F(SessionTest, RecentFilesSitUnderTheOpenButtonNewestFirstWithMissingOnesMarked) {
  const std::string a = MakeFile("a.bin", "A"), b = MakeFile("b&c.bin", "B"), gone = MakeFile("gone.bin", "G");
  StartShown({a, gone, b});
  // The list keeps full names as the system writes them (on Windows with '\\').
  const std::string fullA = dhe::AbsoluteFileName(a), fullGone = dhe::AbsoluteFileName(gone);
  Form().CloseTab(2);
  Form().CloseTab(1);
  Form().CloseTab(0);
  std::filesystem::remove(gone);

  QTest::keyClick(&Form(), Qt::Key_E, Qt::ControlModifier);  // the menu opens at the button
  ASSERT_TRUE(Form().OpenMenu->isVisible());
  std::string shownB = dhe::AbsoluteFileName(b);
  shownB.insert(shownB.find('&'), "&");  // a menu shows '&' doubled
  EXPECT_EQ(OpenMenuTexts(), (std::vector<std::string>{"&1 " + shownB, "&2 " + fullGone + "  (missing)", "&3 " + fullA,
                                                       "Clear recent files", "Reopen last session at start"}));
  Form().OpenMenu->hide();

  Act([&] { Form().OpenMenu->actions().at(1)->trigger(); });  // the missing one: told, no box
  EXPECT_EQ(Form().PC->count(), 0);
  EXPECT_EQ(Notice(), "Missing: " + fullGone);
  Act([&] { Form().OpenMenu->actions().at(2)->trigger(); });
  EXPECT_EQ(FileNames(), std::vector<std::string>{fullA});
  EXPECT_TRUE(modal.Errors.empty());

  // A change of the view's preferences writes the same file and keeps the list.
  Form().Tools().SetLineSizePreference(32);
  EXPECT_EQ(app::LoadUserSettings(SettingsFile()).RecentFiles.size(), 3u);

  // Kept for the next run, and cleared on request.
  Stop();
  Start();
  EXPECT_EQ(Form().Session().Settings().RecentFiles.front(), fullA);
  Act([&] { Form().OpenMenu->popup({}); });
  Act([&] { Form().findChild<QAction*>(QStringLiteral("ClearRecentFiles"))->trigger(); });
  EXPECT_TRUE(app::LoadUserSettings(SettingsFile()).RecentFiles.empty());
}

TEST_F(SessionTest, TheLastSessionComesBackWithItsCaretsWhenAsked) {
  const std::string a = MakeFile("a.bin", std::string(4096, 'a')), b = MakeFile("b.bin", std::string(300, 'b'));
  const std::string gone = MakeFile("gone.bin", "g");
  StartShown({a, b, gone});
  Form().ReopenSessionAction->trigger();
  // The caret of b.bin goes to 0x21 by keys: two lines down and two digits to the right.
  Form().PC->setCurrentIndex(1);
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}) QTest::keyClick(Host(1), key);
  Form().PC->setCurrentIndex(1);
  ASSERT_TRUE(Form().close());
  std::filesystem::remove(gone);
  Stop();

  StartShown({});
  EXPECT_EQ(FileNames(), (std::vector<std::string>{dhe::AbsoluteFileName(a), dhe::AbsoluteFileName(b)}));
  EXPECT_EQ(Form().PC->currentIndex(), 1);
  EXPECT_EQ(Form().Tabs().ActiveEditor()->SelEnd().Index, 2 * 16 + 1);
  EXPECT_EQ(Notice(), "1 file of the last session was not found");
  EXPECT_TRUE(modal.Errors.empty());

  // Files named on the command line open instead; without the option nothing comes back.
  Stop();
  const std::string c = MakeFile("c.bin", "c");
  Start({c});
  EXPECT_EQ(FileNames(), std::vector<std::string>{c});
  Form().ReopenSessionAction->trigger();  // off again
  ASSERT_TRUE(Form().close());
  Stop();
  Start();
  EXPECT_EQ(Form().PC->count(), 0);
}

TEST_F(SessionTest, AReadOnlyTabTakesNoEditsAndSaysSoInTheStatusBar) {
  const std::string a = MakeFile("a.bin", "\x01\x02\x03");
  StartShown({a});
  EXPECT_EQ(Access(), "");
  QTest::keyClick(Host(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(Access(), "Read-only");
  EXPECT_TRUE(Form().ReadOnlyAction->isChecked());

  // Typing, deleting, pasting and undoing leave the bytes alone, with a word and no box.
  QTest::keyClick(Host(), Qt::Key_7);
  EXPECT_EQ(Notice(), "Read-only");
  for (auto [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
           {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_V, Qt::ControlModifier},
           {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier}}) {
    Form().StatusLine->ClearNotice();
    QTest::keyClick(Host(), key, modifiers);
    EXPECT_EQ(Notice(), "Read-only") << key;
  }
  Act([&] { Form().MenuItem4->trigger(); });  // Paste as text
  EXPECT_EQ(Bytes(*Form().Tabs().ActiveEditor()), "\x01\x02\x03");
  EXPECT_TRUE(modal.Errors.empty());
  // Moving about is no edit: nothing to say.
  Form().StatusLine->ClearNotice();
  QTest::keyClick(Host(), Qt::Key_Right);
  EXPECT_EQ(Notice(), "");
  // Selecting all and copying change no byte: both work, to copy, hash or search the bytes.
  QTest::keyClick(Host(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Form().Tabs().ActiveEditor()->SelStart().Index, 0);
  EXPECT_EQ(Form().Tabs().ActiveEditor()->SelEnd().Index, 3);
  QApplication::clipboard()->clear();
  QTest::keyClick(Host(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "010203");
  EXPECT_EQ(Notice(), "");
  QTest::keyClick(Host(), Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(Host(), Qt::Key_Right);

  QTest::keyClick(Host(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(Access(), "");
  QTest::keyClick(Host(), Qt::Key_7);  // the second digit of the first byte
  EXPECT_EQ(Bytes(*Form().Tabs().ActiveEditor()), "\x07\x02\x03");
}

TEST_F(SessionTest, AFileTheUserMayNotWriteOpensReadOnly) {
  const std::string a = MakeFile("locked.bin", "abc");
  std::filesystem::permissions(a, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                      std::filesystem::perms::others_read);
  if (dhe::MayWriteFile(a)) GTEST_SKIP() << "this user may write any file";
  StartShown({a});
  EXPECT_EQ(Access(), "Read-only");
  EXPECT_TRUE(Form().Tabs().ActiveEditor()->ReadOnly());
  QTest::keyClick(Host(), Qt::Key_4);
  EXPECT_EQ(Bytes(*Form().Tabs().ActiveEditor()), "abc");
  EXPECT_EQ(Notice(), "Read-only");
}

}  // namespace
}  // namespace apptest
