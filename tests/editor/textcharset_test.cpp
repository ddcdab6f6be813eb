// The character sets in the text column: the glyphs each paints, and typing through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/viewfixture.h"

namespace dhe::test {
namespace {

using B = std::vector<std::uint8_t>;

// The default grid: lines of 22 pixels, glyphs 3 below a line's top, text cells from x = 530.
constexpr int LH = 22;
constexpr int DY = 3;
int TextX(int i) { return 530 + 10 * i; }
// The rectangle covers one whole text cell: Cell(TextX(1)) is 540 to 550 across and 0 to 22 down.
TKRect Cell(int left, int line = 0) { return {left, line * LH, left + 10, line * LH + LH}; }

// Stands, in the expected glyphs, for a cell marked as continuing the character before it.
constexpr char32_t kCont = 0xFFFFFFFEu;

// Paints straight onto a recording canvas, so no window is needed. The range of lines may reach
// past the data; a narrow range shows what the editor reads outside the lines it paints.
TRecordingCanvas Draw(TKCustomHexEditor& e, std::int64_t firstLine = 0, std::int64_t lastLine = 100) {
  // The canvas measures with the editor's own font, so its metrics agree with the character width
  // and line height passed below.
  TRecordingCanvas c({0, 0, 2000, 2000}, Screen().MeasureFont(e.Font()));
  TKHexEditorPaintParams p;
  p.Canvas = &c;
  p.PaintRect = {0, 0, 2000, 300};
  p.FirstLine = firstLine;
  p.LastLine = lastLine;
  p.CharWidth = e.CharWidth();
  p.LineHeight = e.LineHeight();
  p.CharExtra = e.CharExtra();
  p.CaretShown = true;
  e.DrawLines(p);
  return c;
}

// The glyph drawn in each of count text cells of a painted row (from its top), with a middle
// dot that is not in the cell's text colour read as a continuation mark; 0 where nothing is drawn.
std::u32string Glyphs(const TRecordingCanvas& c, int row, int count) {
  const TKColor text = SystemColor(scWindowText);
  std::u32string glyphs;
  for (int i = 0; i < count; ++i) {
    // The lookup is by exact position, so a glyph drawn even one pixel off counts as not drawn.
    const TKCanvasText* t = TextAt(c, TextX(i), row * LH + DY);
    if (!t) {
      glyphs += U'\0';
      continue;
    }
    // Each cell must be drawn as a text of its own with one character. A failure is recorded here
    // and the reading goes on.
    EXPECT_EQ(t->Chars.size(), 1u) << "cell " << i;
    // The dot U+00B7 may also be a real character of the data, so only its colour tells a mark
    // apart. This works for cells in the plain text colour; a selected cell with a real dot would
    // be taken for a mark, so callers keep the selection off the bytes they read.
    const bool mark = t->Chars == U"\u00B7" && t->FontColor != text;
    // The mark's value lies above U+10FFFF, so no painted character can be confused with it.
    glyphs += mark ? kCont : t->Chars[0];
  }
  return glyphs;
}

// Equal glyphs, or both shown as code points.
testing::AssertionResult SameGlyphs(const std::u32string& actual, const std::u32string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  // Marks and undrawn cells have no readable glyph, so a failure lists numbers, with "cont" for a
  // mark and 0 for an empty cell.
  const auto show = [](const std::u32string& glyphs) {
    std::string text;
    for (char32_t ch : glyphs) {
      // A blank, at most 8 hexadecimal digits and the closing zero need 10 characters, so the
      // buffer is large enough.
      char number[16];
      std::snprintf(number, sizeof number, " %X", unsigned(ch));
      text += ch == kCont ? " cont" : number;
    }
    return text;
  };
  return testing::AssertionFailure() << "glyphs" << show(actual) << "\n expected" << show(expected);
}

B Utf8(const std::u32string& text) {
  B bytes;
  for (char32_t ch : text)
    for (char b : EncodeUtf8(ch)) bytes.push_back(std::uint8_t(b));
  return bytes;
}

TEST(TextCharset, SettingItRepaintsTheTextAreaAndAnUnknownSetIsLatin1) {
  Windowed w(400, 300, 40);
  EXPECT_EQ(w.e.Charset(), tcLatin1);
  int before = w.host.invalidations;
  w.e.SetCharset(tcUtf8);
  EXPECT_EQ(w.e.Charset(), tcUtf8);
  EXPECT_GT(w.host.invalidations, before);

  // With only addresses and digits drawn, the set has no effect on what is visible. It is stored
  // but nothing is repainted.
  w.e.SetDrawStyles(DrawStyleBit(edAddress) | DrawStyleBit(edDigits));
  // The counter is read again because changing the styles may itself have caused repainting.
  before = w.host.invalidations;
  w.e.SetCharset(tcEbcdic037);
  EXPECT_EQ(w.host.invalidations, before);
  EXPECT_EQ(w.e.Charset(), tcEbcdic037);

  // The set before this is EBCDIC 037, so the result shows that an unknown value selects Latin-1
  // and does not just leave the old set in place.
  w.e.SetCharset(TKTextCharset(tcLastCharset + 1));
  EXPECT_EQ(w.e.Charset(), tcLatin1);
}

TEST(TextCharset, EachSetPaintsItsGlyphs) {
  struct Case {
    const char* name;
    TKTextCharset set;
    B bytes;
    std::u32string glyphs;  // one per byte
  };
  // A dot stands for a byte with no glyph. Malformed UTF-8 gives one dot per byte: C0 80 and E0 80
  // 80 are too long for their value, ED A0 80 is a surrogate, and F4 90 80 80 lies above U+10FFFF.
  // C2 85 is well formed but a control, so it gives one dot and a continuation mark, not two dots.
  // Latin-1 paints 7F as itself and E9 as a dot, while ASCII paints a dot for both.
  const Case cases[] = {
      {"Latin-1 keeps the mapping", tcLatin1, {0x41, 0x7F, 0x80, 0xE9, 0x00}, U"A\x7F..."},
      {"ASCII", tcAscii, {0x1F, 0x20, 0x41, 0x7E, 0x7F, 0x80, 0xE9}, U". A~..."},
      {"Windows-1252", tcWindows1252, {0x80, 0x81, 0x9F, 0xE9, 0x0A, 0x8D, 0x41}, U"\u20AC.\u0178\u00E9..A"},
      {"code page 437", tcCodePage437, {0x01, 0x7F, 0x82, 0xB3, 0xE1, 0x41}, U"..\u00E9\u2502\u00DFA"},
      {"EBCDIC 037", tcEbcdic037, {0xC1, 0x81, 0xF0, 0x40, 0x25, 0x5A, 0x9F, 0x41}, U"Aa0 .!\u00A4\u00A0"},
      {"UTF-8 of one to four bytes", tcUtf8, Utf8(U"A\u00E9\u20AC\U0001F600"),
       {U'A', U'\u00E9', kCont, U'\u20AC', kCont, kCont, U'\U0001F600', kCont, kCont, kCont}},
      {"UTF-8 stray continuation and overlong", tcUtf8, {0x80, 0xC0, 0x80, 0xE0, 0x80, 0x80, 0x41}, U"......A"},
      {"UTF-8 surrogate and beyond U+10FFFF", tcUtf8, {0xED, 0xA0, 0x80, 0xF4, 0x90, 0x80, 0x80, 0xF5}, U"........"},
      {"UTF-8 cut short by the next character", tcUtf8, {0xE2, 0x82, 0x41, 0xC3, 0x20}, U"..A. "},
      {"UTF-8 controls", tcUtf8, {0x0A, 0x7F, 0xC2, 0x85, 0xC2, 0xA0}, {U'.', U'.', U'.', kCont, U'\u00A0', kCont}},
      {"UTF-8 cut short by the end", tcUtf8, {0x41, 0xF0, 0x9F, 0x98}, U"A..."},
      {"UTF-8 ending with a whole character", tcUtf8, {0x41, 0xC3, 0xA9}, {U'A', U'\u00E9', kCont}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditor e;
    Fill(e, c.bytes);
    e.SetCharset(c.set);
    const int n = int(c.bytes.size());
    // Both ends go behind the last byte, so no byte is selected and the glyphs keep the plain text
    // colour that Glyphs relies on.
    e.SetSelEnd(Sel(n));
    e.SetSelStart(Sel(n));
    const TRecordingCanvas canvas = Draw(e);
    // The append cell after the last byte shows no glyph.
    EXPECT_TRUE(SameGlyphs(Glyphs(canvas, 0, n + 1), c.glyphs + U'\0'));
  }
}

TEST(TextCharset, Utf8DecodesACharacterAcrossALineEnd) {
  // "€" in bytes 15..17 crosses the end of the first line; "é" in bytes 31..32 the second's.
  B bytes(40, 0x41);
  const B euro = Utf8(U"\u20AC"), e_acute = Utf8(U"\u00E9");
  // The characters are written over the filler, so the data stays at 40 bytes: lines of 16, 16 and
  // 8.
  std::copy(euro.begin(), euro.end(), bytes.begin() + 15);
  std::copy(e_acute.begin(), e_acute.end(), bytes.begin() + 31);
  TestEditor e;
  Fill(e, bytes);
  e.SetCharset(tcUtf8);
  e.SetSelEnd(Sel(40));
  e.SetSelStart(Sel(40));
  const std::u32string line0 = std::u32string(15, U'A') + U'\u20AC';
  // Bytes 16 and 17 continue the first line's character, 18 to 30 are filler, and 31 begins the
  // next one: 2 + 13 + 1 = 16 cells. A character is painted where its first byte stands, even when
  // the rest is on the line below.
  const std::u32string line1 = std::u32string{kCont, kCont} + std::u32string(13, U'A') + U'\u00E9';
  const std::u32string line2 = std::u32string{kCont} + std::u32string(7, U'A');

  const TRecordingCanvas all = Draw(e);
  EXPECT_TRUE(SameGlyphs(Glyphs(all, 0, 16), line0));
  EXPECT_TRUE(SameGlyphs(Glyphs(all, 1, 16), line1));
  EXPECT_TRUE(SameGlyphs(Glyphs(all, 2, 8), line2));
  // Painting the middle line alone reads what lies before and after it.
  const TRecordingCanvas middle = Draw(e, 1, 1);
  EXPECT_TRUE(SameGlyphs(Glyphs(middle, 0, 16), line1));
  // And the first line alone the rest of its last character.
  const TRecordingCanvas first = Draw(e, 0, 0);
  EXPECT_TRUE(SameGlyphs(Glyphs(first, 0, 16), line0));
}

TEST(TextCharset, SelectionAndCaretColourEachCellOfACharacter) {
  TestEditor e;
  Fill(e, Utf8(U"a\u20ACb"));  // 61 E2 82 AC 62
  e.SetCharset(tcUtf8);
  e.SetEditArea(eaText);
  // Bytes 1 and 2 selected: the lead and one continuation byte.
  e.SetSelStart(Sel(1));
  // The selection ends before index 3 and so cuts the character in two: E2 and 82 are in it, AC is
  // not. Colours must follow the single byte, not the whole character.
  e.SetSelEnd(Sel(3));
  // The parameters are filled in here and not by Draw, because this test needs PaintSelection as
  // well.
  TRecordingCanvas c({0, 0, 2000, 2000}, Screen().MeasureFont(e.Font()));
  TKHexEditorPaintParams p;
  p.Canvas = &c;
  p.PaintRect = {0, 0, 2000, 300};
  p.LastLine = 10;
  p.CharWidth = e.CharWidth();
  p.LineHeight = e.LineHeight();
  p.CaretShown = true;
  p.PaintSelection = true;  // the focused selection's colours, as with the window active
  e.DrawLines(p);

  const TKHexEditorColors& colors = e.Colors();
  const TKColor selText = colors.Color(ciSelTextFocused), selBack = colors.Color(ciSelBkGndFocused);
  const TKColor text = colors.Color(ciTextText), back = colors.Color(ciTextBkgnd);
  EXPECT_EQ(FillOf(c, Cell(TextX(1))), selBack);
  EXPECT_EQ(FillOf(c, Cell(TextX(2))), selBack);
  // The third byte belongs to the same character but lies outside the selection, so its cell keeps
  // the normal background.
  EXPECT_EQ(FillOf(c, Cell(TextX(3))), back);
  EXPECT_EQ(TextAt(c, TextX(1), DY)->FontColor, selText);
  EXPECT_TRUE(TextAt(c, TextX(1), DY)->Chars == U"\u20AC");
  // Each mark lies between its own cell's text and background colours.
  const TKCanvasText* selectedMark = TextAt(c, TextX(2), DY);
  const TKCanvasText* plainMark = TextAt(c, TextX(3), DY);
  // Stops the test if a mark was not drawn, before the pointers are used below.
  for (const TKCanvasText* mark : {selectedMark, plainMark}) ASSERT_TRUE(mark && mark->Chars == U"\u00B7");
  // The two marks continue the same character and still differ, as each is mixed from the colours
  // of its own cell.
  EXPECT_NE(selectedMark->FontColor, plainMark->FontColor);
  // The colours expected for the selected mark are the selection's, those for the other the text
  // column's.
  for (const auto& [mark, ink, paper] : {std::tuple{selectedMark, selText, selBack}, std::tuple{plainMark, text, back}}) {
    EXPECT_NE(mark->FontColor, ColorToRGB(ink));
    EXPECT_NE(mark->FontColor, ColorToRGB(paper));
    // Red, green and blue are compared one by one. The limits are included because text and
    // background may agree in one channel, and then the mark must have that same value; the two
    // checks above already exclude a mark equal to either colour as a whole.
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = int((ColorToRGB(ink) >> shift) & 0xFF), b = int((ColorToRGB(paper) >> shift) & 0xFF);
      const int m = int((mark->FontColor >> shift) & 0xFF);
      EXPECT_TRUE(std::min(a, b) <= m && m <= std::max(a, b)) << shift;
    }
  }
}

// Typing in the text column: what each set writes for a character, where the caret goes, and
// that one undo takes the whole character back.
TEST(TextCharset, TypingEncodesThroughTheSet) {
  // The caret is compared by index only. The edit area comes last with a default, so just the row
  // for the digits has to name it.
  struct Case {
    const char* name;
    TKTextCharset set;
    B start;
    TKHexEditorSelection selStart, selEnd;
    bool overwrite;
    char32_t typed;
    B bytes;
    std::int64_t caretAfter;
    TKHexEditorArea area = eaText;
  };
  // Overwriting replaces as many bytes as the character needs: the three of U+20AC take the place
  // of 2, 3 and 4 and leave 5. With too few bytes left the data grows, here from 2 to 4. A
  // selection is replaced whole whatever its length. In the digits area "e" is a digit, not a
  // letter: it puts in E0, and the index stays 1 because the low digit is still to come.
  const Case cases[] = {
      {"Latin-1", tcLatin1, {1, 2}, Sel(1), Sel(1), false, U'\u00E9', {1, 0xE9, 2}, 2},
      {"ASCII", tcAscii, {1, 2}, Sel(1), Sel(1), false, U'A', {1, 0x41, 2}, 2},
      {"Windows-1252", tcWindows1252, {1, 2}, Sel(1), Sel(1), false, U'\u20AC', {1, 0x80, 2}, 2},
      {"code page 437", tcCodePage437, {1, 2}, Sel(1), Sel(1), false, U'\u2502', {1, 0xB3, 2}, 2},
      {"EBCDIC 037", tcEbcdic037, {1, 2}, Sel(1), Sel(1), true, U'A', {1, 0xC1}, 2},
      {"UTF-8 two bytes", tcUtf8, {1, 2}, Sel(1), Sel(1), false, U'\u00E9', {1, 0xC3, 0xA9, 2}, 3},
      {"UTF-8 four bytes", tcUtf8, {}, Sel(0), Sel(0), false, U'\U0001F600', {0xF0, 0x9F, 0x98, 0x80}, 4},
      {"UTF-8 one byte", tcUtf8, {1}, Sel(1), Sel(1), false, U'z', {1, 0x7A}, 2},
      {"UTF-8 overwrites", tcUtf8, {1, 2, 3, 4, 5}, Sel(1), Sel(1), true, U'\u20AC', {1, 0xE2, 0x82, 0xAC, 5}, 4},
      {"UTF-8 overwrites past the end", tcUtf8, {1, 2}, Sel(1), Sel(1), true, U'\u20AC', {1, 0xE2, 0x82, 0xAC}, 4},
      {"UTF-8 replaces the selection", tcUtf8, {1, 2, 3, 4}, Sel(1), Sel(3), false, U'\u00E9', {1, 0xC3, 0xA9, 4}, 3},
      {"the digits take digits", tcUtf8, {1}, Sel(1), Sel(1), false, U'e', {1, 0xE0}, 1, eaDigits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditor e;
    if (!c.start.empty()) Fill(e, c.start);
    e.SetCharset(c.set);
    e.SetEditArea(c.area);
    if (c.overwrite) e.ExecuteCommand(ecOverwriteMode);
    e.SetSelEnd(c.selEnd);
    e.SetSelStart(c.selStart);
    int changes = 0;
    e.OnChange = [&](TKCustomHexEditor&) { ++changes; };
    char32_t key = c.typed;
    Hooks(e).KeyPress(key);
    EXPECT_EQ(Bytes(e), c.bytes);
    EXPECT_EQ(e.SelEnd().Index, c.caretAfter);
    // Typing leaves no selection behind, even when it replaced one.
    EXPECT_EQ(e.SelStart(), e.SelEnd());
    EXPECT_GT(changes, 0);
    // One undo must bring back the bytes and both selection ends, and leave the history empty. A
    // step per byte would fail here for the longer UTF-8 characters.
    ASSERT_TRUE(e.ExecuteCommand(ecUndo));
    EXPECT_EQ(Bytes(e), c.start);
    EXPECT_EQ(e.SelStart(), c.selStart);
    EXPECT_EQ(e.SelEnd(), c.selEnd);
    EXPECT_FALSE(e.CommandEnabled(ecUndo));
  }
}

// A character the set cannot express is not replaced by a similar one: bytes, caret, history and
// change events all stay as they were, and only a message is sent.
TEST(TextCharset, ACharacterOutsideTheSetIsRefusedAndTold) {
  struct Case {
    TKTextCharset set;
    char32_t typed;
    const char* message;
  };
  // A character that can be shown is quoted in the message, the others are given by number: U+0081
  // is a control, and D800 is half of a surrogate pair, which UTF-8 does not encode.
  const Case cases[] = {
      {tcLatin1, U'\u20AC', "\"\u20AC\" is not in the character set Latin-1"},
      {tcAscii, U'\u00E9', "\"\u00E9\" is not in the character set ASCII"},
      {tcWindows1252, U'\u0081', "U+0081 is not in the character set Windows-1252"},
      {tcCodePage437, U'\u20AC', "\"\u20AC\" is not in the character set Code page 437"},
      {tcEbcdic037, U'\u2502', "\"\u2502\" is not in the character set EBCDIC 037"},
      {tcUtf8, char32_t(0xD800), "U+D800 is not in the character set UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    for (bool readOnly : {false, true}) {
      TestEditor e;
      Fill(e, {1, 2, 3});
      e.SetCharset(c.set);
      e.SetEditArea(eaText);
      e.SetSelEnd(Sel(1));
      e.SetSelStart(Sel(1));
      e.SetReadOnly(readOnly);
      // The messages are collected in a list, so the comparison below also fails if a second one
      // is sent.
      std::vector<std::string> told;
      e.OnMessage = [&](const std::string& text) { told.push_back(text); };
      int changes = 0;
      e.OnChange = [&](TKCustomHexEditor&) { ++changes; };
      char32_t key = c.typed;
      Hooks(e).KeyPress(key);
      EXPECT_EQ(Bytes(e), (B{1, 2, 3}));
      EXPECT_EQ(e.SelEnd(), Sel(1));
      EXPECT_EQ(changes, 0);
      EXPECT_FALSE(e.CommandEnabled(ecUndo));
      // A read-only editor types nothing at all, and says why in a word.
      EXPECT_EQ(told, readOnly ? std::vector<std::string>{"Read-only"} : std::vector<std::string>{c.message});
    }
  }
}

}  // namespace
}  // namespace dhe::test
