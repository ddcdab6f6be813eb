#include "editor/document/ksy/kksyjson.h"

#include <cmath>
#include <cstdio>

namespace dhe::ksy {

namespace {

constexpr std::int64_t kExactLimit = std::int64_t(1) << 53;

void WriteString(std::ostream& out, const std::string& s) {
  out << '"';
  for (const char c : s) {
    switch (c) {
      case '"': out << "\\\""; break;
      case '\\': out << "\\\\"; break;
      case '\n': out << "\\n"; break;
      case '\r': out << "\\r"; break;
      case '\t': out << "\\t"; break;
      default:
        if (std::uint8_t(c) < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(std::uint8_t(c)));
          out << esc;
        } else {
          out << c;
        }
    }
  }
  out << '"';
}

void WriteValue(std::ostream& out, const TKsyValue& v) {
  switch (v.Kind()) {
    case TKsyKind::Null: out << "null"; break;
    case TKsyKind::Bool: out << (v.AsBool() ? "true" : "false"); break;
    case TKsyKind::Int:
    case TKsyKind::Enum: {
      const std::int64_t i = v.AsInt();
      if (v.Unsigned()) out << '"' << std::uint64_t(i) << '"';
      else if (i >= kExactLimit || i < -kExactLimit) out << '"' << i << '"';
      else out << i;
      break;
    }
    case TKsyKind::Float: {
      const double d = v.AsFloat();
      if (std::isnan(d)) {
        out << "\"NaN\"";
      } else if (std::isinf(d)) {
        out << (d > 0 ? "\"Infinity\"" : "\"-Infinity\"");
      } else if (d == std::floor(d) && std::fabs(d) >= double(kExactLimit)) {
        // A whole number past the exact integers is written in full, as a string.
        char text[400];
        std::snprintf(text, sizeof text, "\"%.0f\"", d);
        out << text;
      } else {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", d);
        out << text;
      }
      break;
    }
    case TKsyKind::String: WriteString(out, v.AsString()); break;
    case TKsyKind::Bytes: {
      static const char* digits = "0123456789abcdef";
      const std::string& b = v.AsBytes();
      std::string hex;
      for (std::size_t i = 0; i < b.size() && i < 64; ++i) {
        hex += digits[(std::uint8_t(b[i]) >> 4) & 15];
        hex += digits[std::uint8_t(b[i]) & 15];
      }
      if (b.size() > 64) hex += "...";
      WriteString(out, hex);
      break;
    }
    case TKsyKind::Array: {
      out << '[';
      bool first = true;
      for (const TKsyValue& item : v.AsArray()) {
        if (!first) out << ',';
        first = false;
        WriteValue(out, item);
      }
      out << ']';
      break;
    }
    default: out << "null"; break;
  }
}

void WriteFields(std::ostream& out, const TKsyObject& obj);

void WriteNode(std::ostream& out, const std::string& name, const TKsySpan& span, const TKsyValue& value) {
  out << "{\"name\":";
  WriteString(out, name);
  out << ",\"offset\":" << span.Offset << ",\"size\":" << span.Size;
  if (value.Kind() == TKsyKind::Object) {
    const TKsyObject& child = *value.AsObject();
    if (child.Processed) out << ",\"stream\":\"processed\"";
    out << ",\"fields\":";
    WriteFields(out, child);
  } else {
    out << ",\"value\":";
    WriteValue(out, value);
  }
  out << '}';
}

void WriteFields(std::ostream& out, const TKsyObject& obj) {
  out << '[';
  bool first = true;
  for (std::size_t i = 0; i < obj.Fields.size(); ++i) {
    const TKsyField& f = obj.Fields[i];
    if (!f.Present) continue;
    if (!first) out << ',';
    first = false;
    const TKsyAttr& attr = obj.Type.Seq[i];
    const std::string name = attr.Id.empty() ? "_unnamed" + std::to_string(i) : attr.Id;
    if (attr.Repeat == TKsyRepeat::None) {
      WriteNode(out, name, f.Span, f.Value);
      continue;
    }
    out << "{\"name\":";
    WriteString(out, name);
    out << ",\"offset\":" << f.Span.Offset << ",\"size\":" << f.Span.Size << ",\"items\":[";
    const std::vector<TKsyValue>& items = f.Value.AsArray();
    for (std::size_t k = 0; k < items.size(); ++k) {
      if (k) out << ',';
      WriteNode(out, std::to_string(k), f.Items[k], items[k]);
    }
    out << "]}";
  }
  out << ']';
}

}  // namespace

void WriteKsyJson(std::ostream& out, const TKsyParseResult& result) {
  const TKsyObject& root = *result.Root;
  out << "{\"name\":";
  WriteString(out, root.Type.Name);
  out << ",\"offset\":0,\"size\":" << root.Io->Pos() << ",\"fields\":";
  WriteFields(out, root);
  if (!result.Error.empty()) {
    out << ",\"error\":";
    WriteString(out, result.Error);
  }
  out << "}\n";
}

}  // namespace dhe::ksy
