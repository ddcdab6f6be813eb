// The values a format definition's expressions work with and its fields read: integers of 64 bits
// (unsigned ones past the signed range keep their sign apart), floats, booleans, strings (UTF-8),
// byte arrays, arrays, enum members, parsed objects and streams. A value is cheap to copy: arrays,
// objects and streams are shared.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dhe::ksy {

class TKsyObject;  // a parsed instance of a user type (see kksyobject.h)
class TKsyStream;  // a stream of bytes with a position (see kksystream.h)
struct TKsyEnumSpec;

enum class TKsyKind : std::uint8_t { Null, Int, Float, Bool, String, Bytes, Array, Enum, Object, Stream };

class TKsyValue {
 public:
  TKsyValue() = default;  // null: no value (a field not read, a switch that matched nothing)
  static TKsyValue Int(std::int64_t v) { return TKsyValue(TKsyKind::Int, v); }
  // A u8 read past the signed range: the same 64 bits, shown unsigned.
  static TKsyValue UInt(std::uint64_t v);
  static TKsyValue Float(double v);
  static TKsyValue Bool(bool v) { return TKsyValue(TKsyKind::Bool, v ? 1 : 0); }
  static TKsyValue String(std::string utf8);
  static TKsyValue Bytes(std::string bytes);
  static TKsyValue Array(std::vector<TKsyValue> items);
  // An array that its reader goes on filling: a repeated field seen while it is read.
  static TKsyValue GrowingArray(std::shared_ptr<const std::vector<TKsyValue>> items);
  // A member of an enum: its integer, with the enum it belongs to (null for a bare integer).
  static TKsyValue Enum(std::int64_t v, const TKsyEnumSpec* spec);
  static TKsyValue Object(std::shared_ptr<TKsyObject> object);
  static TKsyValue Stream(std::shared_ptr<TKsyStream> stream);

  TKsyKind Kind() const { return kind_; }
  bool IsNull() const { return kind_ == TKsyKind::Null; }
  bool IsInt() const { return kind_ == TKsyKind::Int; }
  bool IsNumber() const { return kind_ == TKsyKind::Int || kind_ == TKsyKind::Float; }
  bool Unsigned() const { return unsigned_; }

  // The value as each kind; a value of another kind is an error (TKsyError) naming both.
  std::int64_t AsInt() const;  // Int, Enum, Bool
  double AsFloat() const;      // Int or Float
  bool AsBool() const;
  const std::string& AsString() const;  // String
  const std::string& AsBytes() const;   // Bytes
  const std::vector<TKsyValue>& AsArray() const;
  const TKsyEnumSpec* EnumSpec() const { return enum_; }
  const std::shared_ptr<TKsyObject>& AsObject() const;
  const std::shared_ptr<TKsyStream>& AsStream() const;

  // "integer", "float", "boolean", "string", "bytes", "array", "enum", "object", "stream", "null".
  static const char* KindName(TKsyKind kind);

 private:
  TKsyValue(TKsyKind kind, std::int64_t i) : kind_(kind), int_(i) {}

  TKsyKind kind_ = TKsyKind::Null;
  bool unsigned_ = false;
  std::int64_t int_ = 0;
  double float_ = 0;
  std::string text_;  // String or Bytes
  std::shared_ptr<const std::vector<TKsyValue>> array_;
  const TKsyEnumSpec* enum_ = nullptr;
  std::shared_ptr<TKsyObject> object_;
  std::shared_ptr<TKsyStream> stream_;
};

// An error of a definition or of the data, with what the user reads. A definition's errors name
// the file and line; the data's the offset where it stopped.
class TKsyError : public std::exception {
 public:
  explicit TKsyError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace dhe::ksy
