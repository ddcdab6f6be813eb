#include "editor/view/kseltext.h"

#include "editor/view/keditcommon.h"

namespace dhe {

std::string BytesToDigits(const std::uint8_t* buffer, TKHexEditorSelection start, TKHexEditorSelection finish) {
  std::string result;
  const std::int64_t length = (finish.Index - start.Index) * 2 - start.Digit + finish.Digit;
  if (length <= 0) return result;
  result.reserve(std::size_t(length));
  for (std::int64_t i = start.Index; i <= finish.Index; ++i) {
    const bool high = (i > start.Index || start.Digit < 1) && (i < finish.Index || finish.Digit > 0);
    const bool low = (i > start.Index || start.Digit < 2) && (i < finish.Index || finish.Digit > 1);
    // The byte at the finish is read only when one of its digits is written.
    if (high) result += kHexDigitChars[buffer[i] >> 4];
    if (low) result += kHexDigitChars[buffer[i] & 15];
  }
  return result;
}

std::string BytesToText(const std::uint8_t* buffer, std::int64_t from, std::int64_t to,
                        const TKEditCharMapping* mapping) {
  if (from >= to) return {};
  std::string result(reinterpret_cast<const char*>(buffer + from), std::size_t(to - from));
  if (mapping)
    for (char& c : result) c = (*mapping)[std::uint8_t(c)];
  return result;
}

}  // namespace dhe
