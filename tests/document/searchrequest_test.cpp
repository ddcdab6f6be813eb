// The one place a request's text becomes a pattern, for a single search and for find-all: which
// pattern each kind of request makes, and the error a text that is no search raises. And the
// digit text a request's replacement is read from.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editor/document/khexdigits.h"
#include "editor/document/ksearchrequest.h"

namespace dhe::test {
namespace {

TKPieceTable OnePiece(const std::string& s) {
  TKPieceTable t;
  t.Assign(TKOwnedStore::Copy(reinterpret_cast<const std::uint8_t*>(s.data()), std::int64_t(s.size())));
  return t;
}

TKEditSearchData Request(const std::string& text, TKEditSearchOptions options) {
  TKEditSearchData r;
  r.TextToFind = text;
  r.Options = options;
  return r;
}

constexpr TKEditSearchOptions kHex = SearchOptionBit(esoHexDigits), kRegex = SearchOptionBit(esoRegex),
                              kExact = SearchOptionBit(esoCaseSensitive), kConverted = SearchOptionBit(esoConverted);

TEST(SearchRequest, EachKindOfRequestMakesItsPattern) {
  struct Case {
    const char* name;
    std::string text;
    TKEditSearchOptions options;
    TKPattern::TKKind kind;
    std::int64_t length;  // -1: matches vary in length
    std::int64_t at;      // the first match in data
  };
  const std::string data = "xxABab\x01\x02";
  const Case cases[] = {
      {"text folds letters", "ab", 0, TKPattern::TKKind::Text, 2, 2},
      {"case-sensitive text", "ab", kExact, TKPattern::TKKind::Text, 2, 4},
      {"converted digits are exact bytes", "ab", kConverted, TKPattern::TKKind::Text, 2, 4},
      {"hexadecimal digits", "41 42", kHex, TKPattern::TKKind::Hex, 2, 2},
      {"digits are exact whatever the case option", "61 62", kHex, TKPattern::TKKind::Hex, 2, 4},
      {"a wildcard half", "0? 02", kHex, TKPattern::TKKind::Hex, 2, 6},
      {"an expression", "a+b", kRegex | kExact, TKPattern::TKKind::Regex, -1, 4},
      {"an expression folded", "a+b", kRegex, TKPattern::TKKind::Regex, -1, 2},
      {"an expression whatever the digits option", "\\x01", kRegex | kHex, TKPattern::TKKind::Regex, -1, 6},
  };
  const TKPieceTable t = OnePiece(data);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TKPattern p = SearchPattern(Request(c.text, c.options));
    EXPECT_EQ(p.Kind(), c.kind);
    EXPECT_EQ(p.FixedLength(), c.length);
    EXPECT_EQ(p.FindForward(t, 0, t.Size()).Pos, c.at);
  }
}

// An entry that is no search is an error with the text the user reads, wherever the request
// goes next (a single search, find all): never a search that quietly finds nothing.
TEST(SearchRequest, ATextThatIsNoSearchRaisesWhatAndWhere) {
  struct Case {
    const char* name;
    std::string text;
    TKEditSearchOptions options;
    std::string message;
    std::int64_t position;
  };
  const Case cases[] = {
      {"empty text", "", 0, "Nothing to find", 0},
      {"empty digits", "", kHex, "Nothing to find", 0},
      {"digits that are only blanks", " \t  ", kHex, "Nothing to find", 0},
      {"a character that is no digit", "4G", kHex, "Not a hexadecimal digit at position 1: \"G\"", 1},
      {"a sign among digits", "4D 5A -", kHex, "Not a hexadecimal digit at position 6: \"-\"", 6},
      {"empty expression", "", kRegex, "Nothing to find", 0},
      {"malformed expression", "ab(", kRegex, "Regular expression error at position 3: missing closing parenthesis", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SearchPattern(Request(c.text, c.options));
      ADD_FAILURE() << "no error";
    } catch (const EKPatternError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.Position(), c.position);
    }
  }
}

TEST(HexDigits, DigitsToBytesGroupsTwoToAByte) {
  struct Case {
    std::string digits;
    bool ok;
    std::string bytes;
  };
  const Case cases[] = {
      {"41 42", true, "AB"},
      {"4\t1\t42", true, "AB"},        // blanks and tabs anywhere
      {"a", true, "\x0A"},             // one digit alone is the byte's value
      {"ABC", true, "\xAB\xC0"},       // an odd last digit is a high half
      {"", true, ""},
      {" ", true, ""},
      {"4G", false, ""},
      {"41?", false, ""},              // no wildcards in a replacement
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    std::string bytes;
    EXPECT_EQ(DigitsToBytes(c.digits, bytes), c.ok);
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes);
    }
  }
}

}  // namespace
}  // namespace dhe::test
