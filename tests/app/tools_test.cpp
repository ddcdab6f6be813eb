// The Tools menu through the real windows: the value inspector following a click and written
// into, the bytes a row kept between runs, and the everyday keys and dialogs around them.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>

#include "app/InspectorPanel.h"
#include "app/StatusLine.h"
#include "app/Unit2.h"
#include "app/Unit_find.h"
#include "app/core/usersettings.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

using app::TInspectorRow;

class ToolsTest : public AppTest {
 protected:
  dhe::TQtControlHost& Host(int index = 0) const { return *Form().Tabs().HostOfPage(Form().PC->widget(index)); }
  // A click on a byte's high digit, as the user makes it.
  void ClickByte(std::int64_t index) const {
    const app::TKHexEditor& editor = Editor(0);
    const dhe::TKPoint cell = editor.Layout().SelectionToPoint({index, 0}, dhe::eaDigits);
    QTest::mouseClick(Host().viewport(), Qt::LeftButton, {},
                      QPoint(cell.X + editor.CharWidth() / 2, cell.Y + editor.LineHeight() / 2));
  }
  static int RowOf(const app::TInspectorPanel& panel, const char* name) {
    for (int row = 0; row < panel.Table->rowCount(); ++row)
      if (panel.Table->item(row, 0)->text() == QLatin1String(name)) return row;
    return -1;
  }
  // Types into a row's value cell the way a user does: select it, F2, the text, Return.
  static void TypeIntoRow(app::TInspectorPanel& panel, const char* name, const QString& text) {
    const int row = RowOf(panel, name);
    ASSERT_GE(row, 0) << name;
    panel.Table->setFocus();
    panel.Table->setCurrentCell(row, 1);
    QTest::keyClick(panel.Table, Qt::Key_F2);
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(field, panel.Table) << "no cell editor opened";
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();  // the cell hands its text on once the key is handled
  }
  static std::string Value(const app::TInspectorPanel& panel, TInspectorRow row) {
    return panel.ValueText(row).toStdString();
  }
};

TEST_F(ToolsTest, TheInspectorFollowsAClickAndWritesATypedValueAsOneUndoStep) {
  const std::string file = MakeFile("values.bin", std::string("\x00\x01\x02\x03\x78\x56\x34\x12\xFF\xFF", 10));
  StartShown({file});
  app::TInspectorPanel& panel = *Form().InspectorPanel;
  ASSERT_TRUE(panel.isVisible()) << "the inspector is shown by default";

  ClickByte(4);
  EXPECT_EQ(panel.Offset(), 4);
  EXPECT_EQ(Value(panel, TInspectorRow::Int32), "305419896");  // 0x12345678
  EXPECT_EQ(Value(panel, TInspectorRow::Int64), "past the end");
  QTest::mouseClick(panel.BigEndianBox, Qt::LeftButton, {}, QPoint(8, panel.BigEndianBox->height() / 2));
  EXPECT_EQ(Value(panel, TInspectorRow::Int32), "2018915346");  // 0x78563412

  TypeIntoRow(panel, "Int32", QStringLiteral("0x0A0B0C0D"));
  EXPECT_EQ(Bytes(Editor(0)), std::string("\x00\x01\x02\x03\x0A\x0B\x0C\x0D\xFF\xFF", 10));
  EXPECT_EQ(Value(panel, TInspectorRow::Int32), "168496141");
  EXPECT_FALSE(panel.Message->isVisible());
  EXPECT_EQ(Editor(0).SelEnd().Index, 4) << "the caret stays where the value was written";

  // A value out of range changes nothing and says why, in the panel.
  TypeIntoRow(panel, "Int8", QStringLiteral("300"));
  EXPECT_TRUE(panel.Message->isVisible());
  EXPECT_EQ(panel.Message->text().toStdString(), "\"300\" is out of range for Int8: -128 to 127");
  EXPECT_EQ(Bytes(Editor(0)), std::string("\x00\x01\x02\x03\x0A\x0B\x0C\x0D\xFF\xFF", 10));
  EXPECT_TRUE(modal.Errors.empty());

  // One undo takes the whole value back.
  Host().setFocus();
  QTest::keyClick(&Host(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(Editor(0)), std::string("\x00\x01\x02\x03\x78\x56\x34\x12\xFF\xFF", 10));
  EXPECT_EQ(Value(panel, TInspectorRow::Int32), "2018915346");
}

// Two values written one after the other at one caret are two steps: the first Ctrl+Z takes
// back the second only.
TEST_F(ToolsTest, EachValueTheInspectorWritesIsAnUndoStepOfItsOwn) {
  const std::string before("\x00\x01\x02\x03", 4);
  StartShown({MakeFile("values.bin", before)});
  app::TInspectorPanel& panel = *Form().InspectorPanel;
  ClickByte(0);
  TypeIntoRow(panel, "Int16", QStringLiteral("4660"));  // 0x1234, little-endian
  TypeIntoRow(panel, "Int8", QStringLiteral("127"));
  EXPECT_EQ(Bytes(Editor(0)), std::string("\x7F\x12\x02\x03", 4));
  Host().setFocus();
  QTest::keyClick(&Host(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(Editor(0)), std::string("\x34\x12\x02\x03", 4));
  QTest::keyClick(&Host(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(Editor(0)), before);
  QTest::keyClick(&Host(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Bytes(Editor(0)), std::string("\x34\x12\x02\x03", 4));
}

TEST_F(ToolsTest, CtrlJHidesAndShowsTheInspectorAndTheChoiceIsKept) {
  StartShown({MakeFile("a.bin", "abc")});
  EXPECT_TRUE(Form().InspectorPanel->isVisible());
  QTest::keyClick(&Host(), Qt::Key_J, Qt::ControlModifier);
  EXPECT_FALSE(Form().InspectorPanel->isVisible());
  EXPECT_FALSE(app::LoadUserSettings(SettingsFile()).View.InspectorShown);
  QTest::keyClick(&Host(), Qt::Key_J, Qt::ControlModifier);
  EXPECT_TRUE(Form().InspectorPanel->isVisible());
  EXPECT_TRUE(app::LoadUserSettings(SettingsFile()).View.InspectorShown);
}

TEST_F(ToolsTest, BytesPerRowAndGroupingFromTheMenuAreKeptForTheNextRun) {
  const std::string file = MakeFile("rows.bin", std::string(200000, 'r'));
  StartShown({file});
  QMenu& rows = *Form().RowLayoutMenu;
  rows.findChild<QAction*>(QStringLiteral("LineSize32"))->trigger();
  rows.findChild<QAction*>(QStringLiteral("Grouping4"))->trigger();
  EXPECT_EQ(Editor(0).LineSize(), 32);
  EXPECT_EQ(Editor(0).DigitGrouping(), 4);

  // Go to puts the offset's line at the top, by the view's own line size.
  Form().Search().GoToOffset(100000);
  EXPECT_EQ(Editor(0).TopLine(), 100000 / 32);

  // Another run, and a file opened in it, start with them.
  Start({file});
  EXPECT_EQ(Editor(0).LineSize(), 32);
  EXPECT_EQ(Editor(0).DigitGrouping(), 4);

  // Fitted to the window: as many bytes as the view's width holds, in whole groups, and more
  // once the window is wider.
  Form().ShowCentred();
  Form().Tools().SetLineSizePreference(0);
  const std::int32_t narrow = Editor(0).LineSize();
  EXPECT_EQ(narrow % 4, 0);
  EXPECT_LE(Editor(0).Layout().Widths().TotalChars * Editor(0).CharWidth(), Host().viewport()->width());
  Form().resize(Form().width() + 400, Form().height());
  QApplication::processEvents();
  EXPECT_GT(Editor(0).LineSize(), narrow);
}

TEST_F(ToolsTest, TheCharacterSetFromTheMenuIsKeptAndARefusedCharacterIsToldInTheStatusBar) {
  const std::string file = MakeFile("text.bin", "abc");
  StartShown({file});
  for (QAction* action : Form().CharsetMenu->actions())
    if (action->text() == QStringLiteral("Code page 437")) action->trigger();
  EXPECT_EQ(Editor(0).Charset(), dhe::tcCodePage437);
  EXPECT_EQ(app::LoadUserSettings(SettingsFile()).View.Charset, "Code page 437");

  // A character the set cannot hold: nothing is typed, the status bar says why, and no box.
  Editor(0).SetEditArea(dhe::eaText);
  QKeyEvent euro(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u20AC"));
  QApplication::sendEvent(&Host(), &euro);
  EXPECT_EQ(Bytes(Editor(0)), "abc");
  EXPECT_EQ(Form().StatusLine->Notice->text().toStdString(), "\"\u20AC\" is not in the character set Code page 437");
  EXPECT_TRUE(modal.Errors.empty());
  // One it holds is typed in its byte there.
  QKeyEvent sigma(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u03A3"));
  QApplication::sendEvent(&Host(), &sigma);
  EXPECT_EQ(Bytes(Editor(0)), "\xE4" "abc");

  Start({file});
  EXPECT_EQ(Editor(0).Charset(), dhe::tcCodePage437);
}

TEST_F(ToolsTest, EverydayKeysAndDialogs) {
  const std::string file = MakeFile("daily.bin", "0123456789");
  StartShown({file});
  // Ctrl+G opens Go to; Escape closes it, and the Find dialog too.
  QTest::keyClick(&Host(), Qt::Key_G, Qt::ControlModifier);
  ASSERT_TRUE(app::GotoDlg()->isVisible());
  QTest::keyClick(app::GotoDlg()->Edit1, Qt::Key_Escape);
  EXPECT_FALSE(app::GotoDlg()->isVisible());
  QTest::keyClick(&Host(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(app::FindDlg()->isVisible());
  QTest::keyClick(app::FindDlg()->Edit1, Qt::Key_Escape);
  EXPECT_FALSE(app::FindDlg()->isVisible());

  // Save as and Export open beside the file, not where another dialog was last.
  modal.SaveAnswers.push_back(std::nullopt);
  modal.ExportAnswers.push_back(std::nullopt);
  Act([&] { Form().SpeedButton2Click(); });
  Act([&] { Form().SpeedButton15Click(); });
  const std::string folder = file.substr(0, file.find_last_of('/'));
  EXPECT_EQ(modal.DialogFolders, (std::vector<std::string>{folder, folder}));

  // "Save" sits after the buttons of the toolbar, then the Tools menu.
  MarkChanged(Editor(0));
  QTest::mouseClick(Form().SaveButton, Qt::LeftButton);
  EXPECT_EQ(ReadFile(file), "*0123456789");
  EXPECT_LT(Form().SpeedButton8->x(), Form().SaveButton->x());
  EXPECT_LT(Form().SaveButton->x(), Form().ToolsButton->x());

  // With the last tab closed, the dialogs that act on a tab go, and keys come back here.
  QTest::keyClick(&Host(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(app::FindDlg()->isVisible());
  Form().CloseTab(0);
  EXPECT_FALSE(app::FindDlg()->isVisible());
  EXPECT_FALSE(app::GotoDlg()->isVisible());
  modal.OpenAnswers.push_back({});
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &Form(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(modal.OpenDialogs, 1) << "Ctrl+O reached the main window";
}

}  // namespace
}  // namespace apptest
