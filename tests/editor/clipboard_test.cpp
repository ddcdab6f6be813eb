// The selection as text, and copy, cut and paste through the clipboard.
#include <gtest/gtest.h>

#include "platform/headless/headlesshost.h"
#include "support/editorfixture.h"

namespace dhe::test {
namespace {

using B = std::vector<std::uint8_t>;

struct Clipboard : ::testing::Test {
  Clipboard() { host.Attach(e); }
  void Select(TKHexEditorSelection from, TKHexEditorSelection to) {
    e.SetSelStart(from);
    e.SetSelEnd(to);
  }
  TestEditor e;
  THeadlessHost host{800, 600};
};

TEST_F(Clipboard, SelTextAtDigitPrecision) {
  Fill(e, {0x12, 0x34, 0x56});
  Select(Sel(0, 1), Sel(2, 1));
  const TKHexEditorSelText t = e.SelText();
  EXPECT_EQ(t.AsDigits, "2345");
  EXPECT_EQ(t.AsByteDigits, "1234");
  EXPECT_EQ(t.AsBytes, std::string("\x12\x34"));
  EXPECT_EQ(t.AsText, ".4");  // 12 has no character of its own, 34 is the digit 4
}

TEST_F(Clipboard, CopyIsAlwaysDigitText) {
  struct Case {
    TKHexEditorSelection from, to;
    TKHexEditorArea area;
    std::string copied;
  };
  const Case cases[] = {
      {Sel(5, 0), Sel(5, 1), eaDigits, "5"},    // one digit inside a byte
      {Sel(5, 1), Sel(5, 0), eaDigits, ""},     // made backwards inside one byte
      {Sel(0), Sel(2), eaText, "4142"},         // not the letters
      {Sel(1, 1), Sel(6, 0), eaDigits, "243444554"},
      {Sel(4, 1), Sel(6, 0), eaDigits, "554"},  // up to the end of the data
  };
  for (const Case& c : cases) {
    Fill(e, {0x41, 0x42, 0x43, 0x44, 0x45, 0x54});
    e.SetEditArea(c.area);
    Select(c.from, c.to);
    host.clipboard.Clear();
    ASSERT_TRUE(e.ExecuteCommand(ecCopy));
    EXPECT_EQ(host.clipboard.Text(), c.copied);
    EXPECT_EQ(Bytes(e), (B{0x41, 0x42, 0x43, 0x44, 0x45, 0x54}));
  }
  // SelText has nothing for a selection inside one byte.
  Select(Sel(5, 0), Sel(5, 1));
  EXPECT_EQ(e.SelText().AsDigits, "");
  EXPECT_EQ(e.SelText().AsBytes, "");
}

TEST_F(Clipboard, CutCopiesThenDeletesDigitExactly) {
  Fill(e, {0x12, 0x34, 0x56});
  Select(Sel(0, 1), Sel(2, 1));
  ASSERT_TRUE(e.ExecuteCommand(ecCut));
  EXPECT_EQ(host.clipboard.Text(), "2345");
  EXPECT_EQ(Bytes(e), (B{0x16}));
}

TEST_F(Clipboard, PasteAdvancesTheCaretPastWhatArrived) {
  struct Case {
    TKHexEditorArea area;
    TKHexEditorSelection caret;
    std::string text;
    B bytes;
    TKHexEditorSelection after;
  };
  const Case cases[] = {
      {eaDigits, Sel(0), "41 42 43", {0x41, 0x42, 0x43, 0, 1, 2}, Sel(3)},
      {eaDigits, Sel(0), "hello", {'h', 'e', 'l', 'l', 'o', 0, 1, 2}, Sel(5)},  // not digits: bytes
      {eaDigits, Sel(2), "7", {0, 1, 0x72}, Sel(2, 1)},
      {eaDigits, Sel(2, 1), "7", {0, 1, 0x07}, Sel(3)},
      {eaText, Sel(1), "41", {0, '4', '1', 1, 2}, Sel(3)},  // the text area takes characters
      {eaText, Sel(3), std::string("\x00\xFF", 2), {0, 1, 2, 0x00, 0xFF}, Sel(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Fill(e, {0, 1, 2});
    e.SetEditArea(c.area);
    Select(c.caret, c.caret);
    host.clipboard.SetText(c.text);
    ASSERT_TRUE(e.ExecuteCommand(ecPaste));
    EXPECT_EQ(Bytes(e), c.bytes);
    EXPECT_EQ(e.SelEnd(), c.after);
  }
}

TEST_F(Clipboard, PasteOverASelectionAndWithAnEmptyClipboard) {
  Fill(e, {0, 1, 2, 3});
  Select(Sel(1), Sel(3));
  host.clipboard.SetText("");
  ASSERT_TRUE(e.ExecuteCommand(ecPaste));  // deletes the selection, inserts nothing
  EXPECT_EQ(Bytes(e), (B{0, 3}));

  host.clipboard.Clear();
  EXPECT_FALSE(e.CommandEnabled(ecPaste));
  host.clipboard.SetText("AA");
  e.SetReadOnly(true);
  EXPECT_FALSE(e.CommandEnabled(ecPaste));
}

}  // namespace
}  // namespace dhe::test
