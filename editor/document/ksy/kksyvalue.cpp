#include "editor/document/ksy/kksyvalue.h"

#include <limits>

namespace dhe::ksy {

namespace {

[[noreturn]] void WrongKind(const char* wanted, TKsyKind got) {
  throw TKsyError(std::string("expected ") + wanted + ", got " + TKsyValue::KindName(got));
}

}  // namespace

TKsyValue TKsyValue::UInt(std::uint64_t v) {
  TKsyValue value(TKsyKind::Int, std::int64_t(v));
  // Only values the signed range cannot hold need the mark: below it both readings agree.
  value.unsigned_ = v > std::uint64_t(std::numeric_limits<std::int64_t>::max());
  return value;
}

TKsyValue TKsyValue::Float(double v) {
  TKsyValue value(TKsyKind::Float, 0);
  value.float_ = v;
  return value;
}

TKsyValue TKsyValue::String(std::string utf8) {
  TKsyValue value(TKsyKind::String, 0);
  value.text_ = std::move(utf8);
  return value;
}

TKsyValue TKsyValue::Bytes(std::string bytes) {
  TKsyValue value(TKsyKind::Bytes, 0);
  value.text_ = std::move(bytes);
  return value;
}

TKsyValue TKsyValue::Array(std::vector<TKsyValue> items) {
  TKsyValue value(TKsyKind::Array, 0);
  value.array_ = std::make_shared<const std::vector<TKsyValue>>(std::move(items));
  return value;
}

TKsyValue TKsyValue::GrowingArray(std::shared_ptr<const std::vector<TKsyValue>> items) {
  TKsyValue value(TKsyKind::Array, 0);
  value.array_ = std::move(items);
  return value;
}

TKsyValue TKsyValue::Enum(std::int64_t v, const TKsyEnumSpec* spec) {
  TKsyValue value(TKsyKind::Enum, v);
  value.enum_ = spec;
  return value;
}

TKsyValue TKsyValue::Object(std::shared_ptr<TKsyObject> object) {
  TKsyValue value(TKsyKind::Object, 0);
  value.object_ = std::move(object);
  return value;
}

TKsyValue TKsyValue::Stream(std::shared_ptr<TKsyStream> stream) {
  TKsyValue value(TKsyKind::Stream, 0);
  value.stream_ = std::move(stream);
  return value;
}

std::int64_t TKsyValue::AsInt() const {
  if (kind_ != TKsyKind::Int && kind_ != TKsyKind::Enum && kind_ != TKsyKind::Bool) WrongKind("integer", kind_);
  return int_;
}

double TKsyValue::AsFloat() const {
  if (kind_ == TKsyKind::Float) return float_;
  if (kind_ != TKsyKind::Int) WrongKind("number", kind_);
  return unsigned_ ? double(std::uint64_t(int_)) : double(int_);
}

bool TKsyValue::AsBool() const {
  if (kind_ != TKsyKind::Bool) WrongKind("boolean", kind_);
  return int_ != 0;
}

const std::string& TKsyValue::AsString() const {
  if (kind_ != TKsyKind::String) WrongKind("string", kind_);
  return text_;
}

const std::string& TKsyValue::AsBytes() const {
  if (kind_ != TKsyKind::Bytes) WrongKind("bytes", kind_);
  return text_;
}

const std::vector<TKsyValue>& TKsyValue::AsArray() const {
  if (kind_ != TKsyKind::Array) WrongKind("array", kind_);
  return *array_;
}

const std::shared_ptr<TKsyObject>& TKsyValue::AsObject() const {
  if (kind_ != TKsyKind::Object) WrongKind("object", kind_);
  return object_;
}

const std::shared_ptr<TKsyStream>& TKsyValue::AsStream() const {
  if (kind_ != TKsyKind::Stream) WrongKind("stream", kind_);
  return stream_;
}

const char* TKsyValue::KindName(TKsyKind kind) {
  switch (kind) {
    case TKsyKind::Null: return "null";
    case TKsyKind::Int: return "integer";
    case TKsyKind::Float: return "float";
    case TKsyKind::Bool: return "boolean";
    case TKsyKind::String: return "string";
    case TKsyKind::Bytes: return "bytes";
    case TKsyKind::Array: return "array";
    case TKsyKind::Enum: return "enum";
    case TKsyKind::Object: return "object";
    case TKsyKind::Stream: return "stream";
  }
  return "?";
}

}  // namespace dhe::ksy
