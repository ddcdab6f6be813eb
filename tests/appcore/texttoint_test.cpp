// Integers typed by the user.
#include <gtest/gtest.h>

#include "app/core/texttoint.h"
#include "platform/system/kerrors.h"

namespace app {
namespace {

// Three tables pin down how typed text becomes an integer: texts that are accepted, texts refused
// by an exception, and texts whose value needs 64 bits. A sign may come before a base prefix, so
// "-$10" is -16. TextToInt keeps the low 32 bits of what it parsed, where TextToInt64 gives the
// whole value.
TEST(TextToInt, AcceptedTexts) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"0", 0},
      {"123", 123},
      {"  \t42", 42},
      {"-17", -17},
      {"+17", 17},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x10", 16},
      {"0XfF", 255},
      {"-$10", -16},
      {"%101", 5},
      {"&17", 15},
      {"007", 7},
      {"2147483648", INT32_MIN},             // low 32 bits only
      {"4294967297", 1},
      {"9223372036854775807", -1},
      {"-9223372036854775808", 0},
      {"$FFFFFFFFFFFFFFFF", -1},             // other bases use the unsigned range
      {"$80000000", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

TEST(TextToInt, RefusedTextsNameTheWholeText) {
  const char* cases[] = {
      "", "   ", "-", "$", "0x", "12 ", "1a", "%102", "&8", "+-1", "- 1", "1.5", "x-1",
      "9223372036854775808",     // beyond the signed range
      "-9223372036854775809",
      "$10000000000000000",      // beyond 64 bits
      "%" "11111111111111111111111111111111111111111111111111111111111111111",
  };
  for (const char* text : cases) {
    try {
      // The call has to throw. Reaching the next line records the failure and lets the remaining
      // texts still be tried.
      TextToInt(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const dhe::EKError& e) {
      // Blanks stay in the quoted text: "12 " is reported with its trailing space.
      EXPECT_EQ(std::string(e.what()), "\"" + std::string(text) + "\" is an invalid integer");
    }
  }
}

TEST(TextToInt, WholeValueForOffsets) {
  // 3000000000 is above INT32_MAX, so 32 bits would turn it into -1294967296.
  EXPECT_EQ(TextToInt64("3000000000"), 3000000000LL);
  EXPECT_EQ(TextToInt64("$100000000"), 4294967296LL);
  EXPECT_EQ(TextToInt64("-5"), -5);
}

}  // namespace
}  // namespace app
