// The character the text area shows for each byte, in the view's character set: what the
// painter draws and what a screen reader is given to read.
#pragma once

#include <cstdint>

#include "editor/document/ktextcharset.h"
#include "editor/view/khexeditorsettings.h"

namespace dhe {

// A byte that continues the UTF-8 character of a byte before it.
constexpr char32_t kContinuationGlyph = 0xFFFFFFFEu;

// The glyph of each byte from start to end, for bytes read from dataBase to dataEnd into data
// (a UTF-8 character may begin up to three bytes before start): '.' for a byte that shows none.
void ShownGlyphs(TKTextCharset set, const TKEditCharMapping& latin1, const std::uint8_t* data, std::int64_t dataBase,
                 std::int64_t dataEnd, std::int64_t start, std::int64_t end, char32_t* glyphs);

}  // namespace dhe
