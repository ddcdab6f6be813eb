/*
 * Writes an offset as a prefix and zero-padded digits, cutting it to the digits that fit in
 * decimal and in short hexadecimal addresses.
 */
#include "editor/document/kaddressformat.h"

#include <cstdlib>

#include "editor/document/khexdigits.h"

namespace dhe {

namespace {

std::string Digits(std::uint64_t value, unsigned base, std::int32_t minDigits) {
  std::string s;
  // Runs once even for 0, which gives one digit before padding.
  do {
    s.insert(s.begin(), kHexDigitChars[value % base]);
    value /= base;
  } while (value != 0);
  if (std::int32_t(s.size()) < minDigits) s.insert(0, std::size_t(minDigits) - s.size(), '0');
  return s;
}

}  // namespace

std::string FormatAddress(const std::string& prefix, std::int32_t size, TKHexEditorAddressMode mode,
                          std::int64_t value) {
  if (mode == eamDec) {
    // Size 4 turns 123456 into 3456 and -5 into -0005. The power must fit 64 signed bits, so size
    // is at most 18.
    std::int64_t modulus = 1;
    for (std::int32_t i = 0; i < size; ++i) modulus *= 10;
    value %= modulus;  // a signed remainder
    const std::string digits = Digits(std::uint64_t(std::llabs(value)), 10, size);
    return prefix + (value < 0 ? "-" : "") + digits;
  }
  // From 8 digits on nothing is cut, so a larger value widens the text.
  if (size < 8) value %= std::int64_t(1) << (4 * size);
  // A negative value shows its 64-bit two's complement.
  return prefix + Digits(std::uint64_t(value), 16, size);
}

}  // namespace dhe
