// Hexadecimal digit text as the user types it, and the bytes it stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dhe {

// The digits written for the values 0 to 15.
inline constexpr char kHexDigitChars[] = "0123456789ABCDEF";

// The values 0 to 15 of a hexadecimal digit text, blanks and tabs skipped, in either letter
// case. False when another character occurs.
bool HexDigitValues(const std::string& text, std::vector<std::int32_t>& values);

// Digit text to bytes: blanks and tabs are dropped, two digits make a byte, a single digit is
// the byte's value, and an odd last digit of three or more is the high digit of a last byte.
// False when another character occurs.
bool DigitsToBytes(const std::string& text, std::string& bytes);

}  // namespace dhe
