#include "app/core/structtemplate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/core/inifile.h"
#include "app/core/texttoint.h"
#include "app/core/timetext.h"

namespace app {

namespace {

constexpr const char* kSection = "FSFormat";

struct TypeName {
  const char* Name;
  TTemplateFieldKind Kind;
};

// In the order they are compared.
constexpr TypeName kTypeNames[] = {
    {"str", TTemplateFieldKind::Str},         {"nulstr", TTemplateFieldKind::NulStr},
    {"int8", TTemplateFieldKind::Int8},       {"int16", TTemplateFieldKind::Int16},
    {"int32", TTemplateFieldKind::Int32},     {"int64", TTemplateFieldKind::Int64},
    {"uint8", TTemplateFieldKind::UInt8},     {"uint16", TTemplateFieldKind::UInt16},
    {"uint32", TTemplateFieldKind::UInt32},   {"uint64", TTemplateFieldKind::UInt64},
    {"muint8", TTemplateFieldKind::MUInt8},   {"muint16", TTemplateFieldKind::MUInt16},
    {"muint32", TTemplateFieldKind::MUInt32}, {"muint64", TTemplateFieldKind::MUInt64},
};

struct IntegerShape {
  int Width;
  bool BigEndian;
};

IntegerShape ShapeOf(TTemplateFieldKind kind) {
  switch (kind) {
    case TTemplateFieldKind::Int8:
    case TTemplateFieldKind::UInt8:
    case TTemplateFieldKind::MUInt8: return {1, false};
    case TTemplateFieldKind::Int16:
    case TTemplateFieldKind::UInt16: return {2, false};
    case TTemplateFieldKind::MUInt16: return {2, true};
    case TTemplateFieldKind::Int32:
    case TTemplateFieldKind::UInt32: return {4, false};
    case TTemplateFieldKind::MUInt32: return {4, true};
    case TTemplateFieldKind::Int64:
    case TTemplateFieldKind::UInt64: return {8, false};
    case TTemplateFieldKind::MUInt64: return {8, true};
    case TTemplateFieldKind::Str:
    case TTemplateFieldKind::NulStr: break;
  }
  return {0, false};
}

}  // namespace

TTemplateFieldKind ParseTemplateType(const std::string& typeName) {
  const std::string name = LowerCaseAscii(typeName);
  for (const TypeName& t : kTypeNames)
    if (name == t.Name) return t.Kind;
  return TTemplateFieldKind::Int8;
}

namespace {

void ReadFields(const TIniFile& ini, std::vector<TTemplateField>& fields) {
  const std::vector<std::string> keys = ini.ReadSection(kSection);
  fields.clear();
  fields.reserve(keys.size());
  for (const std::string& key : keys) {
    TTemplateField field;
    // A key that occurs twice takes the value of its first occurrence both times.
    std::string type = LowerCaseAscii(ini.ReadString(kSection, key, ""));
    const std::size_t bar = type.find('|');
    if (bar != std::string::npos) {
      field.Format = type.substr(bar + 1);
      type.resize(bar);
    }
    if (type.compare(0, 4, "str(") == 0) {
      // The last character closes the length, whatever it is; "str(" alone leaves no digits.
      field.Length = TextToInt(type.size() > 5 ? type.substr(4, type.size() - 5) : std::string());
      type = "str";
    }
    field.Name = key;
    field.Kind = ParseTemplateType(type);
    fields.push_back(std::move(field));
  }
}

}  // namespace

void LoadTemplate(const std::string& fileName, std::vector<TTemplateField>& fields) {
  ReadFields(TIniFile(fileName), fields);
}

void LoadTemplateText(const std::string& text, std::vector<TTemplateField>& fields) {
  ReadFields(TIniFile::FromText(text), fields);
}

TTemplateWindow MakeTemplateWindow(const std::uint8_t* data, std::int64_t size) {
  TTemplateWindow window{};
  if (data && size > 0) std::memcpy(window.data(), data, std::size_t(std::min<std::int64_t>(size, kTemplateWindowSize)));
  return window;
}

std::string DecodeTemplateField(const TTemplateWindow& window, std::int32_t& position, const TTemplateField& field) {
  position = std::clamp(position, 0, kTemplateWindowSize);
  std::string text;
  switch (field.Kind) {
    case TTemplateFieldKind::Str: {
      if (field.Length > 0) {
        const std::int32_t count = std::min(field.Length, kTemplateWindowSize - position);
        text.assign(reinterpret_cast<const char*>(window.data()) + position, std::size_t(count));
        position += count;
      }
      break;
    }
    case TTemplateFieldKind::NulStr: {
      const auto begin = window.begin() + position;
      const auto zero = std::find(begin, window.end(), std::uint8_t(0));
      if (zero != window.end()) {
        text.assign(begin, zero);
        position = std::int32_t(zero - window.begin());
      }
      break;
    }
    default: {
      const IntegerShape shape = ShapeOf(field.Kind);
      std::uint64_t value = 0;
      for (int i = 0; i < shape.Width; ++i) {
        const std::int32_t at = position + (shape.BigEndian ? i : shape.Width - 1 - i);
        const std::uint8_t byte = at < kTemplateWindowSize ? window[std::size_t(at)] : 0;
        value = (value << 8) | byte;
      }
      position = std::min(position + shape.Width, kTemplateWindowSize);
      if (shape.Width == 4)
        text = std::to_string(std::int32_t(std::uint32_t(value)));
      else if (shape.Width == 8)
        text = std::to_string(std::int64_t(value));
      else
        text = std::to_string(value);
      break;
    }
  }
  if (!field.Format.empty()) text = FormatTemplateValue(text, field.Format);
  return text;
}

std::string FormatTemplateValue(const std::string& text, const std::string& format) {
  const std::string f = LowerCaseAscii(format);
  if (f != "hex" && f != "dostime" && f != "dosdate" && f != "unixdate") return text;
  const std::int32_t v = TextToInt(text);
  const auto u = std::uint32_t(v);
  if (f == "hex") {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", unsigned(u));
    return hex;
  }
  // The DOS forms read the low 16 bits, as they always did.
  if (f == "dostime") return DosTimeText(std::uint16_t(u));
  if (f == "dosdate") return DosDateText(std::uint16_t(u));
  return UnixTimeText(v);
}

std::vector<std::string> DecodeTemplate(const std::vector<TTemplateField>& fields, const TTemplateWindow& window) {
  std::vector<std::string> values;
  values.reserve(fields.size());
  std::int32_t position = 0;
  for (const TTemplateField& field : fields) values.push_back(DecodeTemplateField(window, position, field));
  return values;
}

}  // namespace app
