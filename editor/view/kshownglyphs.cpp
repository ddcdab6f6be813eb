#include "editor/view/kshownglyphs.h"

#include <algorithm>

namespace dhe {

void ShownGlyphs(TKTextCharset set, const TKEditCharMapping& latin1, const std::uint8_t* data, std::int64_t dataBase,
                 std::int64_t dataEnd, std::int64_t start, std::int64_t end, char32_t* glyphs) {
  if (set == tcLatin1) {
    for (std::int64_t i = start; i < end; ++i) glyphs[i - start] = char32_t(std::uint8_t(latin1[data[i - dataBase]]));
    return;
  }
  if (const TKCodePointTable* table = ByteGlyphs(set)) {
    for (std::int64_t i = start; i < end; ++i) glyphs[i - start] = (*table)[data[i - dataBase]];
    return;
  }
  // UTF-8. Whether a valid sequence starts at a byte depends on that byte and the three after it
  // alone, and none starts at a continuation byte, so decoding from three bytes before start
  // finds the same characters as decoding from the start of the data would.
  std::int64_t i = std::max(dataBase, start - 3);
  while (i < end) {
    char32_t ch = 0;
    const int length = DecodeUtf8(data + (i - dataBase), std::size_t(dataEnd - i), ch);
    if (length == 0) {
      if (i >= start) glyphs[i - start] = U'.';
      ++i;
      continue;
    }
    if (i >= start) glyphs[i - start] = IsShownCodePoint(ch) ? ch : U'.';
    for (std::int64_t k = std::max(i + 1, start); k < std::min(i + length, end); ++k)
      glyphs[k - start] = kContinuationGlyph;
    i += length;
  }
}

}  // namespace dhe
