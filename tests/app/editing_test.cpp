// Editing in a document as a user does: keys, the toolbar, the context menu, and the save on exit.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "app/StatusLine.h"
#include "appfixture.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

class EditingTest : public AppTest {
 protected:
  dhe::TQtControlHost& OpenFocused(const std::string& contents) {
    file = MakeFile("data.bin", contents);
    Start({file});
    Form().ShowCentred();
    QApplication::setActiveWindow(&Form());
    dhe::TQtControlHost* host = Form().Tabs().HostOfPage(Form().PC->currentWidget());
    host->setFocus();
    return *host;
  }
  // The context menu as if opened on the editor.
  void Menu(dhe::TQtControlHost& host, QAction* item) {
    Form().PopupMenu1->setProperty("PopupComponent", QVariant::fromValue(static_cast<QObject*>(&host)));
    Act([&] { item->trigger(); });
  }
  std::string file;
};

TEST_F(EditingTest, TypeUndoRedoAndSaveOnExitWithABackup) {
  dhe::TQtControlHost& host = OpenFocused("\x10\x20");
  app::TKHexEditor& editor = Editor(0);
  QTest::keyClicks(&host, "4a");  // insert mode, digits column: a new byte 4A
  EXPECT_EQ(Bytes(editor), "\x4A\x10\x20");
  QTest::keyClick(&host, Qt::Key_Right);   // to the low digit of 10: a caret record ends the run
  QTest::keyClick(&host, Qt::Key_Insert);  // overwrite mode
  QTest::keyClicks(&host, "7");
  EXPECT_EQ(Bytes(editor), "\x4A\x17\x20");

  Act([&] { Form().SpeedButton11->click(); });  // undo the 7
  EXPECT_EQ(Bytes(editor), "\x4A\x10\x20");
  QTest::keyClick(&host, Qt::Key_Z, Qt::ControlModifier);  // one undo: the caret move only
  EXPECT_EQ(Bytes(editor), "\x4A\x10\x20");
  QTest::keyClick(&host, Qt::Key_Z, Qt::ControlModifier);  // the 4 and the a together
  EXPECT_EQ(Bytes(editor), "\x10\x20");
  QTest::keyClick(&host, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // the editor's redo
  EXPECT_EQ(Bytes(editor), "\x4A\x10\x20");
  Act([&] { Form().SpeedButton13->click(); });
  Act([&] { Form().SpeedButton13->click(); });
  EXPECT_EQ(Bytes(editor), "\x4A\x17\x20");

  modal.Answers.push_back(app::TModalAnswer::Yes);
  EXPECT_TRUE(Form().close());
  EXPECT_EQ(ReadFile(file), std::string("\x4A\x17\x20"));
  EXPECT_EQ(ReadFile(file + ".bak"), std::string("\x10\x20"));
  EXPECT_EQ(modal.Questions.size(), 1u);
}

TEST_F(EditingTest, ContextMenuCopiesAndPastesAsHexOrText) {
  dhe::TQtControlHost& host = OpenFocused(std::string("\x00\x7F\x80\xFF", 4));
  app::TKHexEditor& editor = Editor(0);
  QClipboard* clipboard = QApplication::clipboard();

  Menu(host, Form().MenuItem5);  // Select All
  Menu(host, Form().MenuItem1);  // Copy as hex
  EXPECT_EQ(clipboard->text(), "007F80FF");

  // Paste as hex at the start of a byte, blanks skipped; then one undo takes it back.
  editor.SetSelStart({0, 0});
  editor.SetSelEnd({0, 0});
  clipboard->setText("0a ff 10");
  Menu(host, Form().MenuItem3);
  EXPECT_EQ(Bytes(editor), std::string("\x0A\xFF\x10\x00\x7F\x80\xFF", 7));
  EXPECT_EQ(editor.SelEnd().Index, 0) << "the caret stays on the first pasted byte";
  editor.ExecuteCommand(dhe::ecUndo);
  EXPECT_EQ(Bytes(editor), std::string("\x00\x7F\x80\xFF", 4));

  for (const char* refused : {"41\n42", "0x41"}) {
    clipboard->setText(QString::fromLatin1(refused));
    Menu(host, Form().MenuItem3);
    EXPECT_EQ(Bytes(editor), std::string("\x00\x7F\x80\xFF", 4)) << refused;
    EXPECT_EQ(Form().StatusLine->Notice->text(), "Nothing pasted") << refused;
  }
  clipboard->setText("ABC");
  Menu(host, Form().MenuItem3);
  EXPECT_EQ(Bytes(editor), std::string("\xAB\x00\x7F\x80\xFF", 5));
  editor.ExecuteCommand(dhe::ecUndo);

  // In the characters column only Paste as text works.
  editor.SetEditArea(dhe::eaText);
  clipboard->setText("41");
  Menu(host, Form().MenuItem3);
  EXPECT_EQ(Bytes(editor), std::string("\x00\x7F\x80\xFF", 4));
  clipboard->setText("ABC");
  Menu(host, Form().MenuItem4);
  EXPECT_EQ(Bytes(editor), std::string("ABC\x00\x7F\x80\xFF", 7));
  EXPECT_EQ(editor.SelEnd().Index, 0);
}

// A clipboard text with a character that is no byte pastes nothing and says why, from the menu
// and from the editor's own key.
TEST_F(EditingTest, PastingACharacterThatIsNoByteIsAnError) {
  dhe::TQtControlHost& host = OpenFocused("abc");
  app::TKHexEditor& editor = Editor(0);
  QApplication::clipboard()->setText(QString::fromUtf8("x\u20AC"));
  const std::string message = dhe::UnpastableCharacterMessage(0x20AC, 2);

  Menu(host, Form().MenuItem4);  // Paste as text
  Menu(host, Form().MenuItem3);  // Paste as hex
  QTest::keyClick(&host, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(modal.Errors, (std::vector<std::string>{message, message, message}));
  EXPECT_EQ(Bytes(editor), "abc");
  EXPECT_EQ(Form().PC->tabText(0), "data.bin") << "nothing changed";
}

TEST_F(EditingTest, EveryByteTravelsThroughCopyAndPasteAsText) {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[std::size_t(i)] = char(i);
  dhe::TQtControlHost& host = OpenFocused(all);
  app::TKHexEditor& editor = Editor(0);
  Menu(host, Form().MenuItem5);
  Menu(host, Form().MenuItem2);  // Copy as text
  editor.SetSelStart({256, 0});
  editor.SetSelEnd({256, 0});
  Menu(host, Form().MenuItem4);  // Paste as text at the end
  EXPECT_EQ(Bytes(editor), all + all);

  // A selection inside one byte copies an empty text.
  editor.SetSelStart({3, 0});
  editor.SetSelEnd({3, 1});
  Menu(host, Form().MenuItem2);
  EXPECT_EQ(QApplication::clipboard()->text(), "");
}

}  // namespace
}  // namespace apptest
