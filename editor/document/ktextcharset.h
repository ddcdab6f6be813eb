// The character sets bytes can be read in and characters written through: what a view's text
// column shows and takes, and what the value inspector decodes. A codec, no view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dhe {

enum TKTextCharset : std::uint8_t {
  tcLatin1,       // a view shows each byte through its CharMapping, as it always did
  tcAscii,        // 32..126 as themselves
  tcWindows1252,
  tcCodePage437,
  tcEbcdic037,
  tcUtf8,         // a character of several bytes shows in its first byte's cell
  tcLastCharset = tcUtf8,
};

// Every set, in the order a menu lists them.
std::span<const TKTextCharset> TextCharsets();
// The name a menu shows: "Latin-1", "ASCII", "Windows-1252", "Code page 437", "EBCDIC 037", "UTF-8".
std::string_view TextCharsetName(TKTextCharset set);
// The set of that name, as TextCharsetName gives it.
std::optional<TKTextCharset> TextCharsetNamed(std::string_view name);

// What each byte of a single-byte set stands for.
using TKCodePointTable = std::array<char32_t, 256>;
constexpr char32_t kNoCodePoint = 0xFFFFFFFFu;  // a byte the set leaves undefined
// The code points of a single-byte set (Latin-1 as Unicode has it, not the CharMapping); null for UTF-8.
const TKCodePointTable* CodePoints(TKTextCharset set);
// The same with each undefined byte and control character shown as ".": what a cell draws.
const TKCodePointTable* ByteGlyphs(TKTextCharset set);
// Whether a character draws as itself rather than as ".": not a control character.
constexpr bool IsShownCodePoint(char32_t ch) { return ch >= 0x20 && !(ch >= 0x7F && ch <= 0x9F) && ch <= 0x10FFFF; }

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at bytes, with its code point
// in ch; 0 where none starts there (a stray continuation byte, an overlong form, a surrogate, a
// sequence cut short by the end of the bytes available).
int DecodeUtf8(const std::uint8_t* bytes, std::size_t available, char32_t& ch);
// The UTF-8 form of a Unicode scalar value; empty for a surrogate or a value beyond U+10FFFF.
std::string EncodeUtf8(char32_t ch);

// The bytes that stand for a character in a set; none where the set has no such character.
std::optional<std::string> EncodeTextChar(TKTextCharset set, char32_t ch);
// What the user reads when a typed character is not in the set.
std::string NotInCharsetMessage(TKTextCharset set, char32_t ch);

// Generated from Python's codecs by scripts/gen_charset_tables.py (ktextcharset_tables.cpp).
extern const TKCodePointTable kWindows1252CodePoints;
extern const TKCodePointTable kCodePage437CodePoints;
extern const TKCodePointTable kEbcdic037CodePoints;

}  // namespace dhe
