// The offset typed into the Go to dialog.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// Decimal reads what TextToInt64 reads. Hexadecimal reads the digits alone ("10" is 16), and
// also with the prefixes people write hexadecimal numbers with: "$10", "0x10" and "x10" are 16
// as well. A text that is no number raises TextToInt64's error, naming the text that was
// converted: for bare digits that is the text with "$" put in front.
std::int64_t ReadOffset(const std::string& text, bool hexadecimal);

}  // namespace app
