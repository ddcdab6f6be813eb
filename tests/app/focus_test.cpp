// The keyboard goes to the bytes: the active tab's editor has the focus whenever the user would
// type next, so digits typed at once land in the data.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/Unit2.h"
#include "app/Unit_find.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

class FocusTest : public AppTest {
 protected:
  // Types where the keyboard is now: into the application's focus widget.
  static void TypeAtFocus(const char* text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "the keyboard goes nowhere";
    QTest::keyClicks(focus, text);
  }
  dhe::TQtControlHost* Host(int index) const { return Form().Tabs().HostOfPage(Form().PC->widget(index)); }
  // Shows a dialog as its button does and makes it the window the keyboard works in.
  static void Activate(QWidget* dialog) {
    dialog->show();
    QApplication::setActiveWindow(dialog);
  }
};

TEST_F(FocusTest, AfterStartUpWithFiles) {
  StartShown({MakeFile("a.bin", "a"), MakeFile("b.bin", "b")});
  EXPECT_EQ(QApplication::focusWidget(), Host(1));
  TypeAtFocus("12");
  EXPECT_EQ(Bytes(Editor(1)), "\x12" "b");
}

TEST_F(FocusTest, AfterTheUserSwitchesTabs) {
  StartShown({MakeFile("a.bin", "a"), MakeFile("b.bin", "b")});
  QTabBar* bar = Form().PC->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  EXPECT_EQ(QApplication::focusWidget(), Host(0));
  TypeAtFocus("34");
  EXPECT_EQ(Bytes(Editor(0)), "\x34" "a");
  EXPECT_EQ(Bytes(Editor(1)), "b");
}

TEST_F(FocusTest, AfterATabClosesAndAfterOpening) {
  const std::string c = MakeFile("c.bin", "c");
  StartShown({MakeFile("a.bin", "a"), MakeFile("b.bin", "b")});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(Form().PC->count(), 1);
  TypeAtFocus("56");
  EXPECT_EQ(Bytes(Editor(0)), "\x56" "a");

  modal.OpenAnswers.push_back({c});
  QTest::mouseClick(Form().SpeedButton1, Qt::LeftButton);
  ASSERT_EQ(Form().PC->count(), 2);
  TypeAtFocus("78");
  EXPECT_EQ(Bytes(Editor(1)), "\x78" "c");
}

TEST_F(FocusTest, AfterOkInFindTypingReplacesTheMatch) {
  StartShown({MakeFile("a.bin", "xxabcxx")});
  app::TFindDlg& find = *app::FindDlg();
  Activate(&find);
  find.Edit1->setFocus();
  QTest::keyClicks(find.Edit1, "abc");
  QTest::keyClick(find.Edit1, Qt::Key_Return);  // the dialog's default button, OK
  QCoreApplication::processEvents();             // the window system hands over the activation

  EXPECT_TRUE(find.isVisible()) << "the dialog stays open";
  EXPECT_EQ(QApplication::focusWidget(), Host(0));
  TypeAtFocus("99");
  EXPECT_EQ(Bytes(Editor(0)), "xx\x99xx");
}

TEST_F(FocusTest, AfterAMissTheKeyboardStaysInFind) {
  StartShown({MakeFile("a.bin", "xxabcxx")});
  app::TFindDlg& find = *app::FindDlg();
  Activate(&find);
  find.Edit1->setFocus();
  QTest::keyClicks(find.Edit1, "zz");
  QTest::keyClick(find.Edit1, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), find.Edit1) << "to mend the text";
}

TEST_F(FocusTest, AfterOkInGoTo) {
  StartShown({MakeFile("a.bin", std::string(40, '\0'))});
  app::TGotoDlg& go = *app::GotoDlg();
  Activate(&go);
  QTest::mouseClick(go.RadioButton2, Qt::LeftButton);
  go.Edit1->setFocus();
  QTest::keyClicks(go.Edit1, "0x20");
  QTest::mouseClick(go.Button1, Qt::LeftButton);
  QCoreApplication::processEvents();

  EXPECT_EQ(QApplication::focusWidget(), Host(0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);  // overwrite
  TypeAtFocus("ab");
  EXPECT_EQ(Bytes(Editor(0)).substr(31, 3), std::string("\0\xAB\0", 3));
}

}  // namespace
}  // namespace apptest
