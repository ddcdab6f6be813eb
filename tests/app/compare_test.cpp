// Comparing two open files through the window (Ctrl+D): the views side by side, the summary as
// the compare finds the differences, F7 to the first inserted byte, F8 to copy a difference across
// and one undo to bring it back, typing on one side, and closing the compare with both files open.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "app/CompareWindow.h"
#include "app/DocumentTab.h"
#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

using TSide = app::TCompareSession::TSide;

class CompareTest : public AppTest {
 protected:
  // Turns the event loop until the compare has looked at everything.
  static void Settle(app::TCompareWindow& window) {
    for (int i = 0; i < 1000 && !window.Session().Done(); ++i) QApplication::processEvents();
    QApplication::processEvents();
  }
  static std::string Summary(const app::TCompareWindow& window) { return window.Summary()->text().toStdString(); }
  // Opens both files, the first active, and compares it with the second as a user does: Ctrl+D,
  // then the second picked from the list. The compare window, or null.
  app::TCompareWindow* CompareByKeys(const std::string& pathA, const std::string& pathB) {
    StartShown({pathA, pathB});
    Form().PC->setCurrentIndex(0);
    modal.Choices.push_back(pathB);
    QTest::keyClick(Form().Tabs().Active()->Host, Qt::Key_D, Qt::ControlModifier);
    return Form().Compare();
  }
};

// 4 KiB of bytes that do not repeat within 251, and the same with 16 bytes put in at 0x100 and
// the byte at 0x300 of A (0x310 of B) changed.
std::string Original() {
  std::string s(4096, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = char((i * 7) % 251);
  return s;
}

TEST_F(CompareTest, TwoOpenFilesSideBySideThroughTheKeys) {
  const std::string a = Original();
  std::string b = a;
  b[0x300] = char(b[0x300] ^ 0x5A);
  b.insert(0x100, "0123456789ABCDEF");
  const std::string pathA = MakeFile("a.bin", a), pathB = MakeFile("b.bin", b);
  app::TCompareWindow* window = CompareByKeys(pathA, pathB);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(modal.ChoiceLists.size(), 1u);
  EXPECT_EQ(modal.ChoiceLists[0], (std::vector<std::string>{pathB, "Another file..."}));
  EXPECT_TRUE(window->isVisible());
  Settle(*window);
  EXPECT_EQ(Summary(*window), "2 differences: 1 inserted, 0 deleted, 1 replaced; 17 bytes");

  // F7: the first difference, the inserted bytes, selected on B and in place on A.
  QTest::keyClick(window->Host(TSide::A), Qt::Key_F7);
  EXPECT_EQ(window->View(TSide::B).SelStart().Index, 0x100);
  EXPECT_EQ(window->View(TSide::B).SelEnd().Index, 0x110);
  EXPECT_EQ(window->View(TSide::A).SelStart().Index, 0x100);
  EXPECT_EQ(window->Position()->text().toStdString(), "Difference 1 of 2");
  QTest::keyClick(window->Host(TSide::A), Qt::Key_F7);
  EXPECT_EQ(window->Position()->text().toStdString(), "Difference 2 of 2");
  EXPECT_EQ(window->View(TSide::A).SelStart().Index, 0x300);
  QTest::keyClick(window->Host(TSide::A), Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(window->Position()->text().toStdString(), "Difference 1 of 2");

  // F8 copies it to the right: B loses the inserted bytes; one undo there brings them back.
  QTest::keyClick(window->Host(TSide::A), Qt::Key_F8);
  Settle(*window);
  EXPECT_EQ(Summary(*window), "1 difference: 0 inserted, 0 deleted, 1 replaced; 1 byte");
  EXPECT_EQ(Bytes(Editor(1)).size(), a.size());
  EXPECT_NE(TabText(1).find('*'), std::string::npos) << "the tab of the changed file shows no star";
  QTest::keyClick(window->Host(TSide::B), Qt::Key_Z, Qt::ControlModifier);
  Settle(*window);
  EXPECT_EQ(Bytes(Editor(1)), b);
  EXPECT_EQ(Summary(*window), "2 differences: 1 inserted, 0 deleted, 1 replaced; 17 bytes");

  // A digit typed at the start of A (insert mode) puts in a byte B lacks: a third difference.
  app::TKHexEditor& left = window->View(TSide::A);
  left.SetSelStart({0, 0});
  left.SetSelEnd({0, 0});
  QTest::keyClick(window->Host(TSide::A), 'F');
  Settle(*window);
  EXPECT_EQ(Summary(*window), "3 differences: 1 inserted, 1 deleted, 1 replaced; 18 bytes");
  EXPECT_NE(TabText(0).find('*'), std::string::npos);

  // Byte by byte, everything after the inserted bytes differs; and back.
  QTest::mouseClick(window->BytewiseBox(), Qt::LeftButton, {}, QPoint(5, window->BytewiseBox()->height() / 2));
  Settle(*window);
  ASSERT_TRUE(window->BytewiseBox()->isChecked());
  const dhe::TKDiffRun last = window->Session().Runs().Last();
  EXPECT_EQ(last.EndB(), std::int64_t(b.size())) << "byte by byte, B's extra bytes at the end differ";
  EXPECT_EQ(window->Session().Runs().At(0).OffsetA, 0) << "byte by byte, the typed byte shifts all of A";
  window->SetBytewise(false);
  Settle(*window);
  EXPECT_EQ(Summary(*window), "3 differences: 1 inserted, 1 deleted, 1 replaced; 18 bytes");

  // Closing the compare leaves both files open, as they are.
  window->close();
  QApplication::processEvents();
  EXPECT_EQ(Form().Compare(), nullptr);
  EXPECT_EQ(FileNames(), (std::vector<std::string>{pathA, pathB}));
  EXPECT_EQ(Bytes(Editor(1)), b);
}

TEST_F(CompareTest, AnInsertionShowsAsBlankRowsAcrossAndTheViewsScrollTogether) {
  // B has 64 lines put in at 0x800: A shows 64 blank rows there, and both views keep row by row.
  const std::string a = Original();
  std::string b = a;
  b.insert(0x800, std::string(0x400, '\x11'));
  app::TCompareWindow* window = CompareByKeys(MakeFile("a.bin", a), MakeFile("b.bin", b));
  ASSERT_NE(window, nullptr);
  Settle(*window);
  app::TKHexEditor& left = window->View(TSide::A);
  app::TKHexEditor& right = window->View(TSide::B);
  EXPECT_EQ(left.LineCount(), right.LineCount());
  EXPECT_EQ(left.Layout().RowOf(0x800 / 16), right.Layout().RowOf(0xC00 / 16)) << "the bytes after it share a row";

  QTest::keyClick(window->Host(TSide::A), Qt::Key_F7);
  EXPECT_EQ(right.SelStart().Index, 0x800);
  EXPECT_EQ(left.TopLine(), right.TopLine());
  const std::int64_t gapRow = right.Layout().RowOf(0x800 / 16);
  ASSERT_GE(gapRow, left.TopLine());
  EXPECT_TRUE(left.Layout().RowAt(gapRow).Blank);

  // The blank rows are painted as one tint across the digits, with no glyph on them.
  const QImage shot = window->Host(TSide::A)->grab().toImage();
  const int y = int((gapRow - left.TopLine()) * left.LineHeight() + left.LineHeight() / 2);
  const int digitsLeft = left.Layout().SelectionToPoint({0, 0}, dhe::eaDigits).X;
  const QRgb blank = shot.pixel(digitsLeft + 2, y);
  for (int x = digitsLeft; x < digitsLeft + 30 * left.CharWidth(); ++x) ASSERT_EQ(shot.pixel(x, y), blank) << x;
  // The row above the gap is data: its digits show.
  ASSERT_FALSE(left.Layout().RowAt(gapRow - 1).Blank);
  const int dataY = y - left.LineHeight();
  bool glyphs = false;
  for (int x = digitsLeft; x < digitsLeft + 30 * left.CharWidth(); ++x) glyphs |= shot.pixel(x, dataY) != blank;
  EXPECT_TRUE(glyphs);

  // Paging down the right view takes the left one along, row for row.
  QTest::keyClick(window->Host(TSide::B), Qt::Key_PageDown);
  QTest::keyClick(window->Host(TSide::B), Qt::Key_PageDown);
  QApplication::processEvents();
  EXPECT_GT(right.TopLine(), 0);
  EXPECT_EQ(left.TopLine(), right.TopLine());
}

TEST_F(CompareTest, TwoSelectionsCompareWithEachOther) {
  // B holds A's bytes 0x200..0x400 at 0x40, one of them changed; the rest of B is unlike A.
  const std::string a = Original();
  std::string b(0x600, '\xEE');
  b.replace(0x40, 0x200, a.substr(0x200, 0x200));
  b[0x40 + 0x80] = char(b[0x40 + 0x80] ^ 1);
  const std::string pathA = MakeFile("a.bin", a), pathB = MakeFile("b.bin", b);
  StartShown({pathA, pathB});
  Editor(1).SetSelStart({0x40, 0});
  Editor(1).SetSelEnd({0x240, 0});
  Form().PC->setCurrentIndex(0);
  Editor(0).SetSelStart({0x200, 0});
  Editor(0).SetSelEnd({0x400, 0});
  modal.Choices.push_back(pathB);
  QTest::keyClick(Form().Tabs().Active()->Host, Qt::Key_D, Qt::ControlModifier);
  app::TCompareWindow* window = Form().Compare();
  ASSERT_NE(window, nullptr);
  Settle(*window);
  EXPECT_EQ(Summary(*window), "1 difference: 0 inserted, 0 deleted, 1 replaced; 1 byte");
  ASSERT_EQ(window->Session().Runs().Count(), 1u);
  EXPECT_EQ(window->Session().Runs().At(0), (dhe::TKDiffRun{dhe::TKDiffKind::Replace, 0x280, 1, 0xC0, 1}));
}

TEST_F(CompareTest, AReadOnlySideTakesNoCopy) {
  const std::string a = Original();
  std::string b = a;
  b[0x10] = char(b[0x10] ^ 1);
  const std::string pathA = MakeFile("a.bin", a), pathB = MakeFile("b.bin", b);
  StartShown({pathA, pathB});
  QTest::keyClick(Form().Tabs().Active()->Host, Qt::Key_R, Qt::ControlModifier);  // B read-only
  Form().PC->setCurrentIndex(0);
  modal.Choices.push_back(pathB);
  QTest::keyClick(Form().Tabs().Active()->Host, Qt::Key_D, Qt::ControlModifier);
  app::TCompareWindow* window = Form().Compare();
  ASSERT_NE(window, nullptr);
  Settle(*window);
  QTest::keyClick(window->Host(TSide::A), Qt::Key_F7);
  QTest::keyClick(window->Host(TSide::A), Qt::Key_F8);
  Settle(*window);
  EXPECT_EQ(Bytes(Editor(1)), b) << "a read-only file was changed";
  EXPECT_EQ(window->Session().Runs().Count(), 1u);
  // Writable again from its tab: the compare's view of it follows.
  Form().SetReadOnly(*Form().Tabs().DocumentOf(window->Session().Document(TSide::B)), false);
  EXPECT_FALSE(window->View(TSide::B).ReadOnly());
  Form().SetReadOnly(*Form().Tabs().DocumentOf(window->Session().Document(TSide::B)), true);
  EXPECT_TRUE(window->View(TSide::B).ReadOnly());
  QTest::keyClick(window->Host(TSide::A), Qt::Key_F8, Qt::ShiftModifier);  // the other way is fine
  Settle(*window);
  EXPECT_EQ(Bytes(Editor(0)), b);
  EXPECT_EQ(window->Session().Runs().Count(), 0u);
}

TEST_F(CompareTest, ClosingOneOfTheFilesClosesTheCompare) {
  ASSERT_NE(CompareByKeys(MakeFile("a.bin", Original()), MakeFile("b.bin", Original() + "x")), nullptr);
  Form().CloseTab(1);
  EXPECT_EQ(Form().Compare(), nullptr) << "the compare may edit a file no tab can save";
}

}  // namespace
}  // namespace apptest
