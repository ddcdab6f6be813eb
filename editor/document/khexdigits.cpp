/*
 * Reads digit text in two steps: HexDigitValues turns characters into values, and DigitsToBytes
 * pairs those into bytes.
 */
#include "editor/document/khexdigits.h"

namespace dhe {

bool HexDigitValues(const std::string& text, std::vector<std::int32_t>& values) {
  values.clear();
  values.reserve(text.size());
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (c >= '0' && c <= '9')
      values.push_back(c - '0');
    else if (c >= 'a' && c <= 'f')
      values.push_back(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      values.push_back(c - 'A' + 10);
    else
      return false;
  }
  return true;
}

bool DigitsToBytes(const std::string& text, std::string& bytes) {
  std::vector<std::int32_t> values;
  // On failure bytes keeps its old content, as it is cleared only afterwards.
  if (!HexDigitValues(text, values)) return false;
  bytes.clear();
  if (values.size() == 1) {
    bytes += char(values[0]);
    return true;
  }
  bytes.reserve((values.size() + 1) / 2);
  // "ABC" gives 0xAB and 0xC0, whereas "C" alone was handled above as 0x0C.
  for (std::size_t i = 0; i < values.size(); i += 2)
    bytes += char((values[i] << 4) | (i + 1 < values.size() ? values[i + 1] : 0));
  return true;
}

}  // namespace dhe
