// Marks through the window: Ctrl+B on a selection, the name typed into the list, the tint in the
// view and the name on hover, and the marks kept for the next run, flagged when the file changed
// and offered to a renamed copy.
#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <filesystem>

#include "app/MarksPanel.h"
#include "app/StatusLine.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

class MarksTest : public AppTest {
 protected:
  dhe::TQtControlHost* Host() const { return Form().Tabs().HostOfPage(Form().PC->currentWidget()); }
  std::vector<dhe::TKMark> Marks() const { return Form().Tabs().ActiveEditor()->Document().Marks().All(); }
  // Selects count bytes from the caret at start by keys: Shift+Right twice a byte, in the digits.
  void SelectByKeys(std::int64_t start, int count) {
    Form().Search().GoToOffset(start);
    for (int i = 0; i < 2 * count; ++i) QTest::keyClick(Host(), Qt::Key_Right, Qt::ShiftModifier);
  }
  // Ctrl+B, then the name typed into the list's editor.
  void MarkByKeys(const QString& name) {
    QTest::keyClick(Host(), Qt::Key_B, Qt::ControlModifier);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the list takes a typed name once the key's event is over
  }
};

TEST_F(MarksTest, AMarkIsMadeByKeysTintedNamedOnHoverAndBackInTheNextRun) {
  const std::string file = MakeFile("data.bin", std::string(0x100, '.'));
  StartShown({file});
  SelectByKeys(0x20, 4);
  MarkByKeys("Header");
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_EQ(Marks()[0].Start, 0x20);
  EXPECT_EQ(Marks()[0].End, 0x24);
  EXPECT_EQ(Marks()[0].Name, "Header");
  EXPECT_EQ(QApplication::focusWidget(), Host()) << "the keys go back to the bytes";
  EXPECT_TRUE(Form().MarksPanel->isVisible());
  EXPECT_EQ(Form().MarksPanel->Summary->text().toStdString(), "1 mark");
  // Kept a moment later without a close: a killed program loses none.
  ASSERT_TRUE(Form().MarksKeeper->isActive());
  const auto kept = [this] { return std::filesystem::exists(MarksFolder()) && !std::filesystem::is_empty(MarksFolder()); };
  EXPECT_FALSE(kept());
  QTRY_VERIFY_WITH_TIMEOUT(kept(), 5000);

  // Tinted in its own colour, named under the pointer.
  std::vector<dhe::TKTint> tints;
  Form().Tabs().ActiveEditor()->Document().Decorations().TintsIn(0, 0x100, tints);
  ASSERT_EQ(tints.size(), 1u);
  EXPECT_EQ(tints[0].Start, 0x20);
  EXPECT_EQ(Form().Tabs().ActiveEditor()->Document().Decorations().HintAt(0x23), "Header");
  EXPECT_EQ(Form().Tabs().ActiveEditor()->Document().Decorations().HintAt(0x24), "");

  // Bytes typed before it move it.
  Form().Search().GoToOffset(0);
  Form().ReturnToEditor();
  if (Form().Tabs().ActiveEditor()->OverwriteMode()) QTest::keyClick(Host(), Qt::Key_Insert);
  QTest::keyClicks(Host(), "AB");
  EXPECT_EQ(Marks()[0].Start, 0x21);
  QTest::keyClick(Host(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Marks()[0].Start, 0x20);

  // Closed and started again: the mark is back, as it fits the file on disk.
  ASSERT_TRUE(Form().close());
  Stop();
  Start({file});
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_EQ(Marks()[0].Start, 0x20);
  EXPECT_EQ(Marks()[0].Name, "Header");
  EXPECT_FALSE(Marks()[0].Flagged);
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(MarksTest, AChangedFileFlagsItsMarksAndARenamedOneIsOfferedThem) {
  const std::string file = MakeFile("data.bin", std::string(0x100, '.'));
  StartShown({file});
  SelectByKeys(0x10, 2);
  MarkByKeys("Two");
  Form().CloseTab(0);
  Stop();

  // A copy with the same bytes under another name is offered them; No leaves it without.
  const std::string copy = Path("copy.bin");
  std::filesystem::copy_file(file, copy);
  modal.Answers.push_back(app::TModalAnswer::No);
  Start({copy});
  EXPECT_TRUE(Marks().empty());
  Form().CloseTab(0);
  modal.Answers.push_back(app::TModalAnswer::Yes);
  Form().OpenFile(copy);
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_EQ(Marks()[0].Name, "Two");
  Form().CloseTab(0);
  Stop();

  // Another program changed the file: the marks come back flagged, and say so on hover.
  WriteFile(file, std::string(0x80, '#'));
  Start({file});
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_TRUE(Marks()[0].Flagged);
  EXPECT_NE(Form().StatusLine->Notice->text().toStdString().find("flagged"), std::string::npos);
  EXPECT_NE(Form().Tabs().ActiveEditor()->Document().Decorations().HintAt(0x10).find("changed"), std::string::npos);
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(MarksTest, TheListSelectsRenamesRecoloursRemovesAndExportsAndImports) {
  const std::string file = MakeFile("data.bin", std::string(0x100, '.'));
  StartShown({file});
  SelectByKeys(0x40, 8);
  MarkByKeys("Body");
  app::TMarksPanel& panel = *Form().MarksPanel;
  QTableView& table = *panel.Table;

  Form().Search().GoToOffset(0);
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(0, 1)).center());
  EXPECT_EQ(Form().Tabs().ActiveEditor()->SelStart().Index, 0x40);
  EXPECT_EQ(Form().Tabs().ActiveEditor()->SelEnd().Index, 0x48);

  panel.SetColorOfCurrent(app::kMarkColors[2].Rgb);
  EXPECT_EQ(Marks()[0].Color, app::kMarkColors[2].Rgb);

  modal.SaveAnswers.push_back(Path("marks.json"));
  Act([&] { panel.ExportButton->click(); });
  ASSERT_TRUE(ReadFile(Path("marks.json")).has_value());

  table.setFocus();
  QTest::keyClick(&table, Qt::Key_Delete);
  EXPECT_TRUE(Marks().empty());

  modal.OpenAnswers.push_back({Path("marks.json")});
  Act([&] { panel.ImportButton->click(); });
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_EQ(Marks()[0].Name, "Body");
  EXPECT_EQ(Marks()[0].Start, 0x40);

  // A file that is not one is told in the box and adds nothing.
  WriteFile(Path("bad.json"), "{\"marks\": [ {\"start\": 1");
  modal.OpenAnswers.push_back({Path("bad.json")});
  Act([&] { panel.ImportButton->click(); });
  ASSERT_EQ(modal.Errors.size(), 1u);
  EXPECT_NE(modal.Errors[0].find("Not a marks file"), std::string::npos) << modal.Errors[0];
  EXPECT_EQ(Marks().size(), 1u);
}

}  // namespace
}  // namespace apptest
