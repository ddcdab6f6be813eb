// Integers typed by the user: decimal, or hexadecimal ("$", "x", "0x"), binary ("%") or
// octal ("&"), after optional blanks and a sign.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// The number as a 64-bit two's complement value; raises EKError with the text
// "\"<text>\" is an invalid integer" when the text is not a number that fits in 64 bits.
std::int64_t TextToInt64(const std::string& text);

// The low 32 bits of TextToInt64, read as a signed 32-bit integer.
std::int32_t TextToInt(const std::string& text);

}  // namespace app
