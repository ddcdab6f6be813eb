// What a screen reader is given of the view: its lines as text, the caret and selection as
// offsets into them and back, and what is said of the byte at the caret.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/headless/headlesshost.h"
#include "support/editorfixture.h"

namespace dhe::test {
namespace {

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (const char16_t c : s) out += c < 0x80 ? char(c) : '?';
  return out;
}

struct Readable : ::testing::Test {
  Readable() { host.Attach(e); }
  TKReadableText Read() {
    TKReadableText r;
    EXPECT_TRUE(e.GetReadableText(r));
    return r;
  }
  // The offset of the first occurrence of a piece of the text.
  int At(const std::string& piece) {
    const std::size_t at = Narrow(Read().Text).find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    return int(at);
  }
  TestEditor e;
  THeadlessHost host{800, 600};
};

const std::vector<std::uint8_t> kBytes = {0x4D, 0x5A, 0x90, 0x00, 'H', 'e', 'l', 'l', 'o', ',', ' ',
                                          'r',  'e',  'a',  'd',  'e', 'r', '!', 0x7F, 0x20};

TEST_F(Readable, LinesReadAsOffsetDigitsAndText) {
  Fill(e, kBytes);
  EXPECT_EQ(Narrow(Read().Text),
            "offset 0x00000000: 4D 5A 90 00 48 65 6C 6C 6F 2C 20 72 65 61 64 65 text MZ..Hello, reade\n"
            "offset 0x00000010: 72 21 7F 20 text r!. \n");
  // A full last line: the append position has a line of its own.
  Fill(e, Sequence(16));
  EXPECT_EQ(Narrow(Read().Text).substr(Narrow(Read().Text).find('\n') + 1), "offset 0x00000010: text \n");
  Fill(e, {});
  EXPECT_EQ(Narrow(Read().Text), "offset 0x00000000: text \n");
}

TEST_F(Readable, CaretAndSelectionMapToOffsetsAndBack) {
  Fill(e, kBytes);
  const int line2 = At("offset 0x00000010");
  const int hex2 = line2 + int(std::string("offset 0x00000010: ").size());
  const int text2 = At("text r!") + 5;
  struct Case {
    TKHexEditorSelection sel;
    TKHexEditorArea area;
    int offset;
  };
  const Case cases[] = {
      {Sel(0, 0), eaDigits, 19},           // the first digit of the first line
      {Sel(1, 1), eaDigits, 19 + 3 + 1},   // the second digit of the second byte
      {Sel(17, 0), eaDigits, hex2 + 3},
      {Sel(20, 0), eaDigits, hex2 + 12},   // the append position, after the last byte's space
      {Sel(16), eaText, text2},
      {Sel(19), eaText, text2 + 3},
      {Sel(20), eaText, text2 + 4},        // the append position in the text area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    e.SetEditArea(c.area);
    e.SetSelStart(c.sel);
    e.SetSelEnd(c.sel);
    EXPECT_EQ(Read().Caret, c.offset);
    EXPECT_EQ(Read().Anchor, c.offset);
    // And back: the reader puts the caret there.
    e.SetEditArea(c.area == eaText ? eaDigits : eaText);
    e.SetSelStart(Sel(5));
    e.SetSelEnd(Sel(5));
    e.SetReadableSelection(c.offset, c.offset);
    EXPECT_EQ(e.SelEnd(), c.sel);
    EXPECT_EQ(e.SelStart(), c.sel);
    EXPECT_EQ(e.EditArea(), c.area);
  }
}

TEST_F(Readable, OffsetsBetweenPositionsGoToTheNextPosition) {
  Fill(e, kBytes);
  struct Case {
    int offset;
    TKHexEditorSelection sel;
    TKHexEditorArea area;
  };
  const int line2 = At("offset 0x00000010");
  const Case cases[] = {
      {0, Sel(0), eaDigits},                   // on the label: the line's first byte
      {19 + 2, Sel(1), eaDigits},              // the space after a byte: the next byte
      {19 + 3 * 16 + 2, Sel(0), eaText},       // inside "text ": the line's first character
      {line2 - 1, Sel(16), eaText},            // the first line's end: after its last character
      {100000, Sel(20), eaText},               // past the end: the append position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    e.SetReadableSelection(c.offset, c.offset);
    EXPECT_EQ(e.SelEnd(), c.sel);
    EXPECT_EQ(e.EditArea(), c.area);
  }
}

TEST_F(Readable, SelectionBothWaysAndAcrossLines) {
  Fill(e, kBytes);
  e.SetReadableSelection(19 + 3 * 2, 19 + 3 * 5);  // bytes 2 to 5, in the digits
  EXPECT_EQ(e.SelStart(), Sel(2));
  EXPECT_EQ(e.SelEnd(), Sel(5));
  EXPECT_EQ(Read().Anchor, 19 + 3 * 2);
  EXPECT_EQ(Read().Caret, 19 + 3 * 5);
  EXPECT_NE(Read().CaretDescription.find("3 bytes selected"), std::string::npos);
  const int text2 = At("text r!") + 5;
  e.SetReadableSelection(text2 + 2, 19 + 3 * 14);  // backwards, the anchor in the other area
  EXPECT_EQ(e.EditArea(), eaDigits);
  EXPECT_EQ(e.SelStart(), Sel(18));
  EXPECT_EQ(e.SelEnd(), Sel(14));
  EXPECT_EQ(e.SelectionDigits(), "64657221");
}

TEST_F(Readable, WhatIsSaidOfTheCaret) {
  Fill(e, kBytes);
  struct Case {
    TKHexEditorSelection sel;
    TKHexEditorArea area;
    bool overwrite, readOnly;
    std::string said;
  };
  const Case cases[] = {
      {Sel(0), eaDigits, false, false, "offset 0x00000000, hex 4D, decimal 77, character M, hex area, insert"},
      {Sel(3, 1), eaDigits, true, false, "offset 0x00000003, hex 00, decimal 0, no character, hex area, overwrite"},
      {Sel(10), eaText, false, false, "offset 0x0000000A, hex 20, decimal 32, character space, text area, insert"},
      {Sel(18), eaText, false, true, "offset 0x00000012, hex 7F, decimal 127, no character, text area, read-only"},
      {Sel(20), eaDigits, false, false, "offset 0x00000014, end of data, hex area, insert"},
  };
  for (const Case& c : cases) {
    e.SetEditArea(c.area);
    e.SetSelStart(c.sel);
    e.SetSelEnd(c.sel);
    e.ExecuteCommand(c.overwrite ? ecOverwriteMode : ecInsertMode);
    e.SetReadOnly(c.readOnly);
    const TKReadableText r = Read();
    EXPECT_EQ(r.CaretDescription, c.said);
    EXPECT_EQ(r.Value, c.sel.Index < 20 ? int(kBytes[std::size_t(c.sel.Index)]) : -1);
    EXPECT_EQ(r.ReadOnly, c.readOnly);
  }
  e.SetAddressPrefix("$");
  e.SetSelStart(Sel(0));
  e.SetSelEnd(Sel(0));
  EXPECT_EQ(Read().CaretDescription.substr(0, 16), "offset $00000000");
  EXPECT_EQ(Narrow(Read().Text).substr(0, 18), "offset $00000000: ");
}

TEST_F(Readable, OnlyLinesAroundTheCaretAreGiven) {
  Fill(e, Sequence(16 * 1000));
  const std::size_t shown = std::size_t(std::max(1, e.VisibleLines()));
  // At the top: the lines on screen.
  const std::u16string top = Read().Text;
  EXPECT_EQ(std::size_t(std::count(top.begin(), top.end(), u'\n')), shown);
  // The caret at the end: the view and the text follow it.
  e.ExecuteCommand(ecEditorBottom);
  std::string text = Narrow(Read().Text);
  EXPECT_NE(text.find("offset 0x00003E80: text \n"), std::string::npos);  // the append position's line
  EXPECT_EQ(Read().Caret, int(text.rfind("text \n")));
  // The view scrolled away from the caret: the caret's line is still among the lines given.
  e.SetTopLine(0);
  text = Narrow(Read().Text);
  EXPECT_NE(text.find("offset 0x00003E80"), std::string::npos);
  EXPECT_EQ(std::size_t(std::count(text.begin(), text.end(), '\n')), shown);
}

TEST_F(Readable, CharactersInOtherSetsKeepOneUnitPerByte) {
  Fill(e, {'a', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, 'z'});  // a, e-acute, an emoji, z
  e.SetCharset(tcUtf8);
  const std::u16string text = Read().Text;
  const std::size_t at = text.find(u"text ") + 5;
  EXPECT_EQ(text.substr(at, 9), u"a\u00E9\u00B7.\u00B7\u00B7\u00B7z\n");
  e.SetEditArea(eaText);
  e.SetSelStart(Sel(2));
  e.SetSelEnd(Sel(2));
  EXPECT_NE(Read().CaretDescription.find("part of the character before"), std::string::npos);
  e.SetSelStart(Sel(1));
  e.SetSelEnd(Sel(1));
  EXPECT_NE(Read().CaretDescription.find("character \xC3\xA9"), std::string::npos);
}

}  // namespace
}  // namespace dhe::test
