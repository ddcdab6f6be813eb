#include "editor/document/ksy/kksymethods.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "editor/document/ksy/kksyencoding.h"
#include "editor/document/ksy/kksyoperators.h"

namespace dhe::ksy {

namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

[[noreturn]] void NoMethod(const TKsyValue& value, std::string_view name) {
  throw TKsyError(std::string(TKsyValue::KindName(value.Kind())) + " has no method \"" + std::string(name) + "\"");
}

void Arity(std::string_view name, const std::vector<TKsyValue>& args, std::size_t lowest, std::size_t highest) {
  if (args.size() >= lowest && args.size() <= highest) return;
  const std::string wanted =
      lowest == highest ? std::to_string(lowest) : std::to_string(lowest) + " or " + std::to_string(highest);
  throw TKsyError("\"" + std::string(name) + "\" takes " + wanted + " argument" + (highest == 1 ? "" : "s") + ", not " +
                  std::to_string(args.size()));
}

std::int64_t IntArg(std::string_view name, const TKsyValue& arg) {
  if (!arg.IsInt())
    throw TKsyError("\"" + std::string(name) + "\" takes an integer, not " + TKsyValue::KindName(arg.Kind()));
  return arg.AsInt();
}

// A float cut toward zero to an integer; one beyond 64 bits, or not a number, is an error.
TKsyValue Truncated(double v) {
  const double t = std::trunc(v);
  if (!(t >= -kTwoTo63 && t < kTwoTo64))
    throw TKsyError("the float " + std::to_string(v) + " has no 64-bit integer value");
  return t < kTwoTo63 ? TKsyValue::Int(std::int64_t(t)) : TKsyValue::UInt(std::uint64_t(t));
}

// Characters of UTF-8 text: each starts at a byte that is not a continuation byte.
std::vector<std::size_t> CharStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((std::uint8_t(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  return starts;
}

TKsyValue ParseInt(const std::string& text, std::int64_t radix) {
  if (radix < 2 || radix > 36) throw TKsyError("to_i takes a radix from 2 to 36, not " + std::to_string(radix));
  const auto bad = [&]() { return TKsyError("\"" + text + "\" is not an integer in base " + std::to_string(radix)); };
  std::size_t i = 0, end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  const bool negative = i < end && text[i] == '-';
  if (i < end && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == end) throw bad();
  std::uint64_t magnitude = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    const int digit = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'z') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'Z') ? c - 'A' + 10
                                               : 99;
    if (digit >= radix) throw bad();
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - std::uint64_t(digit)) / std::uint64_t(radix)) {
      throw TKsyError("\"" + text + "\" does not fit in 64 bits");
    }
    magnitude = magnitude * std::uint64_t(radix) + std::uint64_t(digit);
  }
  if (!negative) return TKsyValue::UInt(magnitude);
  if (magnitude > (std::uint64_t(1) << 63)) throw TKsyError("\"" + text + "\" does not fit in 64 bits");
  return TKsyValue::Int(std::int64_t(~magnitude + 1));
}

TKsyValue StringMethod(const TKsyValue& value, std::string_view name, const std::vector<TKsyValue>& args) {
  const std::string& text = value.AsString();
  if (name == "length") {
    Arity(name, args, 0, 0);
    return TKsyValue::Int(std::int64_t(CharStarts(text).size()));
  }
  if (name == "reverse") {
    Arity(name, args, 0, 0);
    const std::vector<std::size_t> starts = CharStarts(text);
    std::string reversed;
    reversed.reserve(text.size());
    for (std::size_t k = starts.size(); k-- > 0;) {
      const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
      reversed.append(text, starts[k], end - starts[k]);
    }
    return TKsyValue::String(std::move(reversed));
  }
  if (name == "substring") {
    // Indexes count characters; as the reference runtime has it, they are held to the string's
    // bounds and taken in either order.
    Arity(name, args, 2, 2);
    const std::vector<std::size_t> starts = CharStarts(text);
    const auto clamp = [&](std::int64_t i) {
      return std::size_t(std::clamp<std::int64_t>(i, 0, std::int64_t(starts.size())));
    };
    std::size_t from = clamp(IntArg(name, args[0])), to = clamp(IntArg(name, args[1]));
    if (from > to) std::swap(from, to);
    const auto offset = [&](std::size_t k) { return k < starts.size() ? starts[k] : text.size(); };
    return TKsyValue::String(text.substr(offset(from), offset(to) - offset(from)));
  }
  if (name == "to_i") {
    Arity(name, args, 0, 1);
    return ParseInt(text, args.empty() ? 10 : IntArg(name, args[0]));
  }
  NoMethod(value, name);
}

// first, last, min, max of a byte array or an array.
template <typename Item>
TKsyValue Pick(const TKsyValue& value, std::string_view name, std::size_t size, Item item) {
  if (size == 0) throw TKsyError("\"" + std::string(name) + "\" of an empty " + TKsyValue::KindName(value.Kind()));
  if (name == "first") return item(0);
  if (name == "last") return item(size - 1);
  TKsyValue best = item(0);
  for (std::size_t i = 1; i < size; ++i) {
    TKsyValue candidate = item(i);
    const int order = KsyOrder(candidate, best);
    if (name == "min" ? order < 0 : order > 0) best = std::move(candidate);
  }
  return best;
}

bool IsPick(std::string_view name) { return name == "first" || name == "last" || name == "min" || name == "max"; }

TKsyValue BytesMethod(const TKsyValue& value, std::string_view name, const std::vector<TKsyValue>& args) {
  const std::string& bytes = value.AsBytes();
  if (name == "length" || name == "size") {
    Arity(name, args, 0, 0);
    return TKsyValue::Int(std::int64_t(bytes.size()));
  }
  if (IsPick(name)) {
    Arity(name, args, 0, 0);
    return Pick(value, name, bytes.size(), [&](std::size_t i) { return TKsyValue::Int(std::uint8_t(bytes[i])); });
  }
  if (name == "to_s") {
    Arity(name, args, 1, 1);
    if (args[0].Kind() != TKsyKind::String) throw TKsyError("to_s takes the name of an encoding");
    return TKsyValue::String(DecodeKsyString(bytes, args[0].AsString()));
  }
  NoMethod(value, name);
}

TKsyValue ArrayMethod(const TKsyValue& value, std::string_view name, const std::vector<TKsyValue>& args) {
  const std::vector<TKsyValue>& items = value.AsArray();
  if (name == "size") {
    Arity(name, args, 0, 0);
    return TKsyValue::Int(std::int64_t(items.size()));
  }
  if (IsPick(name)) {
    Arity(name, args, 0, 0);
    return Pick(value, name, items.size(), [&](std::size_t i) { return items[i]; });
  }
  NoMethod(value, name);
}

// u1..u8 and s1..s8 as (signed, bytes); f4 and f8 as ('f', bytes); an endianness suffix aside.
struct TPrimitive {
  char Letter = 0;
  int Size = 0;
};

std::optional<TPrimitive> Primitive(std::string_view type) {
  if (type.size() == 4 && (type.ends_with("le") || type.ends_with("be"))) type.remove_suffix(2);
  if (type.size() != 2) return std::nullopt;
  const char letter = type[0], size = type[1];
  if (letter != 'u' && letter != 's' && letter != 'f') return std::nullopt;
  if (size != '1' && size != '2' && size != '4' && size != '8') return std::nullopt;
  if (letter == 'f' && size != '4' && size != '8') return std::nullopt;
  return TPrimitive{letter, size - '0'};
}

TKsyValue ToInteger(const TKsyValue& value, TPrimitive to) {
  const TKsyValue whole = value.Kind() == TKsyKind::Float ? Truncated(value.AsFloat()) : value;
  const auto bits = std::uint64_t(whole.AsInt());
  if (to.Size == 8) return to.Letter == 'u' ? TKsyValue::UInt(bits) : TKsyValue::Int(std::int64_t(bits));
  // Narrower: the low bytes, as a C cast to that width takes them.
  const unsigned width = unsigned(to.Size) * 8;
  const std::uint64_t low = bits & ((std::uint64_t(1) << width) - 1);
  const std::uint64_t sign = std::uint64_t(1) << (width - 1);
  if (to.Letter == 'u' || (low & sign) == 0) return TKsyValue::Int(std::int64_t(low));
  return TKsyValue::Int(std::int64_t(low | ~((std::uint64_t(1) << width) - 1)));
}

[[noreturn]] void CannotCast(const TKsyValue& value, std::string_view type) {
  throw TKsyError(std::string("cannot cast ") + TKsyValue::KindName(value.Kind()) + " to " + std::string(type));
}

}  // namespace

TKsyValue KsyMethod(const TKsyValue& value, std::string_view name, const std::vector<TKsyValue>& args) {
  switch (value.Kind()) {
    case TKsyKind::Int:
      if (name != "to_s") break;
      Arity(name, args, 0, 0);
      return TKsyValue::String(value.Unsigned() ? std::to_string(std::uint64_t(value.AsInt()))
                                                : std::to_string(value.AsInt()));
    case TKsyKind::Float:
      if (name != "to_i") break;
      Arity(name, args, 0, 0);
      return Truncated(value.AsFloat());
    case TKsyKind::Bool:
    case TKsyKind::Enum:
      if (name != "to_i") break;
      Arity(name, args, 0, 0);
      return TKsyValue::Int(value.AsInt());
    case TKsyKind::String: return StringMethod(value, name, args);
    case TKsyKind::Bytes: return BytesMethod(value, name, args);
    case TKsyKind::Array: return ArrayMethod(value, name, args);
    default: break;
  }
  NoMethod(value, name);
}

std::optional<TKsyValue> KsyBuiltinCast(const TKsyValue& value, std::string_view type) {
  if (const std::optional<TPrimitive> to = Primitive(type)) {
    if (!value.IsNumber()) CannotCast(value, type);
    if (to->Letter != 'f') return ToInteger(value, *to);
    const double v = value.AsFloat();
    return TKsyValue::Float(to->Size == 4 ? double(float(v)) : v);
  }
  if (type == "str") {
    if (value.Kind() != TKsyKind::String) CannotCast(value, type);
    return value;
  }
  if (type == "bytes") {
    if (value.Kind() == TKsyKind::Bytes) return value;
    if (value.Kind() != TKsyKind::Array) CannotCast(value, type);
    std::string bytes;
    for (const TKsyValue& item : value.AsArray()) {
      if (!item.IsInt() || item.Unsigned() || item.AsInt() < 0 || item.AsInt() > 255) {
        throw TKsyError("cannot cast to bytes an array holding other than integers 0..255");
      }
      bytes += char(item.AsInt());
    }
    return TKsyValue::Bytes(std::move(bytes));
  }
  return std::nullopt;
}

std::optional<std::int64_t> KsyBuiltinSizeOf(std::string_view type, bool bits) {
  if (const std::optional<TPrimitive> p = Primitive(type)) return bits ? p->Size * 8 : p->Size;
  std::string_view b = type;
  if (b.size() > 3 && (b.ends_with("le") || b.ends_with("be"))) b.remove_suffix(2);
  if (b.size() >= 2 && b.size() <= 3 && b[0] == 'b' &&
      std::all_of(b.begin() + 1, b.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int n = std::stoi(std::string(b.substr(1)));
    if (n >= 1 && n <= 64) return bits ? n : (n + 7) / 8;
  }
  if (type == "str" || type == "strz" || type == "bytes") throw TKsyError(std::string(type) + " has no fixed size");
  return std::nullopt;
}

}  // namespace dhe::ksy
