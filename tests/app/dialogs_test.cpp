// The Find and Go to dialogs, driven as a user fills them in.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/Unit2.h"
#include "app/Unit_find.h"
#include "appfixture.h"

namespace apptest {
namespace {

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
  GoTo("50", false);
  GoTo("", false);
  EXPECT_EQ(app::GotoDlg()->Edit1->text(), "0");
  EXPECT_EQ(editor.SelEnd().Index, 0);

  GoTo("50", false);
  struct Case {
    std::string text;
    bool hex;
    std::string message;
  };
  const Case cases[] = {
      {"$ff", true, "\"$$ff\" is an invalid integer"},
      {"0x10", true, "\"$0x10\" is an invalid integer"},
      {"12a", false, "\"12a\" is an invalid integer"},
      {"99999999999999999999", false, "\"99999999999999999999\" is an invalid integer"},
  };
  for (const Case& c : cases) {
    modal.Errors.clear();
    GoTo(c.text, c.hex);
    EXPECT_EQ(modal.Errors, std::vector<std::string>{c.message});
    EXPECT_EQ(editor.SelEnd().Index, 50) << "the caret stays";
    EXPECT_EQ(app::GotoDlg()->Edit1->text().toStdString(), c.text) << "the dialog keeps its text";
  }
}

TEST_F(DialogTest, FindStepsThroughMatchesAndShowsNoMessage) {
  app::TKHexEditor& editor = Open("abc ABC MZ abc");
  Find("abc", false, false, false);
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 0);
  Find("abc", false, false, false);
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 4);
  Find("abc", false, true, false);
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 11);  // case sensitive skips nothing more to find before it

  Find("abc", false, true, true);  // from the beginning every time
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 0);
  Find("abc", false, true, true);
  EXPECT_EQ(editor.SelectionStartOrdered().Index, 0);

  Find("4D 5A", true, false, true);
  EXPECT_EQ(editor.SelStart().Index, 8);
  EXPECT_EQ(editor.SelEnd().Index, 10);

  Find("4G", true, false, false);  // not digits: nothing moves
  EXPECT_EQ(editor.SelStart().Index, 8);
  EXPECT_EQ(editor.SelEnd().Index, 10);

  Find("zzz", false, false, true);  // not there: the caret stays at the start
  EXPECT_EQ(editor.SelStart().Index, 0);
  EXPECT_EQ(editor.SelEnd().Index, 0);
  EXPECT_EQ(editor.TopLine(), 0);

  Find("", false, false, false);
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(DialogTest, DialogsDoNothingWithoutATabAndKeepTheirLayoutWhenResized) {
  Start();
  Find("abc", false, false, false);
  GoTo("10", false);
  EXPECT_TRUE(modal.Errors.empty());

  app::TFindDlg& dlg = *app::FindDlg();
  const QRect before = dlg.Button1->geometry();
  dlg.resize(600, 400);
  EXPECT_EQ(dlg.Button1->geometry(), before);
  EXPECT_EQ(before, QRect(229, 152, 75, 25));
  EXPECT_EQ(app::GotoDlg()->Button1->geometry(), QRect(176, 30, 75, 25));
}

}  // namespace
}  // namespace apptest
