// Every typed character arrives: a key that ran a command swallows only its own character,
// never the one of the next key, whether or not that key has a key code.
#include <QApplication>
#include <QKeyEvent>

#include "appfixture.h"
#include "platform/qt/qtcontrolhost.h"

namespace apptest {
namespace {

class KeystrokeTest : public AppTest {
 protected:
  // "ABCD" open, the caret clicked onto the first byte of the text column.
  dhe::TQtControlHost& OpenInTextColumn() {
    Start({MakeFile("abcd.txt", "ABCD")});
    Form().ShowCentred();
    QApplication::setActiveWindow(&Form());
    dhe::TQtControlHost* host = Form().Tabs().HostOfPage(Form().PC->currentWidget());
    host->setFocus();
    dhe::TKPoint p;
    Editor(0).SelectionToPoint(p, {0, 0}, dhe::eaText);
    QTest::mouseClick(host->viewport(), Qt::LeftButton, {}, QPoint(p.X + 2, p.Y + 2));
    return *host;
  }
  static void Type(QWidget& host, int key, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&host, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&host, &release);
  }
};

TEST_F(KeystrokeTest, TheCharacterAfterABoundKeyIsInserted) {
  struct Case {
    const char* name;
    int commandKey;
    Qt::KeyboardModifiers modifiers;
    int key;
    QString text;
    std::string expected;
  };
  const Case cases[] = {
      {"Right then .", Qt::Key_Right, {}, Qt::Key_Period, ".", "A.BCD"},
      {"Insert then \xC3\xA9", Qt::Key_Insert, {}, Qt::Key_Eacute, QString::fromUtf8("\xC3\xA9"), "\xE9" "BCD"},
      {"Delete then ,", Qt::Key_Delete, {}, Qt::Key_Comma, ",", ",BCD"},
      {"Ctrl+Right then -", Qt::Key_Right, Qt::ControlModifier, Qt::Key_Minus, "-", "-ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dhe::TQtControlHost& host = OpenInTextColumn();
    ASSERT_EQ(Editor(0).EditArea(), dhe::eaText);
    Type(host, c.commandKey, "", c.modifiers);
    Type(host, c.key, c.text);
    EXPECT_EQ(Bytes(Editor(0)), c.expected);
    // The next character goes in as well.
    const std::int64_t size = Editor(0).DataSize();
    Type(host, c.key, c.text);
    EXPECT_EQ(Editor(0).DataSize(), Editor(0).OverwriteMode() ? size : size + 1);
  }
}

// In UTF-8 a typed character goes in as its bytes, one undo takes them all back, and a character
// beyond Latin-1 reaches the control as well.
TEST_F(KeystrokeTest, TheTextColumnTypesUtf8) {
  dhe::TQtControlHost& host = OpenInTextColumn();
  ASSERT_EQ(Editor(0).EditArea(), dhe::eaText);
  Editor(0).SetCharset(dhe::tcUtf8);
  Type(host, Qt::Key_Eacute, QString::fromUtf8("\xC3\xA9"));
  EXPECT_EQ(Bytes(Editor(0)), "\xC3\xA9" "ABCD");
  EXPECT_EQ(Editor(0).SelEnd().Index, 2);
  QTest::keyClick(&host, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(Editor(0)), "ABCD");
  EXPECT_EQ(Editor(0).SelEnd().Index, 0);
  Type(host, 0, QString::fromUtf8("\xE2\x82\xAC"));
  EXPECT_EQ(Bytes(Editor(0)), "\xE2\x82\xAC" "ABCD");
}

}  // namespace
}  // namespace apptest
