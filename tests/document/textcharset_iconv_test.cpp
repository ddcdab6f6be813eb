// The generated tables of the single-byte sets against the C library's iconv: two sources that
// share nothing but the standards they follow. Built only where iconv is the C library's own.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdint>
#include <string>

#include "editor/document/ktextcharset.h"

namespace dhe::test {
namespace {

// The code point iconv reads a byte as, or kNoCodePoint where it finds no character.
char32_t IconvCodePoint(iconv_t cd, std::uint8_t byte) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[1] = {char(byte)};
  unsigned char out[8] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1) || sizeof out - outLeft != 4)
    return kNoCodePoint;
  return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
}

TEST(TextCharsetTables, MatchIconv) {
  struct Case {
    TKTextCharset set;
    const char* iconvName;
  };
  const Case cases[] = {{tcWindows1252, "CP1252"}, {tcCodePage437, "CP437"}, {tcEbcdic037, "IBM037"}};
  std::string missing;
  for (const Case& c : cases) {
    const iconv_t cd = iconv_open("UTF-32LE", c.iconvName);
    if (cd == iconv_t(-1)) {
      missing += std::string(missing.empty() ? "" : ", ") + c.iconvName;
      continue;
    }
    const TKCodePointTable& table = *CodePoints(c.set);
    for (int b = 0; b < 256; ++b)
      EXPECT_EQ(std::uint32_t(table[std::size_t(b)]), std::uint32_t(IconvCodePoint(cd, std::uint8_t(b))))
          << c.iconvName << " byte " << b;
    iconv_close(cd);
  }
  if (!missing.empty()) GTEST_SKIP() << "this system's iconv has no " << missing;
}

}  // namespace
}  // namespace dhe::test
