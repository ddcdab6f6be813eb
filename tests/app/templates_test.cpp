// The template panel: choosing and applying a template, its refreshes and its failures.
#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include "app/TemplatePanel.h"
#include "appfixture.h"
#include "editor/view/keditcommon.h"
#include "systemreasons.h"

namespace apptest {
namespace {

class TemplateTest : public AppTest {
 protected:
  app::TTemplatePanel& Panel() const { return *Form().TemplatePanel; }
  std::string Names() const { return Panel().Label1->text().toStdString(); }
  std::string Values() const { return Panel().Label2->text().toStdString(); }

  // Chooses a template file through the Template button.
  void Choose(const std::string& templateFile) {
    modal.TemplateAnswers.push_back(templateFile);
    Act([&] { Form().SpeedButton5->click(); });
  }

  void ClickTab(int index) {
    QTabBar* bar = Form().PC->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCoreApplication::processEvents();
  }

  // Lets the waiting refresh of the panel run now, as it would after its pause.
  void RunRefresh() {
    QTimer& timer = *Form().TemplateRefresh;
    ASSERT_TRUE(timer.isActive());
    timer.start(0);
    for (int i = 0; i < 100 && timer.isActive(); ++i) QCoreApplication::processEvents();
    ASSERT_FALSE(timer.isActive());
  }

  static void Replace(app::TKHexEditor& editor, std::string bytes) {
    ASSERT_TRUE(editor.ExecuteCommand(dhe::ecSelectAll));
    ASSERT_TRUE(editor.ExecuteCommand(dhe::ecInsertString, &bytes));
  }
};

TEST_F(TemplateTest, PanelLayout) {
  Start();
  const app::TTemplatePanel& panel = Panel();
  EXPECT_EQ(panel.width(), 215);
  EXPECT_EQ(panel.Panel3->geometry(), QRect(0, 0, 215, 31));
  EXPECT_EQ(panel.Panel3->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
  const auto* caption = panel.Panel3->findChild<QLabel*>(QStringLiteral("Panel3Caption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Template");
  EXPECT_EQ(panel.Image1->toolTip(), "Reload file");
  EXPECT_EQ(panel.Image2->toolTip(), "Close");
  EXPECT_LT(panel.Image1->geometry().right(), 215 / 2) << "Reload file sits at the left";
  EXPECT_GT(panel.Image2->geometry().left(), 215 / 2) << "Close sits at the right";
  EXPECT_FALSE(panel.Image1->pixmap().isNull());
  EXPECT_EQ(panel.Label1->geometry(), QRect(8, 48, 100, 384));
  EXPECT_EQ(panel.Label2->geometry(), QRect(128, 48, 80, 384));
}

TEST_F(TemplateTest, ApplyingATemplateShowsNamesAndValues) {
  const std::string tmpl = MakeFile("t.ini",
                                    "[FSFormat]\r\n"
                                    "Signature=str(2)\r\n"
                                    "Size=UInt16|HEX\r\n"
                                    "Stamp=uint32|unixdate\r\n"
                                    "Text=nulstr\r\n");
  Start({MakeFile("data.bin", std::string("PK\x34\x12\x00\xF1\x53\x65" "a\tb\0", 12))});
  Choose(tmpl);
  EXPECT_EQ(modal.TemplateFolders,
            (std::vector<std::string>{QCoreApplication::applicationDirPath().toStdString() + "/Templates/"}));
  EXPECT_TRUE(Panel().isVisibleTo(&Form()));
  EXPECT_EQ(Names(), "Signature\nSize\nStamp\nText\n");
  EXPECT_EQ(Values(), "PK\n00001234\n2023-11-14 22:13:20\na.b\n") << "a tab in the text shows as a dot";
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(TemplateTest, NoTabNoDialogAndCancelChangesNothing) {
  Start();
  Act([&] { Form().SpeedButton5->click(); });
  EXPECT_TRUE(modal.TemplateFolders.empty());

  const std::string tmpl = MakeFile("t.ini", "[FSFormat]\nA=uint8\n");
  Form().OpenFile(MakeFile("data.bin", "\x07"));
  Choose(tmpl);
  Act([&] { Form().Image2Click(); });
  modal.TemplateAnswers.push_back(std::nullopt);
  Act([&] { Form().FormKeyDown('T', dhe::ssCtrl); });
  EXPECT_EQ(modal.TemplateFolders.size(), 2u);
  EXPECT_TRUE(Panel().isHidden()) << "a cancelled dialog does not show the panel";
  EXPECT_EQ(Names(), "A\n");
  EXPECT_EQ(Values(), "7\n");
}

TEST_F(TemplateTest, AnEditRefreshesAfterAPauseAndReloadAtOnce) {
  const std::string tmpl = MakeFile("t.ini", "[FSFormat]\nA=uint8\n");
  Start({MakeFile("data.bin", "\x01")});
  Form().ShowCentred();
  QApplication::setActiveWindow(&Form());
  Choose(tmpl);
  EXPECT_EQ(Values(), "1\n");
  QWidget* host = QApplication::focusWidget();
  QTest::keyClicks(host, "2");
  QTest::keyClicks(host, "3");
  EXPECT_EQ(Values(), "1\n") << "not while the typing goes on";
  EXPECT_TRUE(Form().TemplateRefresh->isActive());
  EXPECT_GE(Form().TemplateRefresh->interval(), 100);
  RunRefresh();
  EXPECT_EQ(Values(), "35\n");

  Replace(Editor(0), "\x02");
  Form().TemplateRefresh->stop();
  QTest::mouseClick(Panel().Image1, Qt::LeftButton);
  EXPECT_EQ(Values(), "2\n") << "Reload decodes at once";

  QTest::mouseClick(Panel().Image2, Qt::LeftButton);
  EXPECT_TRUE(Panel().isHidden());
  EXPECT_EQ(Form().TemplateFields.size(), 1u) << "the template stays loaded";
  Replace(Editor(0), "\x04");
  EXPECT_FALSE(Form().TemplateRefresh->isActive()) << "a hidden panel is not refreshed";
}

TEST_F(TemplateTest, AnAutomaticRefreshThatFailsShowsItsErrorOnce) {
  const std::string tmpl = MakeFile("t.ini", "[FSFormat]\nN=str(2)|hex\n");
  Start({MakeFile("data.bin", "12")});
  Form().ShowCentred();
  Choose(tmpl);
  ASSERT_EQ(Values(), "0000000C\n");
  Replace(Editor(0), "AB");
  RunRefresh();
  EXPECT_EQ(modal.Errors, std::vector<std::string>{"\"AB\" is an invalid integer"});
  EXPECT_EQ(Values(), "0000000C\n");
  Replace(Editor(0), "34");
  RunRefresh();
  EXPECT_EQ(modal.Errors.size(), 1u) << "no error box after every edit";
  EXPECT_EQ(Values(), "0000000C\n");
  QTest::mouseClick(Panel().Image1, Qt::LeftButton);
  EXPECT_EQ(Values(), "00000022\n");
  Replace(Editor(0), "56");
  RunRefresh();
  EXPECT_EQ(Values(), "00000038\n") << "a good refresh lets the automatic ones run again";
}

TEST_F(TemplateTest, ThePanelEmptiesWhenItsTabCloses) {
  const std::string tmpl = MakeFile("t.ini", "[FSFormat]\nA=uint8\n");
  Start({MakeFile("a.bin", "\x0A"), MakeFile("b.bin", "\x0B"), MakeFile("c.bin", "\x0C")});
  Form().ShowCentred();
  QApplication::setActiveWindow(&Form());
  Choose(tmpl);
  ASSERT_EQ(Values(), "12\n");
  Act([&] { Form().CloseTab(0); });
  EXPECT_EQ(Values(), "12\n") << "another tab's closing leaves it";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(Names(), "");
  EXPECT_EQ(Values(), "");
  EXPECT_FALSE(Panel().isHidden());
}

TEST_F(TemplateTest, ValuesTakeTheWidthTheNamesLeaveAndALongOneHasATooltip) {
  const std::string tmpl = MakeFile("t.ini", "[FSFormat]\nA=str(20)\nB=str(60)\nLongerFieldNameThanTheColumn=uint8\n");
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST", sixty = std::string(60, 'W');
  Start({MakeFile("data.bin", twenty + sixty + "\x07")});
  Form().ShowCentred();
  Choose(tmpl);
  app::TColumnLabel& values = *Panel().Label2;
  EXPECT_EQ(Panel().Label1->geometry(), QRect(8, 48, 100, 384)) << "the names keep their designed room";
  EXPECT_EQ(values.geometry(), QRect(128, 48, 80, 384));

  const std::string narrow = MakeFile("narrow.ini", "[FSFormat]\nA=str(20)\nB=str(60)\n");
  Choose(narrow);
  const int namesWidth = Panel().Label1->fontMetrics().horizontalAdvance("A");
  EXPECT_EQ(values.geometry(), QRect(8 + namesWidth + 20, 48, 208 - (8 + namesWidth + 20), 384));
  EXPECT_GE(values.width(), values.fontMetrics().horizontalAdvance(QString::fromStdString(twenty)))
      << "twenty letters fit whole";

  // The sixty letters do not fit: their line shows them whole as its tooltip, the other not.
  const int line = values.fontMetrics().lineSpacing();
  const QPoint onFirst(4, line / 2), onSecond(4, line + line / 2), below(4, 5 * line);
  EXPECT_EQ(values.CutLineAt(onFirst), "");
  EXPECT_EQ(values.CutLineAt(onSecond).toStdString(), sixty);
  EXPECT_EQ(values.CutLineAt(below), "");
  QHelpEvent help(QEvent::ToolTip, onSecond, values.mapToGlobal(onSecond));
  QApplication::sendEvent(&values, &help);
  EXPECT_EQ(QToolTip::text().toStdString(), sixty);
  QToolTip::hideText();
}

TEST_F(TemplateTest, AUserTabSwitchRefreshesEvenWhileHiddenAndTheProgramsDoesNot) {
  const std::string tmpl = MakeFile("t.ini", "[FSFormat]\nA=uint8\n");
  const std::string a = MakeFile("a.bin", "\x0A"), b = MakeFile("b.bin", "\x0B");
  Start({a, b});
  Form().ShowCentred();
  Choose(tmpl);
  EXPECT_EQ(Values(), "11\n");
  Act([&] { Form().Image2Click(); });

  ClickTab(0);
  EXPECT_EQ(Form().PC->currentIndex(), 0);
  EXPECT_EQ(Values(), "10\n") << "the hidden panel follows the user's switch";

  Form().OpenFile(b);  // activates the open tab of b
  QCoreApplication::processEvents();
  EXPECT_EQ(Form().PC->currentIndex(), 1);
  EXPECT_EQ(Values(), "10\n");
  Form().OpenFile(MakeFile("c.bin", "\x0C"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Values(), "10\n");
  Act([&] { Form().CloseTab(2); });
  QCoreApplication::processEvents();
  EXPECT_EQ(Values(), "10\n") << "closing a tab is no switch of the user's";

  ClickTab(Form().PC->currentIndex());
  EXPECT_EQ(Values(), "10\n") << "a click on the active tab switches nothing";
  ClickTab(0);
  EXPECT_EQ(Values(), "10\n");
  ClickTab(1);
  EXPECT_EQ(Values(), "11\n");
  EXPECT_TRUE(Panel().isHidden());
}

TEST_F(TemplateTest, CloseAllTabsHidesThePanelAndARefreshWithoutATabSetsOnlyTheNames) {
  const std::string first = MakeFile("first.ini", "[FSFormat]\nA=uint8\n");
  const std::string second = MakeFile("second.ini", "[FSFormat]\nB=uint8\nC=uint8\n");
  Start({MakeFile("a.bin", "\x05\x06")});
  Choose(first);
  ASSERT_EQ(Values(), "5\n");
  Act([&] { Form().MenuItem7Click(); });
  EXPECT_TRUE(Panel().isHidden());
  EXPECT_EQ(Names(), "") << "the panel empties with the tab it showed";
  EXPECT_EQ(Values(), "");
  Act([&] { Form().LoadTemplate(second); });
  Act([&] { Form().ApplyTemplate(); });
  EXPECT_EQ(Names(), "B\nC\n");
  EXPECT_EQ(Values(), "") << "no tab: nothing decoded";
}

TEST_F(TemplateTest, MissingFileOrSectionGivesEmptyColumnsWithoutAMessage) {
  const std::string tmpl = MakeFile("t.ini", "[FSFormat]\nA=uint8\n");
  const std::string other = MakeFile("other.ini", "[Other]\nA=uint8\n");
  Start({MakeFile("a.bin", "\x05")});
  for (const std::string& name : {Path("missing.ini"), other}) {
    Choose(tmpl);
    ASSERT_EQ(Values(), "5\n");
    Choose(name);
    EXPECT_EQ(Names(), "") << name;
    EXPECT_EQ(Values(), "") << name;
  }
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(TemplateTest, Failures) {
  const std::string good = MakeFile("good.ini", "[FSFormat]\nA=uint8\nB=uint8\n");
  const std::string badLength = MakeFile("length.ini", "[FSFormat]\nX=uint8\nY=str()\n");
  const std::string badFormat = MakeFile("format.ini", "[FSFormat]\nN=uint8\nS=str(4)|hex\n");
  Start({MakeFile("a.bin", "\x05" "ABCD")});
  Choose(good);
  ASSERT_EQ(Values(), "5\n65\n");

  struct Case {
    std::string file;
    std::string error;
    std::string names;
    std::string values;
  };
  const Case cases[] = {
      // The file system's error; the fields stay, no refresh follows.
      {Path(""), "Unable to open file \"" + Path("") + "\": " + SystemReason(TStagedFailure::Folder), "A\nB\n",
       "5\n65\n"},
      // The load stops at the bad line; no refresh follows.
      {badLength, "\"\" is an invalid integer", "A\nB\n", "5\n65\n"},
      // The refresh stops at the field: the names are new, the values are the old ones.
      {badFormat, "\"ABCD\" is an invalid integer", "N\nS\n", "5\n65\n"},
  };
  for (const Case& c : cases) {
    modal.Errors.clear();
    Act([&] { Form().Image2Click(); });
    Choose(c.file);
    EXPECT_EQ(modal.Errors, std::vector<std::string>{c.error});
    EXPECT_TRUE(Panel().isVisibleTo(&Form())) << c.file;
    EXPECT_EQ(Names(), c.names) << c.file;
    EXPECT_EQ(Values(), c.values) << c.file;
  }
  // An unreadable file keeps the loaded fields: a reload afterwards still uses them.
  Choose(good);
  Replace(Editor(0), "\x09\x08");
  modal.Errors.clear();
  Choose(Path(""));
  EXPECT_EQ(modal.Errors.size(), 1u);
  EXPECT_EQ(Values(), "5\n65\n") << "no refresh after the error";
  Act([&] { Form().Image1Click(); });
  EXPECT_EQ(Names(), "A\nB\n");
  EXPECT_EQ(Values(), "9\n8\n");
}

TEST_F(TemplateTest, AShippedTemplateOverABitmap) {
  const std::string header(
      "BM" "\x46\0\0\0" "\0\0" "\0\0" "\x36\0\0\0"
      "\x28\0\0\0" "\x02\0\0\0" "\xFE\xFF\xFF\xFF" "\x01\0" "\x18\0" "\0\0\0\0" "\x10\0\0\0"
      "\x13\x0B\0\0" "\x13\x0B\0\0" "\0\0\0\0" "\0\0\0\0",
      54);
  Start({MakeFile("image.bmp", header + std::string(16, '\x7F'))});
  Choose(std::string(DHE_TEMPLATES_DIR) + "/bmp.ini");
  EXPECT_EQ(Names(),
            "Signature\nFileSize\nReserved1\nReserved2\nDataOffset\nHeaderSize\nWidth\nHeight\nPlanes\nBitCount\n"
            "Compression\nImageSize\nXPelsPerM\nYPelsPerM\nColorsUsed\nColorsImp\n");
  EXPECT_EQ(Values(), "BM\n70\n0\n0\n54\n40\n2\n-2\n1\n24\n0\n16\n2835\n2835\n0\n0\n");
}

}  // namespace
}  // namespace apptest
