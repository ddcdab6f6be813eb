// Structure templates: a user-written INI file that lays typed fields over the first bytes of a
// file, and the decoding of those fields into text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

enum class TTemplateFieldKind {
  Str,
  NulStr,
  Int8,
  Int16,
  Int32,
  Int64,
  UInt8,
  UInt16,
  UInt32,
  UInt64,
  MUInt8,
  MUInt16,
  MUInt32,
  MUInt64,
};

struct TTemplateField {
  std::string Name;                               // the key as written, case kept
  TTemplateFieldKind Kind = TTemplateFieldKind::Int8;
  std::int32_t Length = 1;                        // N of "str(N)"; 1 for every other field
  std::string Format;                             // the display format after '|', lower case
  friend bool operator==(const TTemplateField&, const TTemplateField&) = default;
};

// The fields are decoded from this many bytes at the start of the data, never more.
inline constexpr std::int32_t kTemplateWindowSize = 1000;
using TTemplateWindow = std::array<std::uint8_t, kTemplateWindowSize>;

// The kind named by a type name (any letter case); an unknown name is Int8.
TTemplateFieldKind ParseTemplateType(const std::string& typeName);

// Reads the section "FSFormat" of a template file into fields, one per key, in file order.
// A missing file or section gives no fields. A file that cannot be read raises EKFileError and
// leaves fields as they were. A "str(N)" whose N is not an integer raises the integer error;
// fields then hold the entries read before that line.
void LoadTemplate(const std::string& fileName, std::vector<TTemplateField>& fields);
// The same from the text of a template file.
void LoadTemplateText(const std::string& text, std::vector<TTemplateField>& fields);

// The decode window over the data: its first bytes, zero past the end of the data.
TTemplateWindow MakeTemplateWindow(const std::uint8_t* data, std::int64_t size);

// Decodes one field at position and advances position by the bytes it consumed. The window is
// never read outside its bounds: bytes past its end count as zero, a "str(N)" takes at most the
// bytes left, and the position stops at the window's end. A "str(N)" with N < 0 shows nothing and
// does not move. A display format is applied to the text.
std::string DecodeTemplateField(const TTemplateWindow& window, std::int32_t& position, const TTemplateField& field);

// The text in a display format: "hex", "dostime", "dosdate" or "unixdate" (any letter case) read
// the text as an integer (raising the integer error when it is none); any other format returns
// the text unchanged.
std::string FormatTemplateValue(const std::string& text, const std::string& format);

// Every field decoded in turn from the start of the window. An error in a field's display
// format ends the decoding and propagates.
std::vector<std::string> DecodeTemplate(const std::vector<TTemplateField>& fields, const TTemplateWindow& window);

}  // namespace app
