#include "app/core/texttoint.h"

#include <limits>

#include "platform/system/kerrors.h"

namespace app {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

[[noreturn]] void Invalid(const std::string& text) {
  throw dhe::EKError("\"" + text + "\" is an invalid integer");
}

}  // namespace

std::int64_t TextToInt64(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

  unsigned base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  } else if (i < text.size() && text[i] == '&') {
    base = 8;
    ++i;
  }

  if (i >= text.size()) Invalid(text);
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i]);
    if (d >= int(base)) Invalid(text);
    if (value > (max - std::uint64_t(d)) / base) Invalid(text);
    value = value * base + std::uint64_t(d);
  }
  if (base == 10) {
    // Decimal numbers must fit the signed range.
    const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
    if (value > limit) Invalid(text);
  }
  if (negative) value = ~value + 1;
  return std::int64_t(value);
}

std::int32_t TextToInt(const std::string& text) {
  return std::int32_t(std::uint32_t(std::uint64_t(TextToInt64(text)) & 0xFFFFFFFFu));
}

}  // namespace app
