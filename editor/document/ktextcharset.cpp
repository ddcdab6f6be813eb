/*
 * Translates between bytes and code points for six character sets. The five single-byte sets use
 * tables of 256 entries indexed by the byte, read forwards to decode or draw and searched
 * backwards to encode. UTF-8 has no table: CodePoints and ByteGlyphs give null for it, and a
 * caller has to turn to DecodeUtf8 and EncodeUtf8 instead. Failure is told by the return value: a
 * length of 0, an empty string or no value.
 */
#include "editor/document/ktextcharset.h"

#include <cstdio>

namespace dhe {

namespace {

constexpr std::array<TKTextCharset, 6> kCharsets = {tcLatin1, tcAscii, tcWindows1252,
                                                    tcCodePage437, tcEbcdic037, tcUtf8};
// Indexed by the enum value, so the names must stay in the order of TKTextCharset; kCharsets alone
// sets the order of the list.
constexpr std::array<std::string_view, 6> kNames = {"Latin-1",       "ASCII",      "Windows-1252",
                                                    "Code page 437", "EBCDIC 037", "UTF-8"};

constexpr TKCodePointTable MakeTable(char32_t limit) {
  TKCodePointTable t{};
  // With a limit of 128, byte 0x7F maps to itself and 0x80 to kNoCodePoint; with 256 no byte is
  // left undefined.
  for (char32_t b = 0; b < 256; ++b) t[b] = b < limit ? b : kNoCodePoint;
  return t;
}
constexpr TKCodePointTable kLatin1CodePoints = MakeTable(256);
constexpr TKCodePointTable kAsciiCodePoints = MakeTable(128);

TKCodePointTable GlyphsOf(const TKCodePointTable& points) {
  TKCodePointTable t;
  // kNoCodePoint lies above 0x10FFFF, so the one test catches undefined bytes as well as control
  // characters.
  for (std::size_t b = 0; b < 256; ++b) t[b] = IsShownCodePoint(points[b]) ? points[b] : U'.';
  return t;
}

}  // namespace

std::span<const TKTextCharset> TextCharsets() { return kCharsets; }

// A value past the last set gets the first name rather than reading beyond the array.
std::string_view TextCharsetName(TKTextCharset set) { return set <= tcLastCharset ? kNames[set] : kNames[0]; }

std::optional<TKTextCharset> TextCharsetNamed(std::string_view name) {
  for (TKTextCharset set : kCharsets)
    if (kNames[set] == name) return set;
  return std::nullopt;
}

const TKCodePointTable* CodePoints(TKTextCharset set) {
  switch (set) {
    case tcLatin1: return &kLatin1CodePoints;
    case tcAscii: return &kAsciiCodePoints;
    case tcWindows1252: return &kWindows1252CodePoints;
    case tcCodePage437: return &kCodePage437CodePoints;
    case tcEbcdic037: return &kEbcdic037CodePoints;
    case tcUtf8: return nullptr;
  }
  return nullptr;
}

const TKCodePointTable* ByteGlyphs(TKTextCharset set) {
  // Made once, on first use: painting looks each byte up here.
  static const std::array<TKCodePointTable, 5> glyphs = {
      GlyphsOf(kLatin1CodePoints), GlyphsOf(kAsciiCodePoints), GlyphsOf(kWindows1252CodePoints),
      GlyphsOf(kCodePage437CodePoints), GlyphsOf(kEbcdic037CodePoints)};
  // Relies on tcUtf8 coming after the five single-byte sets, and on the array above following the
  // enum's order.
  return set < tcUtf8 ? &glyphs[set] : nullptr;
}

int DecodeUtf8(const std::uint8_t* bytes, std::size_t available, char32_t& ch) {
  if (available == 0) return 0;
  const std::uint8_t b0 = bytes[0];
  if (b0 < 0x80) {
    ch = b0;
    return 1;
  }
  // The lead byte gives the length and the range its second byte must fall in, which rules out
  // overlong forms, surrogates and values beyond U+10FFFF.
  int length;
  std::uint8_t low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (available < std::size_t(length)) return 0;
  if (bytes[1] < low || bytes[1] > high) return 0;
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For E2 82 AC
  // the value goes 0x2, 0x82, 0x20AC.
  char32_t value = b0 & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  // Written only once the whole sequence has passed, so a return of 0 leaves the caller's ch as it
  // was.
  ch = value;
  return length;
}

std::string EncodeUtf8(char32_t ch) {
  std::string s;
  if (ch < 0x80) {
    s += char(ch);
  } else if (ch < 0x800) {
    s += char(0xC0 | (ch >> 6));
    s += char(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // The empty string is the failure signal that EncodeTextChar turns into no value.
    if (ch >= 0xD800 && ch <= 0xDFFF) return {};
    s += char(0xE0 | (ch >> 12));
    s += char(0x80 | ((ch >> 6) & 0x3F));
    s += char(0x80 | (ch & 0x3F));
  } else if (ch <= 0x10FFFF) {
    s += char(0xF0 | (ch >> 18));
    s += char(0x80 | ((ch >> 12) & 0x3F));
    s += char(0x80 | ((ch >> 6) & 0x3F));
    s += char(0x80 | (ch & 0x3F));
  }
  return s;
}

std::optional<std::string> EncodeTextChar(TKTextCharset set, char32_t ch) {
  if (set == tcUtf8) {
    std::string bytes = EncodeUtf8(ch);
    if (bytes.empty()) return std::nullopt;
    return bytes;
  }
  const TKCodePointTable* points = CodePoints(set);
  // kNoCodePoint must be turned away before the search, or it would match the first undefined
  // entry: in ASCII it would come out as byte 0x80.
  if (!points || ch == kNoCodePoint) return std::nullopt;
  // A typed character is rare enough for a plain search of 256 entries.
  for (std::size_t b = 0; b < 256; ++b)
    if ((*points)[b] == ch) return std::string(1, char(b));
  return std::nullopt;
}

std::string NotInCharsetMessage(TKTextCharset set, char32_t ch) {
  // A character with no printable form of its own is named by its number.
  std::string message;
  // Surrogates pass IsShownCodePoint but EncodeUtf8 gives nothing for them, which would leave a
  // pair of empty quotes.
  if (IsShownCodePoint(ch) && !(ch >= 0xD800 && ch <= 0xDFFF)) {
    message += '"';
    message += EncodeUtf8(ch);
    message += '"';
  } else {
    char number[16];
    // At least four digits, so a tab reads U+0009; even eight digits fit the buffer.
    std::snprintf(number, sizeof number, "U+%04X", unsigned(ch));
    message += number;
  }
  message += " is not in the character set ";
  message += TextCharsetName(set);
  return message;
}

}  // namespace dhe
