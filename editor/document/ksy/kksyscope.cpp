#include "editor/document/ksy/kksyscope.h"

#include "editor/document/ksy/kksytyperef.h"

namespace dhe::ksy {

TKsyValue TKsyObjectScope::NameIn(TKsyObject& obj, std::string_view name) {
  if (name == "_io") return TKsyValue::Stream(obj.Io);
  if (name == "_parent") return obj.Parent ? TKsyValue::Object(obj.Parent->shared_from_this()) : TKsyValue();
  if (name == "_root") return TKsyValue::Object(obj.Root->shared_from_this());
  if (name == "_is_le") {
    if (!obj.LittleEndian) throw TKsyError("'_is_le' of '" + obj.Type.Name + "' has no byte order to tell");
    return TKsyValue::Bool(*obj.LittleEndian);
  }
  if (name == "_sizeof") return TKsyValue::Int(obj.End - obj.Start);
  if (const auto it = obj.Type.SeqIndex.find(name); it != obj.Type.SeqIndex.end()) {
    // A field being read is seen as far as it is read: an object or the items read so far.
    return obj.Fields[it->second].Value;
  }
  for (std::size_t i = 0; i < obj.Type.Params.size() && i < obj.Params.size(); ++i)
    if (obj.Type.Params[i].Id == name) return obj.Params[i];
  if (const TKsyAttr* instance = obj.Type.Instance(name)) return reader_.Instance(obj, *instance);
  throw TKsyError("'" + obj.Type.Name + "' has no field, parameter or instance '" + std::string(name) + "'");
}

TKsyValue TKsyObjectScope::Name(std::string_view name) {
  if (name == "_index") {
    if (index_ < 0) throw TKsyError("'_index' is known only while a field repeats");
    return TKsyValue::Int(index_);
  }
  if (name == "_") {
    if (!item_) throw TKsyError("'_' is known only in repeat-until and valid");
    return *item_;
  }
  return NameIn(obj_, name);
}

TKsyValue TKsyObjectScope::Member(const TKsyValue& owner, std::string_view name) {
  if (owner.Kind() == TKsyKind::Stream) {
    TKsyStream& io = *owner.AsStream();
    if (name == "pos") return TKsyValue::Int(io.Pos());
    if (name == "size") return TKsyValue::Int(io.Size());
    if (name == "eof") return TKsyValue::Bool(io.Eof());
    throw TKsyError("a stream has no '" + std::string(name) + "'");
  }
  return NameIn(*owner.AsObject(), name);
}

TKsyValue TKsyObjectScope::EnumMember(const std::vector<std::string>& enumPath, std::string_view member) {
  std::string name;
  for (const std::string& part : enumPath) name += (name.empty() ? "" : "::") + part;
  const TKsyEnumSpec* spec = obj_.Type.FindEnum(name);
  if (!spec) throw TKsyError("the enum '" + name + "' is not defined");
  const auto it = spec->Values.find(std::string(member));
  if (it == spec->Values.end()) throw TKsyError("the enum '" + name + "' has no '" + std::string(member) + "'");
  return TKsyValue::Enum(it->second, spec);
}

std::int64_t TKsyObjectScope::SizeOf(std::string_view type, bool bits) {
  const TKsyTypeRef ref = ParseTypeRef(type, obj_.Type.Where);
  std::int64_t total = 0;
  switch (ref.Kind) {
    case TKsyPrimitive::Int:
    case TKsyPrimitive::Float: total = std::int64_t(ref.Width) * 8; break;
    case TKsyPrimitive::Bits: total = ref.Width; break;
    case TKsyPrimitive::None: {
      const TKsyTypeSpec* spec = obj_.Type.FindType(ref.UserName);
      if (!spec) throw TKsyError("the type '" + ref.UserName + "' is not defined");
      total = FixedBits(*spec);
      break;
    }
    default: throw TKsyError("'" + std::string(type) + "' has no fixed size");
  }
  return bits ? total : (total + 7) / 8;
}

TKsyValue TKsyObjectScope::Cast(const TKsyValue& value, std::string_view) { return value; }

std::optional<std::int64_t> TKsyObjectScope::FieldSize(const TKsyValue* owner, std::string_view field) {
  TKsyObject& obj = owner ? *owner->AsObject() : obj_;
  if (const auto it = obj.Type.SeqIndex.find(field); it != obj.Type.SeqIndex.end()) {
    const TKsyField& f = obj.Fields[it->second];
    if (f.Present) return f.Span.Size;
    // Not read yet: the size its definition fixes.
    if (const std::optional<std::int64_t> bits = FixedAttrBits(obj.Type.Seq[it->second], 0)) return (*bits + 7) / 8;
  }
  if (const auto it = obj.InstanceValues.find(field); it != obj.InstanceValues.end() && it->second.InFile)
    return it->second.Field.Span.Size;
  return std::nullopt;
}

std::optional<std::int64_t> FixedAttrBits(const TKsyAttr& a, int depth) {
  if (a.If || a.Switch || a.SizeEos || a.Repeat == TKsyRepeat::Eos || a.Repeat == TKsyRepeat::Until) return std::nullopt;
  std::int64_t count = 1;
  if (a.Repeat == TKsyRepeat::Expr) {
    const std::optional<std::int64_t> n = IntegerLiteral(ExpressionText(*a.RepeatExpr));
    if (!n) return std::nullopt;
    count = *n;
  }
  std::int64_t one = 0;
  if (a.Contents) {
    one = std::int64_t(a.Contents->size()) * 8;
  } else if (a.Type.Kind == TKsyPrimitive::Bits) {
    one = a.Type.Width;
  } else if (a.Type.Kind == TKsyPrimitive::Int || a.Type.Kind == TKsyPrimitive::Float) {
    one = std::int64_t(a.Type.Width) * 8;
  } else if (a.Size) {
    const std::optional<std::int64_t> n = IntegerLiteral(ExpressionText(*a.Size));
    if (!n) return std::nullopt;
    one = *n * 8;
  } else if (a.Type.Kind == TKsyPrimitive::None && a.Type.User) {
    one = FixedBits(*a.Type.User, depth + 1);
  } else {
    return std::nullopt;
  }
  return one * count;
}

std::int64_t FixedBits(const TKsyTypeSpec& type, int depth) {
  if (depth > 64) throw TKsyError("'" + type.Name + "' contains itself and has no fixed size");
  std::int64_t bits = 0;
  for (const TKsyAttr& a : type.Seq) {
    const std::optional<std::int64_t> one = FixedAttrBits(a, depth);
    if (!one) throw TKsyError("'" + type.Name + "' has no fixed size: " + (a.Id.empty() ? "a field" : a.Id) + " varies");
    // A field of whole bytes starts at a byte.
    if (a.Type.Kind != TKsyPrimitive::Bits) bits = (bits + 7) / 8 * 8;
    bits += *one;
  }
  return bits;
}

int CompareValues(const TKsyValue& a, const TKsyValue& b) {
  const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const auto integral = [](const TKsyValue& v) {
    return v.Kind() == TKsyKind::Int || v.Kind() == TKsyKind::Enum || v.Kind() == TKsyKind::Bool;
  };
  if (integral(a) && integral(b)) {
    if (a.Unsigned() || b.Unsigned()) return sign(std::uint64_t(a.AsInt()), std::uint64_t(b.AsInt()));
    return sign(a.AsInt(), b.AsInt());
  }
  if (a.IsNumber() && b.IsNumber()) return sign(a.AsFloat(), b.AsFloat());
  if (a.Kind() == TKsyKind::String && b.Kind() == TKsyKind::String) return sign(a.AsString(), b.AsString());
  if (a.Kind() == TKsyKind::Bytes && b.Kind() == TKsyKind::Bytes) {
    const std::string &x = a.AsBytes(), &y = b.AsBytes();
    // Byte arrays compare as unsigned bytes.
    const int c = std::char_traits<char>::compare(x.data(), y.data(), std::min(x.size(), y.size()));
    if (c != 0) {
      for (std::size_t i = 0;; ++i)
        if (x[i] != y[i]) return sign(std::uint8_t(x[i]), std::uint8_t(y[i]));
    }
    return sign(x.size(), y.size());
  }
  throw TKsyError(std::string("cannot compare ") + TKsyValue::KindName(a.Kind()) + " with " +
                  TKsyValue::KindName(b.Kind()));
}

}  // namespace dhe::ksy
