#include "editor/document/ksy/kksytyperef.h"

#include <cctype>

namespace dhe::ksy {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// u1..u8, s1..s8, f4/f8, b1..b64 with an optional le/be; false for anything else.
bool Primitive(std::string_view name, TKsyTypeRef& t) {
  if (name.size() < 2) return false;
  TKsyEndian endian = TKsyEndian::Unset;
  if (name.size() > 2 && (name.ends_with("le") || name.ends_with("be"))) {
    endian = name.ends_with("le") ? TKsyEndian::Le : TKsyEndian::Be;
    name.remove_suffix(2);
  }
  const char c = name[0];
  std::string_view digits = name.substr(1);
  if (digits.empty() || digits.size() > 2) return false;
  for (const char d : digits)
    if (!std::isdigit(static_cast<unsigned char>(d))) return false;
  const int width = std::stoi(std::string(digits));
  if ((c == 'u' || c == 's') && (width == 1 || width == 2 || width == 4 || width == 8)) {
    t.Kind = TKsyPrimitive::Int;
    t.Signed = c == 's';
  } else if (c == 'f' && (width == 4 || width == 8)) {
    t.Kind = TKsyPrimitive::Float;
  } else if (c == 'b' && width >= 1 && width <= 64) {
    t.Kind = TKsyPrimitive::Bits;
  } else {
    return false;
  }
  t.Width = width;
  t.Endian = endian;
  return true;
}

}  // namespace

std::optional<std::int64_t> IntegerLiteral(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) base = 16;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'o' || text[1] == 'O')) base = 8;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) base = 2;
  if (base != 10) text.remove_prefix(2);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  bool any = false;
  for (const char ch : text) {
    if (ch == '_') continue;
    int d = -1;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    if (d < 0 || d >= base) return std::nullopt;
    v = v * std::uint64_t(base) + std::uint64_t(d);
    any = true;
  }
  if (!any) return std::nullopt;
  return negative ? std::int64_t(0 - v) : std::int64_t(v);
}

void SplitCall(std::string_view text, std::string& name, std::vector<std::string>& args, bool& call) {
  text = Trim(text);
  args.clear();
  const std::size_t open = text.find('(');
  call = open != std::string_view::npos && text.back() == ')';
  if (!call) {
    name = std::string(text);
    return;
  }
  name = std::string(Trim(text.substr(0, open)));
  const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
  int depth = 0;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    const char ch = inside[i];
    if (quote) {
      if (ch == '\\' && quote == '"') ++i;
      else if (ch == quote) quote = 0;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == '(' || ch == '[') {
      ++depth;
    } else if (ch == ')' || ch == ']') {
      --depth;
    } else if (ch == ',' && depth == 0) {
      args.emplace_back(Trim(inside.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (!Trim(inside.substr(start)).empty() || !args.empty()) args.emplace_back(Trim(inside.substr(start)));
}

TKsyTypeRef ParseTypeRef(std::string_view text, const TKsyWhere& where) {
  std::string name;
  std::vector<std::string> args;
  bool call = false;
  SplitCall(text, name, args, call);
  TKsyTypeRef t;
  if (!call) {
    if (name == "str") {
      t.Kind = TKsyPrimitive::Str;
      return t;
    }
    if (name == "strz") {
      t.Kind = TKsyPrimitive::StrZ;
      return t;
    }
    if (Primitive(name, t)) return t;
  }
  if (name.empty()) throw TKsyError(where.Text() + ": a type needs a name");
  t.Kind = TKsyPrimitive::None;
  t.UserName = name;
  for (const std::string& a : args) {
    try {
      t.Args.push_back(ParseKsyExpression(a));
    } catch (const TKsyError& e) {
      throw TKsyError(where.Text() + ": an argument of '" + name + "': " + e.what());
    }
  }
  return t;
}

TKsyProcess ParseProcess(std::string_view text, const TKsyWhere& where) {
  TKsyProcess p;
  std::vector<std::string> args;
  bool call = false;
  SplitCall(text, p.Name, args, call);
  if (p.Name == "zlib") p.Kind = TKsyProcessKind::Zlib;
  else if (p.Name == "xor") p.Kind = TKsyProcessKind::Xor;
  else if (p.Name == "rol") p.Kind = TKsyProcessKind::RotateLeft;
  else if (p.Name == "ror") p.Kind = TKsyProcessKind::RotateRight;
  else p.Kind = TKsyProcessKind::Unknown;
  if ((p.Kind == TKsyProcessKind::Xor || p.Kind == TKsyProcessKind::RotateLeft ||
       p.Kind == TKsyProcessKind::RotateRight) && args.size() != 1)
    throw TKsyError(where.Text() + ": '" + p.Name + "' takes one argument");
  for (const std::string& a : args) {
    try {
      p.Args.push_back(ParseKsyExpression(a));
    } catch (const TKsyError& e) {
      throw TKsyError(where.Text() + ": an argument of '" + p.Name + "': " + e.what());
    }
  }
  return p;
}

}  // namespace dhe::ksy
