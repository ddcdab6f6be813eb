#include "app/core/structurerows.h"

#include <cstdio>

#include "editor/document/ksy/kksyparse.h"

namespace app {

namespace ksy = dhe::ksy;

namespace {

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (std::uint8_t(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", unsigned(std::uint8_t(c)));
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string HexBytes(const std::string& b) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < b.size() && i < 16; ++i) {
    if (i) s += ' ';
    s += digits[(std::uint8_t(b[i]) >> 4) & 15];
    s += digits[std::uint8_t(b[i]) & 15];
  }
  if (b.size() > 16) s += " ...";
  return s;
}

std::string WidthSuffix(const ksy::TKsyTypeRef& t) {
  return t.Endian == ksy::TKsyEndian::Le ? "le" : t.Endian == ksy::TKsyEndian::Be ? "be" : "";
}

TStructureRow FieldRow(const std::string& name, const ksy::TKsyAttr* attr, const ksy::TKsyValue& value,
                       const ksy::TKsySpan& span, bool inFile) {
  TStructureRow row;
  row.Name = name;
  row.Attr = attr;
  row.Data = value;
  row.InFile = inFile;
  if (inFile) {
    row.Offset = span.Offset;
    row.Size = span.Size;
  }
  if (attr) row.Type = TypeText(*attr);
  if (value.Kind() == ksy::TKsyKind::Object) {
    row.Type = value.AsObject()->Type.Name;
  } else if (value.Kind() == ksy::TKsyKind::Array) {
    row.Value = std::to_string(value.AsArray().size()) + (value.AsArray().size() == 1 ? " item" : " items");
  } else {
    row.Value = ValueText(value);
  }
  return row;
}

bool LittleEndianOf(const ksy::TKsyObject& obj, const ksy::TKsyAttr& attr) {
  if (attr.Type.Endian != ksy::TKsyEndian::Unset) return attr.Type.Endian == ksy::TKsyEndian::Le;
  return obj.LittleEndian.value_or(false);
}

}  // namespace

std::size_t ItemCount(const TStructureRow& list) {
  return list.Data.Kind() == ksy::TKsyKind::Array ? list.Data.AsArray().size() : 0;
}

bool MoreItems(const TStructureRow& list) { return list.Field && ksy::KsyMoreToRead(*list.Field); }

void ReadMoreItems(const TStructureRow& list, std::int64_t count) {
  if (list.Field) ksy::KsyReadMore(*list.Field, count);
}

TStructureRow ItemRow(const TStructureRow& list, std::size_t i) {
  const bool placed = list.Items && i < list.Items->size();
  TStructureRow row = FieldRow("[" + std::to_string(i) + "]", list.Attr, list.Data.AsArray()[i],
                               placed ? (*list.Items)[i] : ksy::TKsySpan{}, list.InFile && placed);
  row.LittleEndian = list.LittleEndian;
  return row;
}

bool EncodeTypedNumber(const TStructureRow& row, const std::string& text, std::string& bytes, std::string& reason) {
  if (!row.Editable()) {
    reason = "This value cannot be typed over.";
    return false;
  }
  const ksy::TKsyTypeRef& type = row.Attr->Type;
  const int width = type.Width;
  std::string t = text;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  // A member of the field's enum may be typed by name.
  if (row.Attr->Enum)
    if (const auto it = row.Attr->Enum->Values.find(t); it != row.Attr->Enum->Values.end()) t = std::to_string(it->second);
  bool negative = !t.empty() && t[0] == '-';
  std::string digits = negative ? t.substr(1) : t;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  }
  // Room for one digit past 64 bits, so that any number too large for the field is told as such.
  const unsigned __int128 largest = ~std::uint64_t(0);
  unsigned __int128 v = 0;
  bool any = false;
  for (const char c : digits) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (d >= base || v > largest) {
      reason = "\"" + text + "\" is not a number.";
      return false;
    }
    v = v * unsigned(base) + unsigned(d);
    any = true;
  }
  if (!any) {
    reason = "\"" + text + "\" is not a number.";
    return false;
  }
  const unsigned __int128 top = (unsigned __int128)1 << (8 * width);
  const unsigned __int128 limit = type.Signed ? (negative ? top / 2 : top / 2 - 1) : (negative ? 0 : top - 1);
  if (v > limit && !(negative && v == 0)) {
    reason = "\"" + text + "\" does not fit in " + TypeText(*row.Attr) + ".";
    return false;
  }
  std::uint64_t u = std::uint64_t(v);
  if (negative) u = std::uint64_t(0) - u;
  bytes.assign(std::size_t(width), '\0');
  for (int i = 0; i < width; ++i) {
    const std::uint8_t b = std::uint8_t(u >> (8 * i));
    bytes[std::size_t(row.LittleEndian || width == 1 ? i : width - 1 - i)] = char(b);
  }
  return true;
}

bool TStructureRow::HasRows() const {
  if (Data.Kind() == ksy::TKsyKind::Array) return !Data.AsArray().empty() || MoreItems(*this);
  if (Data.Kind() != ksy::TKsyKind::Object) return false;
  const ksy::TKsyObject& obj = *Data.AsObject();
  return !obj.Type.Seq.empty() || !obj.Type.Instances.empty();
}

bool TStructureRow::Editable() const {
  if (!InFile || Offset < 0 || !Attr || Attr->Switch || Attr->Process.Kind != ksy::TKsyProcessKind::None) return false;
  const ksy::TKsyKind k = Data.Kind();
  return (k == ksy::TKsyKind::Int || k == ksy::TKsyKind::Enum) && Attr->Type.Kind == ksy::TKsyPrimitive::Int &&
         Size == Attr->Type.Width;
}

std::string ValueText(const ksy::TKsyValue& v) {
  switch (v.Kind()) {
    case ksy::TKsyKind::Null: return "";
    case ksy::TKsyKind::Bool: return v.AsBool() ? "true" : "false";
    case ksy::TKsyKind::Int: {
      if (v.Unsigned()) return std::to_string(std::uint64_t(v.AsInt()));
      const std::int64_t i = v.AsInt();
      if (i < 10 && i > -10) return std::to_string(i);
      char hex[24];
      std::snprintf(hex, sizeof hex, " (0x%llX)", static_cast<unsigned long long>(i));
      return std::to_string(i) + (i > 0 ? hex : "");
    }
    case ksy::TKsyKind::Enum: {
      const ksy::TKsyEnumSpec* spec = v.EnumSpec();
      const std::int64_t i = v.AsInt();
      if (spec) {
        const auto it = spec->Names.find(i);
        if (it != spec->Names.end()) return it->second + " (" + std::to_string(i) + ")";
      }
      return std::to_string(i);
    }
    case ksy::TKsyKind::Float: {
      char text[32];
      std::snprintf(text, sizeof text, "%.9g", v.AsFloat());
      return text;
    }
    case ksy::TKsyKind::String: return Quoted(v.AsString());
    case ksy::TKsyKind::Bytes: return HexBytes(v.AsBytes());
    case ksy::TKsyKind::Array: return std::to_string(v.AsArray().size()) + " items";
    default: return "";
  }
}

std::string TypeText(const ksy::TKsyAttr& attr) {
  if (attr.Contents) return "contents";
  if (attr.Switch) return "switch";
  const ksy::TKsyTypeRef& t = attr.Type;
  switch (t.Kind) {
    case ksy::TKsyPrimitive::Int: return (t.Signed ? "s" : "u") + std::to_string(t.Width) + WidthSuffix(t);
    case ksy::TKsyPrimitive::Float: return "f" + std::to_string(t.Width) + WidthSuffix(t);
    case ksy::TKsyPrimitive::Bits: return "b" + std::to_string(t.Width) + WidthSuffix(t);
    case ksy::TKsyPrimitive::Str: return "str";
    case ksy::TKsyPrimitive::StrZ: return "strz";
    case ksy::TKsyPrimitive::Bytes: return attr.Value ? "value" : "bytes";
    case ksy::TKsyPrimitive::None: return t.UserName;
  }
  return "";
}

TStructureRow RootRow(const std::shared_ptr<ksy::TKsyObject>& root) {
  TStructureRow row;
  row.Name = root->Type.Name;
  row.Type = root->Type.Name;
  row.Data = ksy::TKsyValue::Object(root);
  row.Offset = 0;
  row.Size = root->End - root->Start;
  return row;
}

std::vector<TStructureRow> RowsBelow(const TStructureRow& row) {
  std::vector<TStructureRow> rows;
  if (row.Data.Kind() == ksy::TKsyKind::Array) {
    const std::vector<ksy::TKsyValue>& items = row.Data.AsArray();
    for (std::size_t i = 0; i < items.size(); ++i) rows.push_back(ItemRow(row, i));
    return rows;
  }
  if (row.Data.Kind() != ksy::TKsyKind::Object) return rows;
  ksy::TKsyObject& obj = *row.Data.AsObject();
  const bool inFile = row.InFile && !obj.Io->Processed();
  for (std::size_t i = 0; i < obj.Fields.size(); ++i) {
    const ksy::TKsyField& f = obj.Fields[i];
    if (!f.Present) continue;
    const ksy::TKsyAttr& attr = obj.Type.Seq[i];
    const std::string name = attr.Id.empty() ? "_unnamed" + std::to_string(i) : attr.Id;
    TStructureRow field = FieldRow(name, &attr, f.Value, f.Span, inFile);
    field.LittleEndian = LittleEndianOf(obj, attr);
    if (attr.Repeat != ksy::TKsyRepeat::None) {
      field.Items = &f.Items;
      field.Field = &obj.Fields[i];
      if (ksy::KsyMoreToRead(f)) field.Value = std::to_string(f.Value.AsArray().size()) + "+ items";
    }
    rows.push_back(std::move(field));
  }
  for (const ksy::TKsyAttr& attr : obj.Type.Instances) {
    try {
      ksy::KsyInstance(obj, attr);
      const ksy::TKsyObject::TInstance& instance = obj.InstanceValues.find(attr.Id)->second;
      if (!instance.Field.Present) continue;  // its `if` is false
      TStructureRow field = FieldRow(attr.Id, &attr, instance.Field.Value, instance.Field.Span, instance.InFile);
      field.LittleEndian = LittleEndianOf(obj, attr);
      if (attr.Repeat != ksy::TKsyRepeat::None) field.Items = &instance.Field.Items;
      rows.push_back(std::move(field));
    } catch (const ksy::TKsyError& e) {
      TStructureRow failed;
      failed.Name = attr.Id;
      failed.Attr = &attr;
      failed.Type = TypeText(attr);
      failed.Value = std::string("error: ") + e.what();
      rows.push_back(std::move(failed));
    }
  }
  return rows;
}

}  // namespace app
