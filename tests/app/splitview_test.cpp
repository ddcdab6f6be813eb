// The active document shown twice in its tab (Ctrl+U): each view has its own caret, an edit in
// one shows in the other, and both tint and name the same marks and matches.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "app/DocumentTab.h"
#include "app/FindAllPanel.h"
#include "app/StatusLine.h"
#include "appfixture.h"
#include "paintcounter.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

class SplitViewTest : public AppTest {
 protected:
  app::TDocumentTab& Tab() const { return *Form().Tabs().DocumentOfPage(Form().PC->currentWidget()); }
  // What the pointer resting on the byte's digits shows in the view.
  static std::string HintOver(const app::TKHexEditor& view, std::int64_t index) {
    const dhe::TKPoint at = view.Layout().SelectionToPoint({index, 0}, dhe::eaDigits);
    return view.HintAt(int(at.X) + 2, int(at.Y) + 2);
  }
};

TEST_F(SplitViewTest, TwoViewsOfOneDocumentEachWithItsOwnCaret) {
  std::string bytes(0x100, '.');
  bytes.replace(0x40, 2, "MZ");
  bytes.replace(0x80, 2, "MZ");
  StartShown({MakeFile("data.bin", bytes)});
  dhe::TKMark mark;
  mark.Start = 0x10;
  mark.End = 0x14;
  mark.Name = "Header";
  mark.Color = 0xFFD54F;
  Form().Tabs().ActiveEditor()->Document().AddMark(mark);
  app::TFindRequest request;
  request.Text = "MZ";
  request.CaseSensitive = true;
  Form().Search().FindAll(request);
  for (int i = 0; i < 1000 && Form().FindAllPanel->CancelButton->isEnabled(); ++i) QApplication::processEvents();
  app::TKHexEditor& first = *Form().Tabs().ActiveEditor();
  first.SetSelStart({0x30, 0});
  first.SetSelEnd({0x30, 0});

  QTest::keyClick(Tab().Host, Qt::Key_U, Qt::ControlModifier);
  ASSERT_NE(Tab().SplitHost, nullptr);
  EXPECT_TRUE(Form().SplitViewAction->isChecked());
  ASSERT_EQ(Tab().Views.size(), 2u);
  app::TKHexEditor& second = *Tab().Views.back();
  EXPECT_EQ(&second.Document(), &first.Document());
  EXPECT_TRUE(Tab().SplitHost->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), Tab().SplitHost);
  EXPECT_EQ(Form().Tabs().ActiveEditor(), &second);
  EXPECT_EQ(second.SelStart().Index, 0x30) << "the second view opens where the first one was";

  // Both show the marks and the matches: the same names under the pointer, the same tints.
  for (const app::TKHexEditor* view : {&first, &second}) EXPECT_EQ(HintOver(*view, 0x11), "Header");
  EXPECT_EQ(HintOver(second, 0x20), "");

  // Typed into the second view at its start: the first view repaints, its caret moves with the
  // bytes put in before it, and the status line follows the view that has the keyboard.
  QApplication::processEvents();
  PaintCounter paintedFirst(Tab().Host->viewport());
  QTest::keyClick(Tab().SplitHost, Qt::Key_Home, Qt::ControlModifier);
  if (second.OverwriteMode()) QTest::keyClick(Tab().SplitHost, Qt::Key_Insert);
  QTest::keyClicks(Tab().SplitHost, "41");
  QApplication::processEvents();
  EXPECT_EQ(first.Document().ReadString(0, 2), "A.");
  EXPECT_GT(paintedFirst.paints, 0);
  EXPECT_EQ(second.SelStart().Index, 1);
  EXPECT_EQ(first.SelStart().Index, 0x31);
  EXPECT_EQ(Form().StatusLine->Offset->text().toStdString(), "Offset: 0x00000001 (1)");
  // The mark and the matches moved with the byte in both views.
  EXPECT_EQ(HintOver(first, 0x14), "Header");
  std::vector<dhe::TKTint> tints;
  second.Document().Decorations().TintsIn(0, 0x101, tints);
  ASSERT_EQ(tints.size(), 3u);
  EXPECT_EQ(tints[1].Start, 0x41);

  // Back to the first view with the mouse: commands act there.
  QTest::mouseClick(Tab().Host->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Form().Tabs().ActiveEditor(), &first);

  // Ctrl+U again: one view, the document and its edit as they were.
  QTest::keyClick(Tab().Host, Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(Tab().SplitHost, nullptr);
  EXPECT_EQ(Tab().Views.size(), 1u);
  EXPECT_FALSE(Form().SplitViewAction->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), Tab().Host);
  EXPECT_EQ(first.Document().ReadString(0, 2), "A.");
  EXPECT_TRUE(modal.Errors.empty());
}

}  // namespace
}  // namespace apptest
