// How an offset is written where the user reads it: the address column and the status line.
#include <gtest/gtest.h>

#include <cstdint>

#include "editor/document/kaddressformat.h"

namespace dhe::test {
namespace {

TEST(AddressFormat, AddressText) {
  struct Case {
    const char* prefix;
    int size;
    TKHexEditorAddressMode mode;
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {"0x", 8, eamHex, 0, "0x00000000"},
      {"0x", 8, eamHex, 16, "0x00000010"},
      {"0x", 4, eamHex, 4096 * 16, "0x0000"},           // line 4096 wraps
      {"0x", 4, eamHex, 0xABCDE, "0xBCDE"},             // upper case, reduced
      {"$", 2, eamHex, 0x1FF, "$FF"},
      {"0x", 7, eamHex, 0x10000012, "0x0000012"},
      {"0x", 8, eamHex, 0x123456789, "0x123456789"},    // 8..10 digits are not reduced
      {"0x", 9, eamHex, 0x1234567890, "0x1234567890"},
      {"0x", 10, eamHex, 0x123456789, "0x0123456789"},
      {"", 10, eamDec, 12345678901, "2345678901"},     // modulo 10 000 000 000
      {"", 4, eamDec, 5, "0005"},
      {"", 2, eamDec, 123, "23"},
      {"0x", 8, eamDec, 100000016, "0x00000016"},      // the prefix stays in decimal too
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatAddress(c.prefix, c.size, c.mode, c.value), c.text) << c.size << " digits, " << c.value;
}

}  // namespace
}  // namespace dhe::test
