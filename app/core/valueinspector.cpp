#include "app/core/valueinspector.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/core/timetext.h"
#include "editor/document/ktextcharset.h"

namespace app {

namespace {

struct RowInfo {
  TInspectorRow Row;
  const char* Name;
  std::size_t Width;  // for UTF-8 and UTF-16, the least a character takes
  bool Editable;
};

using R = TInspectorRow;
constexpr RowInfo kRows[] = {
    {R::Int8, "Int8", 1, true},          {R::UInt8, "UInt8", 1, true},
    {R::Int16, "Int16", 2, true},        {R::UInt16, "UInt16", 2, true},
    {R::Int32, "Int32", 4, true},        {R::UInt32, "UInt32", 4, true},
    {R::Int64, "Int64", 8, true},        {R::UInt64, "UInt64", 8, true},
    {R::Float32, "Float32", 4, true},    {R::Float64, "Float64", 8, true},
    {R::Binary, "Binary", 1, false},     {R::Octal, "Octal", 1, false},
    {R::Latin1, "Latin-1", 1, false},    {R::Utf8, "UTF-8", 1, false},
    {R::Utf16LE, "UTF-16LE", 2, false},  {R::Utf16BE, "UTF-16BE", 2, false},
    {R::DosDate, "DOS date", 2, false},  {R::DosTime, "DOS time", 2, false},
    {R::Unix32, "Unix time 32", 4, false}, {R::Unix64, "Unix time 64", 8, false},
    {R::FileTime, "FILETIME", 8, false}, {R::Guid, "GUID", 16, false},
};

const RowInfo& Info(TInspectorRow row) {
  for (const RowInfo& info : kRows)
    if (info.Row == row) return info;
  return kRows[0];
}

constexpr char kPastEnd[] = "past the end";
constexpr char kInvalid[] = "invalid";

std::uint64_t ReadUnsigned(const std::uint8_t* b, std::size_t width, bool bigEndian) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v |= std::uint64_t(b[bigEndian ? width - 1 - i : i]) << (8 * i);
  return v;
}

std::int64_t SignExtended(std::uint64_t v, std::size_t width) {
  if (width >= 8) return std::int64_t(v);
  const std::uint64_t sign = std::uint64_t(1) << (8 * width - 1);
  return std::int64_t((v ^ sign) - sign);
}

// "U+00E9 é"; a control character shows only its number.
std::string CodePointText(char32_t cp) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", unsigned(cp));
  const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
  return control ? std::string(number) : std::string(number) + " " + dhe::EncodeUtf8(cp);
}

std::string Utf8Row(const std::uint8_t* b, std::size_t available, bool& pastEnd) {
  const std::uint8_t lead = b[0];
  std::size_t length = 0;
  char32_t cp = 0, least = 0;
  if (lead < 0x80) return CodePointText(lead);
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, cp = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, cp = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, cp = lead & 0x07, least = 0x10000;
  else return kInvalid;  // a continuation byte, or a lead that only overlong or too large forms use
  if (available < length) {
    // The bytes there are must still fit the sequence for the end to be what cuts it short.
    for (std::size_t i = 1; i < available; ++i)
      if ((b[i] & 0xC0) != 0x80) return kInvalid;
    pastEnd = true;
    return kPastEnd;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((b[i] & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (b[i] & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
  return CodePointText(cp);
}

std::string Utf16Row(const std::uint8_t* b, std::size_t available, bool bigEndian, bool& pastEnd) {
  const auto first = char32_t(ReadUnsigned(b, 2, bigEndian));
  if (first >= 0xDC00 && first <= 0xDFFF) return kInvalid;
  if (first < 0xD800 || first > 0xDBFF) return CodePointText(first);
  if (available < 4) {
    pastEnd = true;
    return kPastEnd;
  }
  const auto second = char32_t(ReadUnsigned(b + 2, 2, bigEndian));
  if (second < 0xDC00 || second > 0xDFFF) return kInvalid;
  return CodePointText(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
}

template <typename Float>
std::string FloatText(Float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string GuidText(const std::uint8_t* b, bool bigEndian) {
  // Little-endian is the layout Windows stores: its first three fields in that order.
  char text[64];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                unsigned(ReadUnsigned(b, 4, bigEndian)), unsigned(ReadUnsigned(b + 4, 2, bigEndian)),
                unsigned(ReadUnsigned(b + 6, 2, bigEndian)), b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

std::string RowText(TInspectorRow row, const std::uint8_t* b, std::size_t available, bool big, bool& pastEnd) {
  const std::size_t width = Info(row).Width;
  if (available < width) {
    pastEnd = true;
    return kPastEnd;
  }
  // The number rows read at most 8 bytes; the GUID reads its own fields.
  const std::uint64_t u = ReadUnsigned(b, std::min<std::size_t>(width, 8), big);
  switch (row) {
    case R::Int8: case R::Int16: case R::Int32: case R::Int64: return std::to_string(SignExtended(u, width));
    case R::UInt8: case R::UInt16: case R::UInt32: case R::UInt64: return std::to_string(u);
    case R::Float32: {
      float f = 0;
      const auto bits = std::uint32_t(u);
      std::memcpy(&f, &bits, sizeof f);
      return FloatText(f);
    }
    case R::Float64: {
      double d = 0;
      std::memcpy(&d, &u, sizeof d);
      return FloatText(d);
    }
    case R::Binary: {
      std::string bits;
      for (int i = 7; i >= 0; --i) bits += char('0' + ((b[0] >> i) & 1));
      return bits;
    }
    case R::Octal: {
      char text[8];
      std::snprintf(text, sizeof text, "%03o", unsigned(b[0]));
      return text;
    }
    case R::Latin1: return CodePointText(b[0]);
    case R::Utf8: return Utf8Row(b, available, pastEnd);
    case R::Utf16LE: return Utf16Row(b, available, false, pastEnd);
    case R::Utf16BE: return Utf16Row(b, available, true, pastEnd);
    // Random bytes are rarely a date: a month, day or hour that no clock shows says so.
    case R::DosDate: {
      const unsigned month = (u >> 5) & 15, day = u & 31;
      return month >= 1 && month <= 12 && day >= 1 ? DosDateText(std::uint16_t(u)) : "invalid";
    }
    case R::DosTime: {
      const unsigned hours = (u >> 11) & 31, minutes = (u >> 5) & 63, halfSeconds = u & 31;
      return hours < 24 && minutes < 60 && halfSeconds < 30 ? DosTimeText(std::uint16_t(u)) : "invalid";
    }
    case R::Unix32: return UnixTimeText(SignExtended(u, 4));
    case R::Unix64: return UnixTimeText(std::int64_t(u));
    case R::FileTime: return FileTimeText(u);
    case R::Guid: return GuidText(b, big);
  }
  return {};
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string WithOrder(std::uint64_t v, std::size_t width, bool bigEndian) {
  std::string bytes(width, '\0');
  for (std::size_t i = 0; i < width; ++i) bytes[bigEndian ? width - 1 - i : i] = char((v >> (8 * i)) & 0xFF);
  return bytes;
}

TInspectorEncoding Refused(std::string reason) { return {{}, std::move(reason)}; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Raw bits: up to two hex digits a byte.
TInspectorEncoding FromHex(const RowInfo& info, const std::string& text, bool bigEndian) {
  const std::string digits = text.substr(2);
  std::uint64_t v = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
  if (digits.empty() || result.ec == std::errc::invalid_argument || result.ptr != digits.data() + digits.size())
    return Refused(Quoted(text) + " is not a number: type a decimal value, or 0x and hex digits");
  const std::size_t significant = digits.size() - std::min(digits.find_first_not_of('0'), digits.size());
  if (result.ec == std::errc::result_out_of_range || significant > 2 * info.Width)
    return Refused(Quoted(text) + " does not fit in the " + std::to_string(info.Width) + " bytes of " + info.Name);
  return {WithOrder(v, info.Width, bigEndian), {}};
}

TInspectorEncoding FromDecimalInteger(const RowInfo& info, const std::string& text, bool isSigned, bool bigEndian) {
  const std::string body = text[0] == '+' ? text.substr(1) : text;
  const bool negative = !body.empty() && body[0] == '-';
  const unsigned bits = unsigned(8 * info.Width);
  const std::string range =
      isSigned ? std::to_string(bits == 64 ? std::numeric_limits<std::int64_t>::min() : -(std::int64_t(1) << (bits - 1))) +
                     " to " +
                     std::to_string(bits == 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t(1) << (bits - 1)) - 1)
               : "0 to " + std::to_string(bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t(1) << bits) - 1);
  const std::string outOfRange = Quoted(text) + " is out of range for " + info.Name + ": " + range;
  const std::string notANumber = Quoted(text) + " is not a number: type a decimal value, or 0x and hex digits";
  const char* end = body.data() + body.size();
  if (isSigned) {
    std::int64_t v = 0;
    const auto result = std::from_chars(body.data(), end, v);
    if (body.empty() || result.ec == std::errc::invalid_argument || result.ptr != end) return Refused(notANumber);
    const bool fits = result.ec != std::errc::result_out_of_range &&
                      (bits == 64 || (v >= -(std::int64_t(1) << (bits - 1)) && v < (std::int64_t(1) << (bits - 1))));
    if (!fits) return Refused(outOfRange);
    return {WithOrder(std::uint64_t(v), info.Width, bigEndian), {}};
  }
  std::uint64_t v = 0;
  const char* start = body.data() + (negative ? 1 : 0);
  const auto result = std::from_chars(start, end, v);
  if (start == end || result.ec == std::errc::invalid_argument || result.ptr != end) return Refused(notANumber);
  if (negative && v != 0) return Refused(outOfRange);
  if (result.ec == std::errc::result_out_of_range || (bits < 64 && v >= (std::uint64_t(1) << bits))) return Refused(outOfRange);
  return {WithOrder(v, info.Width, bigEndian), {}};
}

TInspectorEncoding FromDecimalFloat(const RowInfo& info, const std::string& text, bool bigEndian) {
  const std::string body = text[0] == '+' ? text.substr(1) : text;
  double v = 0;
  const char* end = body.data() + body.size();
  const auto result = std::from_chars(body.data(), end, v);
  if (body.empty() || result.ec == std::errc::invalid_argument || result.ptr != end)
    return Refused(Quoted(text) + " is not a number: type a decimal value, or 0x and hex digits");
  if (result.ec == std::errc::result_out_of_range)
    return Refused(Quoted(text) + " is out of range for " + info.Name);
  if (info.Row == R::Float32) {
    if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX))
      return Refused(Quoted(text) + " is out of range for Float32: at most " + FloatText(FLT_MAX) + " either way");
    const auto f = float(v);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return {WithOrder(bits, 4, bigEndian), {}};
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return {WithOrder(bits, 8, bigEndian), {}};
}

}  // namespace

std::size_t InspectorRowWidth(TInspectorRow row) { return Info(row).Width; }

std::vector<TInspectorValue> InspectValues(const std::uint8_t* bytes, std::size_t available, bool bigEndian) {
  std::vector<TInspectorValue> values;
  values.reserve(std::size(kRows));
  for (const RowInfo& info : kRows) {
    TInspectorValue value{info.Row, info.Name, {}, false, info.Editable};
    value.Text = available == 0 ? (value.PastEnd = true, std::string(kPastEnd))
                                : RowText(info.Row, bytes, available, bigEndian, value.PastEnd);
    values.push_back(std::move(value));
  }
  return values;
}

TInspectorEncoding EncodeInspectorValue(TInspectorRow row, const std::string& typed, bool bigEndian) {
  const RowInfo& info = Info(row);
  if (!info.Editable) return Refused(std::string(info.Name) + " cannot be typed here");
  const std::string text = Trimmed(typed);
  if (text.empty()) return Refused(std::string("Type a value for ") + info.Name);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return FromHex(info, text, bigEndian);
  switch (row) {
    case R::Float32: case R::Float64: return FromDecimalFloat(info, text, bigEndian);
    case R::Int8: case R::Int16: case R::Int32: case R::Int64: return FromDecimalInteger(info, text, true, bigEndian);
    default: return FromDecimalInteger(info, text, false, bigEndian);
  }
}

}  // namespace app
