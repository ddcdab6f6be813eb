// The status bar tells where the caret is, what is selected, the data size, the insert mode and
// what an action that changed nothing visible found.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

#include "app/InspectorPanel.h"
#include "app/StatusLine.h"
#include "app/Unit_find.h"
#include "app/core/statustext.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

using dhe::TKHexEditorSelection;

TEST(StatusText, OffsetIsWrittenAsTheAddressColumnWritesItThenInDecimal) {
  struct Case {
    std::string prefix;
    std::int32_t size;
    dhe::TKHexEditorAddressMode mode;
    std::int64_t offset;
    std::string text;
  };
  const Case cases[] = {
      {"0x", 8, dhe::eamHex, 31, "Offset: 0x0000001F (31)"},
      {"0x", 8, dhe::eamHex, 0, "Offset: 0x00000000 (0)"},
      {"0x", 8, dhe::eamHex, 0x123456789, "Offset: 0x123456789 (4886718345)"},  // more digits when needed
      {"$", 4, dhe::eamHex, 0xABCD, "Offset: $ABCD (43981)"},
      {"", 6, dhe::eamDec, 1234, "Offset: 001234 (1234)"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::OffsetStatus(c.prefix, c.size, c.mode, c.offset), c.text);
}

TEST(StatusText, SelectionCountsTheBytesItTouchesAndShowsTheirRange) {
  struct Case {
    TKHexEditorSelection a, b;
    std::int64_t bytes;
    std::string text;
  };
  const Case cases[] = {
      {{5, 0}, {5, 0}, 0, ""},
      {{3, 0}, {5, 0}, 2, "Selected: 2 bytes, 0x3\u20130x4"},
      {{5, 0}, {3, 0}, 2, "Selected: 2 bytes, 0x3\u20130x4"},
      {{3, 0}, {3, 1}, 1, "Selected: 1 byte, 0x3"},   // one digit of one byte
      {{3, 1}, {5, 0}, 2, "Selected: 2 bytes, 0x3\u20130x4"},  // from the low digit of 3 to the start of 5
      {{3, 1}, {5, 1}, 3, "Selected: 3 bytes, 0x3\u20130x5"},  // ... to the low digit of 5
      {{5, 1}, {3, 1}, 3, "Selected: 3 bytes, 0x3\u20130x5"},
      {{0x15AB, 0}, {0x15B0, 0}, 5, "Selected: 5 bytes, 0x15AB\u20130x15AF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::SelectedBytes(c.a, c.b), c.bytes) << c.a.Index << "." << c.a.Digit << "-" << c.b.Index;
    EXPECT_EQ(app::SelectionStatus(app::FirstSelectedByte(c.a, c.b), c.bytes, "0x", dhe::eamHex), c.text);
  }
  // Past 4 GiB, and in the decimal address mode with its prefix.
  EXPECT_EQ(app::SelectionStatus(0x123456789, 2, "$", dhe::eamHex), "Selected: 2 bytes, $123456789\u2013$12345678A");
  EXPECT_EQ(app::SelectionStatus(10, 3, "", dhe::eamDec), "Selected: 3 bytes, 10\u201312");
  EXPECT_EQ(app::SizeStatus(0), "Size: 0 bytes");
  EXPECT_EQ(app::SizeStatus(1), "Size: 1 byte");
  EXPECT_EQ(app::SizeStatus(5000000000), "Size: 5000000000 bytes");
  EXPECT_EQ(app::ModeStatus(false), "INS");
  EXPECT_EQ(app::ModeStatus(true), "OVR");
}

class StatusBarTest : public AppTest {
 protected:
  std::string Status() const { return Form().StatusLine->Text().toStdString(); }
  // Presses a key where the keyboard is.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
};

TEST_F(StatusBarTest, FollowsTheCaretTheSelectionTheModeAndTheSize) {
  StartShown({MakeFile("a.bin", std::string(100, 'x'))});
  EXPECT_EQ(Status(), "Offset: 0x00000000 (0) | Size: 100 bytes | INS");

  Press(Qt::Key_Down);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  EXPECT_EQ(Status(), "Offset: 0x00000011 (17) | Size: 100 bytes | INS");

  Press(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Status(), "Offset: 0x00000011 (17) | Selected: 1 byte, 0x11 | Size: 100 bytes | INS");
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Status(), "Offset: 0x00000013 (19) | Selected: 2 bytes, 0x11\u20130x12 | Size: 100 bytes | INS");

  Press(Qt::Key_Right);  // to the low digit of byte 19; the selection goes
  Press(Qt::Key_Insert);
  EXPECT_EQ(Status(), "Offset: 0x00000013 (19) | Size: 100 bytes | OVR");
  Press(Qt::Key_Insert);
  QTest::keyClicks(QApplication::focusWidget(), "ab");
  EXPECT_EQ(Status(), "Offset: 0x00000014 (20) | Size: 101 bytes | INS");

  // The parts are labels of the status bar itself.
  const app::TStatusLine& line = *Form().StatusLine;
  for (const QLabel* part : {line.Offset, line.Size, line.Mode}) {
    EXPECT_EQ(part->parentWidget(), Form().StatusBar1);
    EXPECT_TRUE(part->isVisible());
  }
  EXPECT_FALSE(line.Selection->isVisible());
  EXPECT_FALSE(line.Notice->isVisible());
}

// A typed digit changes the bytes, then moves the caret: the status line and the inspector show
// the result once, with the caret after its step. So does a caret move, or a selection.
TEST_F(StatusBarTest, OneEventRefreshesTheStatusLineAndTheInspectorOnce) {
  StartShown({MakeFile("a.bin", std::string(100, 'x'))});
  if (Form().InspectorPanel->isHidden()) Form().Tools().InspectorClick();
  ASSERT_TRUE(Form().InspectorPanel->isVisible());
  const app::TStatusLine& line = *Form().StatusLine;
  const app::TInspectorPanel& inspector = *Form().InspectorPanel;
  const auto once = [&](const char* what, const std::function<void()>& event, const std::string& status) {
    SCOPED_TRACE(what);
    const std::uint64_t lineBefore = line.Refreshes(), inspectorBefore = inspector.Refreshes();
    event();
    EXPECT_EQ(line.Refreshes() - lineBefore, 1u);
    EXPECT_EQ(inspector.Refreshes() - inspectorBefore, 1u);
    EXPECT_EQ(Status(), status);
  };
  once("a digit typed", [&] { Press(Qt::Key_4); }, "Offset: 0x00000000 (0) | Size: 101 bytes | INS");
  once("its second digit", [&] { Press(Qt::Key_1); }, "Offset: 0x00000001 (1) | Size: 101 bytes | INS");
  EXPECT_EQ(inspector.Offset(), 1);
  once("a caret move", [&] { Press(Qt::Key_Down); }, "Offset: 0x00000011 (17) | Size: 101 bytes | INS");
  once("a selection", [&] { Press(Qt::Key_Right, Qt::ShiftModifier); },
       "Offset: 0x00000011 (17) | Selected: 1 byte, 0x11 | Size: 101 bytes | INS");
}

TEST_F(StatusBarTest, ShowsTheActiveTabAndIsEmptyWithoutOne) {
  StartShown({MakeFile("a.bin", "aaaa"), MakeFile("b.bin", "bb")});
  EXPECT_EQ(Status(), "Offset: 0x00000000 (0) | Size: 2 bytes | INS");
  QTabBar* bar = Form().PC->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  Press(Qt::Key_End);
  EXPECT_EQ(Status(), "Offset: 0x00000004 (4) | Size: 4 bytes | INS");
  Form().MenuItem7Click();
  EXPECT_EQ(Status(), "");
  for (QLabel* part : Form().StatusBar1->findChildren<QLabel*>()) EXPECT_FALSE(part->isVisible());
}

TEST_F(StatusBarTest, AFailedSearchLeavesANoticeUntilTheNextAction) {
  StartShown({MakeFile("a.bin", "abc abc")});
  app::TFindDlg& find = *app::FindDlg();
  find.show();
  QApplication::setActiveWindow(&find);
  find.Edit1->setFocus();
  QTest::keyClicks(find.Edit1, "zzz");
  QTest::keyClick(find.Edit1, Qt::Key_Return);
  EXPECT_EQ(Status(), "Offset: 0x00000000 (0) | Size: 7 bytes | INS | Not found");
  EXPECT_TRUE(Form().StatusLine->Notice->isVisible());

  // A key in the dialog is the next action, and so is a key in the editor.
  QTest::keyClick(find.Edit1, Qt::Key_Backspace);
  EXPECT_EQ(Status(), "Offset: 0x00000000 (0) | Size: 7 bytes | INS");
  QTest::keyClick(find.Edit1, Qt::Key_Return);
  EXPECT_EQ(Form().StatusLine->Notice->text(), "Not found");
  QApplication::setActiveWindow(&Form());
  Press(Qt::Key_Right);
  EXPECT_EQ(Form().StatusLine->Notice->text(), "");

  // Hexadecimal text that holds other characters is no search: the error box says why and
  // where, as Find all says it, and no notice claims that nothing was found.
  find.Edit1->setText("4G");
  find.RadioButton2->setChecked(true);
  Act([&] { QTest::mouseClick(find.Button1, Qt::LeftButton); });
  EXPECT_EQ(modal.Errors, std::vector<std::string>{"Not a hexadecimal digit at position 1: \"G\""});
  EXPECT_EQ(Form().StatusLine->Notice->text(), "");

  find.Edit1->setText("7A 7A");
  QTest::mouseClick(find.Button1, Qt::LeftButton);
  EXPECT_EQ(Form().StatusLine->Notice->text(), "Not found");
  QTest::mousePress(Form().Tabs().HostOfPage(Form().PC->widget(0))->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Form().StatusLine->Notice->text(), "") << "a click is an action too";
}

TEST_F(StatusBarTest, UndoAndRedoWithNothingToDoSaySo) {
  StartShown({MakeFile("a.bin", "a")});
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form().StatusLine->Notice->text(), "Nothing to undo");
  QTest::mouseClick(Form().SpeedButton13, Qt::LeftButton);
  EXPECT_EQ(Form().StatusLine->Notice->text(), "Nothing to redo");
  QTest::keyClicks(QApplication::focusWidget(), "1");
  EXPECT_EQ(Form().StatusLine->Notice->text(), "");
  QTest::mouseClick(Form().SpeedButton11, Qt::LeftButton);
  EXPECT_EQ(Form().StatusLine->Notice->text(), "") << "the undo did something";
  EXPECT_EQ(Bytes(Editor(0)), "a");
}

}  // namespace
}  // namespace apptest
