// The Find and Go to dialogs, driven as a user fills them in.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QApplication>

#include "app/StatusLine.h"
#include "app/Unit2.h"
#include "app/Unit_find.h"
#include "app/core/offsettext.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

// Nearly every test starts the program, fills in a dialog's own widgets, clicks its button, and
// reads the result back from the editor's selection and top line or from the texts in
// modal.Errors. The ReadOffset test alone calls its function directly. Open or Start has to run
// before the helpers, and the editor Open returns is the first tab's. GoTo and Find set every
// input they use on each call, because the dialogs keep their contents from one call to the next.
class DialogTest : public AppTest {
 protected:
  app::TKHexEditor& Open(const std::string& contents) {
    Start({MakeFile("data.bin", contents)});
    return Editor(0);
  }
  void GoTo(const std::string& text, bool hex) {
    app::TGotoDlg& dlg = *app::GotoDlg();
    dlg.Edit1->setText(QString::fromStdString(text));
    (hex ? dlg.RadioButton2 : dlg.RadioButton1)->setChecked(true);
    Act([&] { dlg.Button1->click(); });
  }
  void Find(const std::string& text, bool hex, bool caseSensitive, bool fromBeginning) {
    app::TFindDlg& dlg = *app::FindDlg();
    dlg.Edit1->setText(QString::fromStdString(text));
    (hex ? dlg.RadioButton2 : dlg.RadioButton1)->setChecked(true);
    dlg.CheckBox1->setChecked(caseSensitive);
    dlg.CheckBox2->setChecked(fromBeginning);
    Act([&] { dlg.Button1->click(); });
  }
};

TEST_F(DialogTest, GoToReadsDecimalAndHexadecimalOffsets) {
  struct Case {
    std::string text;
    bool hex;
    std::int64_t caret;
    std::int64_t topLine;
  };
  // The expected top line is the caret's line at 16 bytes a line: 255 / 16 gives 15, 17 gives 1
  // and 15 gives 0. Offsets outside the data are clamped, so -5 goes to 0 and 99999 to 4000, just
  // behind the last byte. A topLine of -1 stands for MaxTopLine(). Both large entries are 2^32 +
  // 1, which would become offset 1 if cut to 32 bits.
  const Case cases[] = {
      {"255", false, 255, 15}, {"+255", false, 255, 15}, {"  255", false, 255, 15}, {"$FF", false, 255, 15},
      {"0xFF", false, 255, 15}, {"xFF", false, 255, 15}, {"ff", true, 255, 15},     {"17", false, 17, 1},
      {"15", false, 15, 0},     {"-5", false, 0, 0},     {"99999", false, 4000, -1},
      // Beyond 32 bits nothing wraps round to a small offset: this is past the end.
      {"4294967297", false, 4000, -1}, {"100000001", true, 4000, -1},
  };
  app::TKHexEditor& editor = Open(std::string(4000, 'x'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GoTo(c.text, c.hex);
    EXPECT_EQ(editor.SelStart(), (dhe::TKHexEditorSelection{c.caret, 0}));
    EXPECT_EQ(editor.SelEnd(), (dhe::TKHexEditorSelection{c.caret, 0}));
    EXPECT_EQ(editor.TopLine(), c.topLine >= 0 ? c.topLine : editor.MaxTopLine());
  }
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(DialogTest, GoToWithAnEmptyFieldOrABadNumber) {
  app::TKHexEditor& editor = Open(std::string(100, 'x'));
  // Moves the caret away from 0 first, so that the jump made by the empty field can be seen.
  GoTo("50", false);
  GoTo("", false);
  EXPECT_EQ(app::GotoDlg()->Edit1->text(), "0");
  EXPECT_EQ(editor.SelEnd().Index, 0);

  // Every refused entry below must leave the caret at this 50, which differs from both the start
  // and the end of the data.
  GoTo("50", false);
  struct Case {
    std::string text;
    bool hex;
    std::string message;
  };
  // The twenty nines do not fit in 64 bits and are refused like a bad digit, whereas a number that
  // merely lies past the end is clamped without a message.
  const Case cases[] = {
      // Bare digits are converted with "$" put in front, prefixed ones as typed.
      {"ffz", true, "\"$ffz\" is an invalid integer"},
      {"$$ff", true, "\"$$ff\" is an invalid integer"},
      {"0x", true, "\"0x\" is an invalid integer"},
      {"0xg", true, "\"0xg\" is an invalid integer"},
      {"12a", false, "\"12a\" is an invalid integer"},
      {"99999999999999999999", false, "\"99999999999999999999\" is an invalid integer"},
  };
  for (const Case& c : cases) {
    // Errors accumulate, so without this the comparison with a single message would fail from the
    // second case on.
    modal.Errors.clear();
    GoTo(c.text, c.hex);
    EXPECT_EQ(modal.Errors, std::vector<std::string>{c.message});
    EXPECT_EQ(editor.SelEnd().Index, 50) << "the caret stays";
    EXPECT_EQ(app::GotoDlg()->Edit1->text().toStdString(), c.text) << "the dialog keeps its text";
  }
}

// Finding, or not finding, shows no message box; only an entry that is no search does.
TEST_F(DialogTest, FindStepsThroughMatchesAndShowsNoMessage) {
  // The matches lie at 0 (abc), 4 (ABC), 8 (MZ) and 11 (abc), and the expected indexes below rest
  // on that.
  app::TKHexEditor& editor = Open("abc ABC MZ abc");
  Find("abc", false, false, false);
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 0);
  // The same request moves on because the match at 0 is already selected; a search that started at
  // the selection's own start would find it again.
  Find("abc", false, false, false);
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 4);
  Find("abc", false, true, false);
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 11);  // case sensitive skips nothing more to find before it

  Find("abc", false, true, true);  // from the beginning every time
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 0);
  Find("abc", false, true, true);
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 0);

  // 4D 5A are the bytes of MZ. The end index is exclusive, so two bytes from 8 end at 10.
  Find("4D 5A", true, false, true);
  EXPECT_EQ(editor.SelStart().Index, 8);
  EXPECT_EQ(editor.SelEnd().Index, 10);

  Find("4G", true, false, false);  // not digits: nothing moves, and the error box says why, as Find all's does
  EXPECT_EQ(editor.SelStart().Index, 8);
  EXPECT_EQ(editor.SelEnd().Index, 10);
  EXPECT_EQ(modal.Errors, std::vector<std::string>{"Not a hexadecimal digit at position 1: \"G\""});
  // Emptied so that the last check covers only the two searches that follow.
  modal.Errors.clear();

  Find("zzz", false, false, true);  // not there: the caret stays at the start
  EXPECT_EQ(editor.SelStart().Index, 0);
  EXPECT_EQ(editor.SelEnd().Index, 0);
  EXPECT_EQ(editor.TopLine(), 0);

  Find("", false, false, false);
  EXPECT_TRUE(modal.Errors.empty());
}

// In hexadecimal mode the digits may come with the prefixes people write them with.
TEST(ReadOffset, HexadecimalTakesTheUsualPrefixes) {
  struct Case {
    std::string text;
    bool hex;
    std::int64_t offset;
  };
  // A prefix makes the number hexadecimal even when hex is false: "10" gives 10 there, but "$10"
  // gives 16. The sign comes before the prefix, and a negative value is returned as it is, without
  // the clamping that Go to shows.
  const Case cases[] = {
      {"10", true, 16},   {"$10", true, 16},  {"0x10", true, 16}, {"0X10", true, 16}, {"x10", true, 16},
      {"X10", true, 16},  {" 0x10", true, 16}, {"+$10", true, 16}, {"-0x10", true, -16}, {"0", true, 0},
      {"ff", true, 255},  {"$FF", true, 255}, {"10", false, 10},  {"$10", false, 16},  {"0x10", false, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(app::ReadOffset(c.text, c.hex), c.offset) << c.text << (c.hex ? " hex" : "");
}

// Uses real key and mouse events where the other tests set the text and call click(), so the field
// must also accept each prefix character as it is typed.
TEST_F(DialogTest, GoToInHexadecimalTakesTheUsualPrefixes) {
  app::TKHexEditor& editor = Open(std::string(4000, 'x'));
  app::TGotoDlg& dlg = *app::GotoDlg();
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QTest::mouseClick(dlg.RadioButton2, Qt::LeftButton);
  ASSERT_TRUE(dlg.RadioButton2->isChecked());
  for (const char* typed : {"10", "$10", "0x10", "0X10"}) {
    SCOPED_TRACE(typed);
    // Puts the caret back at 0; otherwise every pass after the first would find it at 16 already
    // and prove nothing.
    GoTo("0", true);
    // Typed keys are added to the text in the field, so "$10" would otherwise follow the 0 left by
    // the line above.
    dlg.Edit1->clear();
    QTest::keyClicks(dlg.Edit1, typed);
    QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    EXPECT_EQ(editor.SelEnd(), (dhe::TKHexEditorSelection{16, 0}));
    EXPECT_EQ(editor.TopLine(), 1);
  }
  EXPECT_TRUE(modal.Errors.empty());
}

using Range = std::pair<std::int64_t, std::int64_t>;

// F3 repeats the last Find forward from the caret, Shift+F3 backward, with its options.
TEST_F(DialogTest, F3AndShiftF3RepeatTheLastFind) {
  // ab lies at 0, 6 and 12, and AB at 3 and 9.
  app::TKHexEditor& editor = Open("ab AB ab AB ab");
  Form().ShowCentred();
  QApplication::setActiveWindow(&Form());
  const auto press = [](Qt::KeyboardModifiers modifiers) {
    // The key goes to whichever widget has the focus, so the main window must be active before
    // each press; that is why it is activated again after using the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, modifiers);
  };
  const auto selected = [&] { return Range(editor.SelectionStartOrdered().Index, editor.SelectionEndOrdered().Index); };
  const auto notice = [&] { return Form().StatusLine->Notice->text().toStdString(); };

  press({});  // nothing to repeat yet: the Find dialog asks for it
  EXPECT_TRUE(app::FindDlg()->isVisible());
  app::FindDlg()->hide();

  Find("AB", false, true, false);  // case sensitive
  EXPECT_EQ(selected(), Range(3, 5));
  QApplication::setActiveWindow(&Form());
  // From 3..5, F3 finds 9..11 and then nothing further. Shift+F3 goes back to 3..5 and then finds
  // nothing earlier. The search does not wrap round, and a failed one keeps the selection.
  const std::pair<std::string, Range> steps[] = {
      {"F3", {9, 11}}, {"F3", {9, 11}}, {"Shift+F3", {3, 5}}, {"Shift+F3", {3, 5}}, {"F3", {9, 11}},
  };
  // Runs parallel to steps, one notice for each press. The empty entries after "Not found" show
  // that a successful repeat clears the notice.
  const char* notices[] = {"", "Not found", "", "Not found", ""};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    press(steps[i].first == "F3" ? Qt::NoModifier : Qt::ShiftModifier);
    EXPECT_EQ(selected(), steps[i].second);
    EXPECT_EQ(notice(), notices[i]);
  }

  // The request keeps being hexadecimal digits, not case sensitive.
  Find("61 62", true, false, true);
  QApplication::setActiveWindow(&Form());
  EXPECT_EQ(selected(), Range(0, 2));
  // From 0..2, a repeat that ignored case would stop at AB, at 3; reaching 6 shows that the bytes
  // are matched exactly although the case box is off.
  press({});
  EXPECT_EQ(selected(), Range(6, 8)) << "61 62 are the bytes of ab only";
  press(Qt::ShiftModifier);
  EXPECT_EQ(selected(), Range(0, 2));
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(DialogTest, DialogsDoNothingWithoutATabAndKeepTheirLayoutWhenResized) {
  // No file is given, so there is no editor for either dialog to act on, and clicking must be
  // harmless.
  Start();
  Find("abc", false, false, false);
  GoTo("10", false);
  EXPECT_TRUE(modal.Errors.empty());

  app::TFindDlg& dlg = *app::FindDlg();
  const QRect before = dlg.Button1->geometry();
  dlg.resize(600, 400);
  EXPECT_EQ(dlg.Button1->geometry(), before);
  // Fixed numbers as well, because the comparison above would also pass for a button that stays in
  // a wrong place.
  EXPECT_EQ(before, QRect(229, 152, 75, 25));
  EXPECT_EQ(app::GotoDlg()->Button1->geometry(), QRect(176, 30, 75, 25));
}

}  // namespace
}  // namespace apptest
