// What the bytes at the caret mean read as each of the common types: the rows of the value
// inspector, and the reverse, a typed value turned into the bytes of its type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

enum class TInspectorRow : std::uint8_t {
  Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float32, Float64,
  Binary, Octal, Latin1, Utf8, Utf16LE, Utf16BE,
  DosDate, DosTime, Unix32, Unix64, FileTime, Guid,
};

struct TInspectorValue {
  TInspectorRow Row;
  std::string Name;  // "Int32", "UTF-8", ...
  std::string Text;  // the value, or what keeps it from being read
  bool PastEnd = false;   // the row would read past the end of the data
  bool Editable = false;  // a number the user may type
};

// The most bytes any row reads.
constexpr std::size_t kInspectorWindow = 16;

// Every row for the bytes at the caret; available counts the bytes there are (the data may end
// sooner than a row's width). Multi-byte numbers and times follow bigEndian; UTF-16 has a row
// for each order.
std::vector<TInspectorValue> InspectValues(const std::uint8_t* bytes, std::size_t available, bool bigEndian);

// A typed value for a number row, decimal (with a sign) or 0x and hex digits (the raw bits of
// the row's width), as the bytes to write, in the row's width and byte order. Error holds the
// reason when the text is refused, and Bytes is then empty.
struct TInspectorEncoding {
  std::string Bytes;
  std::string Error;
};
TInspectorEncoding EncodeInspectorValue(TInspectorRow row, const std::string& text, bool bigEndian);

// The bytes a row reads.
std::size_t InspectorRowWidth(TInspectorRow row);

}  // namespace app
