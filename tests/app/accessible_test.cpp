// The hex view as screen readers see it through Qt: its role, name and text, the caret and the
// selection following a person's keys and moved by the reader, and the reader's typing taking
// the person's key path (read-only tabs refuse it in the same way).
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

#include "appfixture.h"
#include "app/StatusLine.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

const std::string kBytes = std::string("MZ\x90\x00", 4) + "Hello, reader! 0123456789";

class AccessibleViewTest : public AppTest {
 protected:
  QAccessibleInterface* Open() {
    StartShown({MakeFile("data.bin", kBytes)});
    host_ = Form().Tabs().HostOfPage(Form().PC->currentWidget());
    host_->setFocus();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(host_);
    return iface;
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(host_, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(host_, &release);
  }
  static std::string LineAtCaret(QAccessibleTextInterface* text) {
    int start = 0, end = 0;
    return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).toStdString();
  }
  static std::string Said(QAccessibleInterface* iface) { return iface->text(QAccessible::Description).toStdString(); }
  static std::string Text(QAccessibleTextInterface* text, int start, int end) {
    return text->text(start, end).toStdString();
  }
  app::TKHexEditor& View() { return Editor(0); }
  dhe::TQtControlHost* host_ = nullptr;
};

TEST_F(AccessibleViewTest, ReadsTheLineAndTheByteAtTheCaretAsKeysMoveIt) {
  QAccessibleInterface* iface = Open();
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  EXPECT_EQ(iface->text(QAccessible::Name), "Hex view of data.bin");
  EXPECT_TRUE(iface->state().editable);
  EXPECT_TRUE(iface->state().focused);
  QAccessibleTextInterface* text = iface->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(LineAtCaret(text),
            "offset 0x00000000: 4D 5A 90 00 48 65 6C 6C 6F 2C 20 72 65 61 64 65 text MZ..Hello, reade\n");
  EXPECT_EQ(Said(iface), "offset 0x00000000, hex 4D, decimal 77, character M, hex area, insert");

  // A person's keys: down a line, right a byte.
  Key(Qt::Key_Down);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);
  ASSERT_EQ(View().SelEnd().Index, 17);
  EXPECT_EQ(LineAtCaret(text), "offset 0x00000010: 72 21 20 30 31 32 33 34 35 36 37 38 39 text r! 0123456789\n");
  EXPECT_EQ(Text(text, text->cursorPosition(), text->cursorPosition() + 2), "21");
  EXPECT_EQ(Said(iface), "offset 0x00000011, hex 21, decimal 33, character !, hex area, insert");
  ASSERT_NE(iface->valueInterface(), nullptr);
  EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 0x21);

  // F6 to the text area, Insert for overwrite: both are said.
  Key(Qt::Key_F6);
  Key(Qt::Key_Insert);
  EXPECT_EQ(Said(iface), "offset 0x00000011, hex 21, decimal 33, character !, text area, overwrite");
  EXPECT_EQ(Text(text, text->cursorPosition(), text->cursorPosition() + 1), "!");

  // Shift+Right twice: a text selection of two characters.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(text->selectionCount(), 1);
  int start = 0, end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(Text(text, start, end), "! ");
  EXPECT_NE(Said(iface).find("2 bytes selected"), std::string::npos);
}

TEST_F(AccessibleViewTest, TheReaderMovesTheCaretAndSelects) {
  QAccessibleTextInterface* text = Open()->textInterface();
  const QString all = text->text(0, text->characterCount());
  const int byte2 = int(all.indexOf("90 00"));
  text->setCursorPosition(byte2 + 1);  // the second digit of byte 2
  EXPECT_EQ(View().SelEnd(), (dhe::TKHexEditorSelection{2, 1}));
  EXPECT_EQ(View().EditArea(), dhe::eaDigits);
  EXPECT_EQ(text->cursorPosition(), byte2 + 1);

  const int chars = int(all.indexOf("MZ..Hello"));
  text->setSelection(0, chars + 4, chars + 9);  // "Hello" in the text area
  EXPECT_EQ(View().EditArea(), dhe::eaText);
  EXPECT_EQ(View().SelStart().Index, 4);
  EXPECT_EQ(View().SelEnd().Index, 9);
  int start = 0, end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(Text(text, start, end), "Hello");
  text->removeSelection(0);
  EXPECT_EQ(text->selectionCount(), 0);
  EXPECT_EQ(View().SelEnd().Index, 9);

  // Where the characters are on screen, and back.
  const QRect r = text->characterRect(chars + 4);
  EXPECT_TRUE(host_->viewport()->rect().contains(host_->viewport()->mapFromGlobal(r.center())));
  EXPECT_EQ(text->offsetAtPoint(r.center()), chars + 4);
}

TEST_F(AccessibleViewTest, TheReadersTypingTakesThePersonsKeyPath) {
  QAccessibleInterface* iface = Open();
  QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  QAccessibleTextInterface* text = iface->textInterface();
  const int byte2 = int(text->text(0, text->characterCount()).indexOf("90 00"));
  editable->insertText(byte2, "41");  // a new byte 41 before byte 2, as typing it does
  EXPECT_EQ(Bytes(View()), std::string("MZA\x90\x00", 5) + kBytes.substr(4));
  Key(Qt::Key_Z, Qt::ControlModifier);  // one undo step, as for typed digits
  EXPECT_EQ(Bytes(View()), kBytes);

  const int hello = int(text->text(0, text->characterCount()).indexOf("Hello"));
  editable->replaceText(hello, hello + 5, "Howdy");  // in the text area
  EXPECT_EQ(Bytes(View()), std::string("MZ\x90\x00", 4) + "Howdy, reader! 0123456789");
  editable->deleteText(hello, hello + 5);
  EXPECT_EQ(Bytes(View()), std::string("MZ\x90\x00", 4) + ", reader! 0123456789");

  // Read-only by its key: the reader's typing is refused like a person's, with the same word.
  const std::string before = Bytes(View());
  Key(Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(View().ReadOnly());
  EXPECT_TRUE(iface->state().readOnly);
  EXPECT_FALSE(iface->state().editable);
  editable->insertText(0, "7");
  EXPECT_EQ(Bytes(View()), before);
  EXPECT_EQ(Form().StatusLine->Notice->text(), "Read-only");
}

}  // namespace
}  // namespace apptest
