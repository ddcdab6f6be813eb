// Another program changing a file under an open document: the window says so, and saving asks
// before it overwrites those changes.
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>

#include "app/StatusLine.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

using app::TModalAnswer;

class ChangedOnDiskTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    a = MakeFile("a.bin", "aaaa");
    b = MakeFile("b.bin", "bbbb");
    Start({a, b});
    Form().ShowCentred();
    QApplication::setActiveWindow(&Form());
    Click(0);
    QTest::keyClick(Form().Tabs().HostOfPage(Form().PC->widget(0)), Qt::Key_5);  // a.bin now starts 50
  }
  void Click(int tab) {
    QTabBar* bar = Form().PC->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  }
  std::string Notice() const { return Form().StatusLine->Notice->text().toStdString(); }
  std::string a, b;
};

TEST_F(ChangedOnDiskTest, TheWindowSaysSoOnceAndASaveAsksBeforeOverwriting) {
  WriteFile(a, "written by another program");
  Click(1);
  EXPECT_EQ(Notice(), "");
  Click(0);
  EXPECT_EQ(Notice(), "Changed on disk by another program");

  // "Save" from the tab menu: No keeps the other program's bytes and the star.
  modal.Answers.push_back(TModalAnswer::No);
  Act([&] { Form().MenuItem9->trigger(); });
  ASSERT_EQ(modal.Questions.size(), 1u);
  EXPECT_EQ(ReadFile(a), "written by another program");
  EXPECT_EQ(Form().PC->tabText(0).toStdString(), "a.bin *");

  // Closing the tab, Yes to saving and No to overwriting: the tab stays open.
  modal.Answers.push_back(TModalAnswer::Yes);
  modal.Answers.push_back(TModalAnswer::No);
  QTest::keyClick(Form().Tabs().HostOfPage(Form().PC->widget(0)), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(modal.Questions.size(), 3u);
  EXPECT_EQ(Form().PC->count(), 2);
  EXPECT_EQ(ReadFile(a), "written by another program");

  // Yes overwrites; the other program's bytes become the backup, and a later save asks nothing.
  modal.Answers.push_back(TModalAnswer::Yes);
  Act([&] { Form().MenuItem9->trigger(); });
  EXPECT_EQ(ReadFile(a), std::string("\x50" "aaaa"));
  EXPECT_EQ(ReadFile(a + ".bak"), "written by another program");
  QTest::keyClick(Form().Tabs().HostOfPage(Form().PC->widget(0)), Qt::Key_6);
  Act([&] { Form().MenuItem9->trigger(); });
  EXPECT_EQ(modal.Questions.size(), 4u);
  EXPECT_EQ(ReadFile(a + ".bak"), std::string("\x50" "aaaa"));
}

}  // namespace
}  // namespace apptest
