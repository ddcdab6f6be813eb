// Two views of one document through the real Qt host: an edit through either shows in both, and
// each keeps its own selection, moved by the other's edits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <memory>
#include <string>

#include "editor/view/khexeditor.h"
#include "paintcounter.h"
#include "platform/qt/qtcontrolhost.h"

namespace {

struct View {
  View() {
    auto owned = std::make_unique<dhe::TKHexEditor>();
    editor = owned.get();
    host = std::make_unique<dhe::TQtControlHost>(std::move(owned));
    host->resize(640, 240);
    host->show();
  }
  dhe::TKHexEditor* editor;
  std::unique_ptr<dhe::TQtControlHost> host;
};

dhe::TKHexEditorSelection Sel(std::int64_t index) { return {index, 0}; }

TEST(TwoViews, AnEditInEitherShowsInBothAndMovesTheOthersSelection) {
  View a, b;
  std::string bytes = "0123456789ABCDEF0123";
  a.editor->SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
  b.editor->SetDocument(a.editor->SharedDocument());
  ASSERT_EQ(&b.editor->Document(), &a.editor->Document());
  ASSERT_EQ(b.editor->ReadBytes(0, 20), bytes);
  b.editor->SetSelStart(Sel(8));
  b.editor->SetSelEnd(Sel(12));
  a.editor->SetSelStart(Sel(2));
  a.editor->SetSelEnd(Sel(2));
  QApplication::processEvents();

  // Two digits typed in the first view put a byte in before the second view's selection.
  PaintCounter paintedB(b.host->viewport());
  QTest::keyClicks(a.host.get(), "41");
  QApplication::processEvents();
  EXPECT_EQ(b.editor->ReadBytes(0, 5), "01A23");
  EXPECT_GT(paintedB.paints, 0) << "the second view was not repainted";
  EXPECT_EQ(b.editor->SelStart(), Sel(9));
  EXPECT_EQ(b.editor->SelEnd(), Sel(13));
  EXPECT_EQ(b.editor->DataSize(), 21);
  EXPECT_EQ(a.editor->SelEnd(), Sel(3));

  // Delete in the second view: the first view's caret follows its byte.
  b.editor->SetSelStart(Sel(0));
  b.editor->SetSelEnd(Sel(2));
  PaintCounter paintedA(a.host->viewport());
  QTest::keyClick(b.host.get(), Qt::Key_Delete);
  QApplication::processEvents();
  EXPECT_EQ(a.editor->ReadBytes(0, 3), "A23");
  EXPECT_EQ(a.editor->SelEnd(), Sel(1));
  EXPECT_GT(paintedA.paints, 0) << "the first view was not repainted";

  // The history is the document's: undo in the first view takes back the second view's deletion.
  QTest::keyClick(a.host.get(), Qt::Key_Z, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(a.editor->ReadBytes(0, 5), "01A23");
  EXPECT_EQ(b.editor->DataSize(), 21);
  EXPECT_TRUE(a.editor->Modified());
  EXPECT_TRUE(b.editor->Modified());
}

TEST(TwoViews, AViewGivenAnotherDocumentLetsTheOldOneGo) {
  View a, b;
  std::string bytes = "abcd";
  a.editor->SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
  b.editor->SetDocument(a.editor->SharedDocument());
  b.editor->SetDocument(nullptr);  // a new document of its own
  EXPECT_TRUE(b.editor->Empty());
  std::string typed = "xy";
  a.editor->ExecuteCommand(dhe::ecInsertString, &typed);
  EXPECT_TRUE(b.editor->Empty());
  EXPECT_EQ(a.editor->ReadBytes(0, 6), "xyabcd");
}

}  // namespace
