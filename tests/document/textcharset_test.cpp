// The character sets as a codec of their own: their names, the code points of each byte, UTF-8
// read and written, and the bytes and messages for a typed character.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/document/ktextcharset.h"

namespace dhe::test {
namespace {

TEST(TextCharset, EverySetIsListedWithItsName) {
  std::vector<std::string> names;
  for (TKTextCharset set : TextCharsets()) {
    names.emplace_back(TextCharsetName(set));
    // The lookup must undo the naming for each listed set, so two sets sharing one name would fail
    // here.
    EXPECT_EQ(TextCharsetNamed(names.back()), set);
  }
  // Comparing the whole vector pins the order and the number of sets as well as the spelling, so
  // adding, renaming or moving a set means changing this list too.
  EXPECT_EQ(names, (std::vector<std::string>{"Latin-1", "ASCII", "Windows-1252", "Code page 437", "EBCDIC 037",
                                             "UTF-8"}));
  // Lookup is case-sensitive: "UTF-8" is found above, "utf-8" is not. An unknown or empty name
  // gives no set rather than a default one.
  EXPECT_EQ(TextCharsetNamed("utf-8"), std::nullopt);
  EXPECT_EQ(TextCharsetNamed(""), std::nullopt);
}

TEST(TextCharset, Utf8ReadsWellFormedSequencesOnlyAndWritesThemBack) {
  struct Case {
    const char* name;
    std::string bytes;
    int length;  // 0: no character starts here
    char32_t ch;
  };
  // The rejected rows sit at the edges of the valid range. By plain bit arithmetic, ED A0 80 would
  // give U+D800, the first surrogate, and F4 90 80 80 would give 0x110000, one past the last code
  // point accepted above. A good row works out the same way: E2 82 AC is 0x2000 + 0x80 + 0x2C =
  // U+20AC.
  const Case cases[] = {
      {"ASCII", "A", 1, U'A'},
      {"two bytes", "\xC3\xA9", 2, U'\u00E9'},
      {"three bytes", "\xE2\x82\xAC", 3, U'\u20AC'},
      {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"the last code point", "\xF4\x8F\xBF\xBF", 4, char32_t(0x10FFFF)},
      {"a stray continuation byte", "\x80", 0, 0},
      {"an overlong two-byte form", "\xC0\x80", 0, 0},
      {"an overlong three-byte form", "\xE0\x80\x80", 0, 0},
      {"a surrogate", "\xED\xA0\x80", 0, 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"no lead byte past F4", "\xF5\x80\x80\x80", 0, 0},
      {"cut short by the end", "\xE2\x82", 0, 0},
      {"a continuation that is none", "\xE2\x82\x41", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char32_t ch = 0;
    EXPECT_EQ(DecodeUtf8(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), ch), c.length);
    // For a rejected sequence only the zero length counts; what is left in ch is not checked.
    if (c.length > 0) {
      EXPECT_EQ(std::uint32_t(ch), std::uint32_t(c.ch));
      EXPECT_EQ(EncodeUtf8(c.ch), c.bytes);
    }
  }
  // The encoder refuses what the decoder refuses, and signals it with an empty string.
  EXPECT_EQ(EncodeUtf8(char32_t(0xD800)), "");
  EXPECT_EQ(EncodeUtf8(char32_t(0x110000)), "");
}

TEST(TextCharset, ATypedCharacterIsTheBytesOfItsSetOrAMessage) {
  struct Case {
    TKTextCharset set;
    char32_t ch;
    std::optional<std::string> bytes;
    const char* message;  // when the set has no such character
  };
  // A row has either bytes or a message. The message quotes the character itself where it can be
  // shown, and falls back to U+ and hexadecimal digits for a control character, a surrogate or
  // kNoCodePoint.
  const Case cases[] = {
      {tcLatin1, U'\u00E9', "\xE9", nullptr},
      {tcLatin1, U'\u20AC', std::nullopt, "\"\u20AC\" is not in the character set Latin-1"},
      {tcAscii, U'A', "A", nullptr},
      {tcAscii, U'\u00E9', std::nullopt, "\"\u00E9\" is not in the character set ASCII"},
      {tcWindows1252, U'\u20AC', "\x80", nullptr},
      {tcWindows1252, U'\u0081', std::nullopt, "U+0081 is not in the character set Windows-1252"},
      {tcCodePage437, U'\u2502', "\xB3", nullptr},
      {tcEbcdic037, U'A', "\xC1", nullptr},
      {tcUtf8, U'\U0001F600', "\xF0\x9F\x98\x80", nullptr},
      {tcUtf8, char32_t(0xD800), std::nullopt, "U+D800 is not in the character set UTF-8"},
      {tcLatin1, kNoCodePoint, std::nullopt, "U+FFFFFFFF is not in the character set Latin-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TextCharsetName(c.set)) + " " + std::to_string(std::uint32_t(c.ch)));
    // Both sides are optionals, so a refused character must give nullopt; an empty string would
    // not match.
    EXPECT_EQ(EncodeTextChar(c.set, c.ch), c.bytes);
    if (c.message) {
      EXPECT_EQ(NotInCharsetMessage(c.set, c.ch), c.message);
    }
  }
}

TEST(TextCharset, GlyphsShowControlCharactersAndUndefinedBytesAsDots) {
  struct Case {
    TKTextCharset set;
    std::uint8_t byte;
    char32_t point;  // kNoCodePoint: undefined
    char32_t glyph;
  };
  // A dot alone does not tell why: Latin-1 0x85 has a code point, a control character, while
  // Windows-1252 0x81 has none. Only CodePoints separates the two.
  const Case cases[] = {
      {tcLatin1, 0x41, U'A', U'A'},       {tcLatin1, 0x0A, U'\n', U'.'},
      {tcLatin1, 0x85, U'\u0085', U'.'},  {tcLatin1, 0xE9, U'\u00E9', U'\u00E9'},
      {tcAscii, 0x7E, U'~', U'~'},        {tcAscii, 0x80, kNoCodePoint, U'.'},
      {tcWindows1252, 0x81, kNoCodePoint, U'.'}, {tcEbcdic037, 0xC1, U'A', U'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TextCharsetName(c.set)) + " " + std::to_string(c.byte));
    ASSERT_NE(CodePoints(c.set), nullptr);
    EXPECT_EQ(std::uint32_t((*CodePoints(c.set))[c.byte]), std::uint32_t(c.point));
    EXPECT_EQ(std::uint32_t((*ByteGlyphs(c.set))[c.byte]), std::uint32_t(c.glyph));
  }
  // UTF-8 has no table: a character may take several bytes.
  EXPECT_EQ(CodePoints(tcUtf8), nullptr);
  EXPECT_EQ(ByteGlyphs(tcUtf8), nullptr);
}

}  // namespace
}  // namespace dhe::test
