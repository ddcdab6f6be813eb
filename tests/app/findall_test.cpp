// Find all through the window: the dialog's button, the list filling in, a row picked with the
// mouse, the tints in the view, a malformed pattern, and a list that follows edits.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "app/FindAllPanel.h"
#include "app/Program.h"
#include "app/StatusLine.h"
#include "app/Unit_find.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

class FindAllTest : public AppTest {
 protected:
  // "MZ" at 0x10, 0x30, 0x55 and 0x80 among dots.
  std::string Sample() const {
    std::string bytes(0x100, '.');
    for (std::size_t at : {0x10, 0x30, 0x55, 0x80}) bytes.replace(at, 2, "MZ");
    return bytes;
  }
  dhe::TQtControlHost* Host() const { return Form().Tabs().HostOfPage(Form().PC->currentWidget()); }
  std::string Summary() const { return Form().FindAllPanel->Summary->text().toStdString(); }
  // Types the pattern into the Find dialog, opened with its key, and presses "Find all".
  void FindAllByKeys(const std::string& text, bool hex, bool regex) {
    QTest::keyClick(Host(), Qt::Key_F, Qt::ControlModifier);
    app::TFindDlg& dlg = *app::FindDlg();
    EXPECT_TRUE(dlg.isVisible());
    dlg.Edit1->clear();
    QTest::keyClicks(dlg.Edit1, QString::fromStdString(text));
    QTest::mouseClick(hex ? dlg.RadioButton2 : dlg.RadioButton1, Qt::LeftButton);
    dlg.CheckBox3->setChecked(regex);
    Act([&] { QTest::mouseClick(dlg.Button2, Qt::LeftButton); });
    // The search runs between events; it is done when the Cancel button goes grey.
    for (int i = 0; i < 1000 && Form().FindAllPanel->CancelButton->isEnabled(); ++i) QApplication::processEvents();
  }
  std::vector<dhe::TKTint> TintsOf(std::int64_t from, std::int64_t to) {
    std::vector<dhe::TKTint> tints;
    Form().Tabs().ActiveEditor()->Document().Decorations().TintsIn(from, to, tints);
    return tints;
  }
};

TEST_F(FindAllTest, TheListFillsAndAClickOnTheThirdRowPutsTheCaretThere) {
  StartShown({MakeFile("data.bin", Sample())});
  FindAllByKeys("4D 5A", true, false);
  ASSERT_TRUE(modal.Errors.empty()) << modal.Errors.front();
  EXPECT_EQ(Summary(), "4 matches");
  QTableView& table = *Form().FindAllPanel->Table;
  ASSERT_TRUE(table.isVisible());
  ASSERT_EQ(table.model()->rowCount(), 4);
  EXPECT_EQ(table.model()->index(2, 0).data().toString().toStdString(), "0x00000055");
  EXPECT_EQ(table.model()->index(2, 2).data().toString().toStdString(), "2E 2E 2E 2E [4D 5A] 2E 2E 2E 2E");
  EXPECT_EQ(table.model()->index(2, 3).data().toString().toStdString(), "....[MZ]....");

  const QRect row = table.visualRect(table.model()->index(2, 1));
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, row.center());
  app::TKHexEditor& editor = *Form().Tabs().ActiveEditor();
  EXPECT_EQ(editor.SelStart().Index, 0x55);
  EXPECT_EQ(editor.SelEnd().Index, 0x57);

  // The matches in view are tinted, those outside the asked bytes are not.
  const std::vector<dhe::TKTint> tints = TintsOf(0x20, 0x60);
  ASSERT_EQ(tints.size(), 2u);
  EXPECT_EQ(tints[0].Start, 0x30);
  EXPECT_EQ(tints[1].End, 0x57);
}

TEST_F(FindAllTest, WildcardsAndRegularExpressionsListTheirMatches) {
  std::string bytes = Sample();
  bytes.replace(0x40, 3, "MQZ");
  StartShown({MakeFile("data.bin", bytes)});
  FindAllByKeys("4D ??", true, false);
  EXPECT_EQ(Summary(), "5 matches");
  FindAllByKeys("M[A-Z]{1,2}", false, true);
  EXPECT_EQ(Summary(), "5 matches");
  EXPECT_EQ(Form().FindAllPanel->Table->model()->index(2, 1).data().toString().toStdString(), "3");  // MQZ
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(FindAllTest, AMalformedPatternIsToldWithItsPlaceAndNothingRuns) {
  StartShown({MakeFile("data.bin", Sample())});
  FindAllByKeys("4D 5A", true, false);
  FindAllByKeys("(MZ", false, true);
  ASSERT_EQ(modal.Errors.size(), 1u);
  EXPECT_NE(modal.Errors.front().find("position"), std::string::npos) << modal.Errors.front();
  EXPECT_EQ(Summary(), "4 matches");  // the last list stays
  modal.Errors.clear();
  FindAllByKeys("4D 5G", true, false);
  ASSERT_EQ(modal.Errors.size(), 1u);
  EXPECT_NE(modal.Errors.front().find("position"), std::string::npos) << modal.Errors.front();
}

// Find and Find all read the entry the same way: one that is no search is the same error box
// in both, never a quiet "Not found" in one and a box in the other.
TEST_F(FindAllTest, AnEntryThatIsNoSearchIsTheSameErrorInFindAndFindAll) {
  StartShown({MakeFile("data.bin", Sample())});
  struct Case {
    const char* text;
    bool hex, regex;
    const char* error;
  };
  const Case cases[] = {
      {"4D 5G", true, false, "Not a hexadecimal digit at position 4: \"G\""},
      {"   ", true, false, "Nothing to find"},
      {"(MZ", false, true, "Regular expression error at position 3: missing closing parenthesis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    modal.Errors.clear();
    FindAllByKeys(c.text, c.hex, c.regex);
    app::TFindDlg& dlg = *app::FindDlg();
    Act([&] { QTest::mouseClick(dlg.Button1, Qt::LeftButton); });
    EXPECT_EQ(modal.Errors, (std::vector<std::string>{c.error, c.error}));
    EXPECT_EQ(Form().Tabs().ActiveEditor()->SelStart().Index, 0) << "nothing was selected";
    EXPECT_EQ(Form().Tabs().ActiveEditor()->SelEnd().Index, 0);
  }
}

// A keystroke takes out the match it wrote over; one put in before matches moves them; the rows
// and tints of the others stay, at their new offsets.
TEST_F(FindAllTest, AnEditKeepsTheMatchesItDidNotTouchAtTheirNewOffsets) {
  StartShown({MakeFile("data.bin", Sample())});
  FindAllByKeys("MZ", false, false);
  EXPECT_EQ(TintsOf(0, 0x100).size(), 4u);
  app::TKHexEditor& editor = *Form().Tabs().ActiveEditor();
  const auto typeAt = [&](std::int64_t offset, bool overwrite) {
    Form().Search().GoToOffset(offset);
    Form().ReturnToEditor();
    if (editor.OverwriteMode() != overwrite) QTest::keyClick(Host(), Qt::Key_Insert);
    ASSERT_EQ(editor.OverwriteMode(), overwrite);
    QTest::keyClick(Host(), Qt::Key_0);
  };
  typeAt(0x10, true);  // over the first match's 'M'
  typeAt(0x20, false);  // a byte put in before the other three
  EXPECT_EQ(Summary(), "3 matches (the bytes changed since: find all again to refresh)");
  QTableView& table = *Form().FindAllPanel->Table;
  ASSERT_EQ(table.model()->rowCount(), 3);
  EXPECT_EQ(table.model()->index(0, 0).data().toString().toStdString(), "0x00000031");
  EXPECT_EQ(table.model()->index(2, 0).data().toString().toStdString(), "0x00000081");
  EXPECT_EQ(table.model()->index(1, 3).data().toString().toStdString(), "....[MZ]....");
  const std::vector<dhe::TKTint> tints = TintsOf(0, 0x101);
  ASSERT_EQ(tints.size(), 3u);
  EXPECT_EQ(tints[0].Start, 0x31);
  EXPECT_EQ(tints[1].Start, 0x56);
  EXPECT_EQ(tints[2].End, 0x83);
  // A row picked after the edit selects the match where it is now.
  QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(1, 0)).center());
  EXPECT_EQ(editor.SelStart().Index, 0x56);
  EXPECT_EQ(editor.Document().ReadString(0x56, 0x58), "MZ");
  // Closing the tab takes its list along.
  Form().CloseTab(0);
  EXPECT_EQ(Form().FindAllPanel->Run(), nullptr);
}

// An expression that reaches PCRE2's match limit ends the search with one error box, and the
// panel already says why when the box shows.
TEST_F(FindAllTest, AnErrorEndsTheSearchWithOneBoxThatThePanelExplains) {
  StartShown({MakeFile("a.bin", std::string(200000, 'a'))});
  // What the panel says when the box shows: the search is over, and why.
  std::string summaryAtTheBox;
  modal.OnError = [&] { summaryAtTheBox = Summary(); };
  FindAllByKeys("(a+)+(b|c)", false, true);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  ASSERT_EQ(modal.Errors.size(), 1u);
  EXPECT_EQ(summaryAtTheBox, "No matches (stopped: Regular expression error: match limit exceeded)");
  EXPECT_EQ(modal.Errors.front(), "Regular expression error: match limit exceeded");
  EXPECT_FALSE(Form().FindAllPanel->CancelButton->isEnabled());
  EXPECT_EQ(Summary(), "No matches (stopped: Regular expression error: match limit exceeded)");
}

}  // namespace
}  // namespace apptest
