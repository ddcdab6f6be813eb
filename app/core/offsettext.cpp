#include "app/core/offsettext.h"

#include "app/core/texttoint.h"

namespace app {

namespace {

// Whether the number in the text, after blanks and a sign, starts with a hexadecimal prefix.
bool HasHexPrefix(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return false;
  if (text[i] == '-' || text[i] == '+') ++i;
  if (i >= text.size()) return false;
  const char c = text[i];
  if (c == '$' || c == 'x' || c == 'X') return true;
  return c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
}

}  // namespace

std::int64_t ReadOffset(const std::string& text, bool hexadecimal) {
  if (!hexadecimal || HasHexPrefix(text)) return TextToInt64(text);
  return TextToInt64("$" + text);
}

}  // namespace app
