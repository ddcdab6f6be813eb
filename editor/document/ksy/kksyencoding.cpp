#include "editor/document/ksy/kksyencoding.h"

#include <cstdint>

#include "editor/document/ksy/kksyencoding_tables.h"
#include "editor/document/ksy/kksyvalue.h"
#include "editor/document/ktextcharset.h"

namespace dhe::ksy {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;

void Append(std::string& out, char32_t ch) {
  const std::string utf8 = EncodeUtf8(ch);
  out += utf8.empty() ? EncodeUtf8(kReplacement) : utf8;
}

// "UTF-16LE", "utf_16le" and "utf16le" are one name.
std::string NormalName(std::string_view name) {
  std::string normal;
  for (const char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    normal += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  }
  return normal;
}

bool IsContinuation(std::uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// How many bytes an ill-formed UTF-8 sequence at p spans: its longest start that some
// well-formed sequence has, or its first byte alone. Each such part reads as one U+FFFD.
std::size_t IllFormedLength(const std::uint8_t* p, std::size_t available) {
  const std::uint8_t lead = p[0];
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 1;
  }
  std::size_t k = 1;
  if (k < available && p[k] >= low && p[k] <= high)
    ++k;
  else
    return 1;
  while (k < length && k < available && IsContinuation(p[k])) ++k;
  return k;
}

std::string FromUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t i = 0;
  if (bytes.starts_with("\xEF\xBB\xBF")) i = 3;
  std::string out;
  out.reserve(bytes.size());
  while (i < bytes.size()) {
    char32_t ch = 0;
    const int length = DecodeUtf8(p + i, bytes.size() - i, ch);
    if (length > 0) {
      out.append(bytes.substr(i, std::size_t(length)));
      i += std::size_t(length);
    } else {
      Append(out, kReplacement);
      i += IllFormedLength(p + i, bytes.size() - i);
    }
  }
  return out;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
    return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  std::string out;
  std::size_t i = 0;
  if (bytes.size() >= 2 && unit(0) == kByteOrderMark) i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        Append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    Append(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
  }
  if (i < bytes.size()) Append(out, kReplacement);  // an odd byte at the end
  return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
  std::string out;
  std::size_t i = 0;
  for (; i + 3 < bytes.size(); i += 4) {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) {
      const auto b = std::uint8_t(bytes[i + std::size_t(bigEndian ? k : 3 - k)]);
      u = u << 8 | b;
    }
    if (i == 0 && u == kByteOrderMark) continue;
    Append(out, (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) ? kReplacement : char32_t(u));
  }
  if (i < bytes.size()) Append(out, kReplacement);
  return out;
}

// A single-byte set: the code point of each byte.
template <typename PointOf>
std::string FromSingleByte(std::string_view bytes, PointOf pointOf) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const char32_t ch = pointOf(std::uint8_t(c));
    Append(out, ch == kNoCodePoint ? kReplacement : ch);
  }
  return out;
}

const TKsyUpperHalf* Iso8859Part(std::string_view normal) {
  constexpr std::string_view kPrefix = "iso8859";
  if (!normal.starts_with(kPrefix)) return nullptr;
  const std::string_view digits = normal.substr(kPrefix.size());
  for (const TKsyUpperHalf& half : kIso8859UpperHalves) {
    if (digits == std::to_string(half.Part)) return &half;
  }
  return nullptr;
}

}  // namespace

std::string DecodeKsyString(std::string_view bytes, std::string_view encoding) {
  const std::string name = NormalName(encoding);
  if (name == "utf8") return FromUtf8(bytes);
  if (name == "utf16le") return FromUtf16(bytes, false);
  if (name == "utf16be") return FromUtf16(bytes, true);
  if (name == "utf32le") return FromUtf32(bytes, false);
  if (name == "utf32be") return FromUtf32(bytes, true);
  // Bytes past 0x7F in "ASCII" text read as Latin-1, as the reference runtime reads them.
  if (name == "ascii" || name == "usascii" || name == "iso88591" || name == "latin1") {
    return FromSingleByte(bytes, [](std::uint8_t b) { return char32_t(b); });
  }
  if (const TKsyUpperHalf* half = Iso8859Part(name)) {
    return FromSingleByte(bytes, [half](std::uint8_t b) { return b < 0xA0 ? char32_t(b) : half->Points[b - 0xA0]; });
  }
  const TKCodePointTable* table = nullptr;
  if (name == "windows1252" || name == "cp1252") table = &kWindows1252CodePoints;
  if (name == "cp437" || name == "ibm437") table = &kCodePage437CodePoints;
  if (name == "cp037" || name == "ibm037") table = &kEbcdic037CodePoints;
  if (table) return FromSingleByte(bytes, [table](std::uint8_t b) { return (*table)[b]; });
  throw TKsyError("strings in the encoding \"" + std::string(encoding) + "\" cannot be read here");
}

}  // namespace dhe::ksy
