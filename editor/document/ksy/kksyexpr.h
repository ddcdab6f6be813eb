// The expression language of format definitions: parsed once into a tree, evaluated many times
// against a scope that says what names mean where the expression stands (the fields of the object
// being read, its parent, the stream...). Integer arithmetic is 64-bit as the reference runtimes
// give it; an error (a name unknown, an operator on values of the wrong kinds, a division by zero,
// an index out of range) is a TKsyError with what went wrong.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document/ksy/kksyvalue.h"

namespace dhe::ksy {

class TKsyExpr;  // a parsed expression; immutable, shared between evaluations

// What names mean where an expression is evaluated. The evaluator itself handles literals,
// operators and the methods of plain values (`length`, `to_s`, `first`, `min`, `substring`...).
class TKsyScope {
 public:
  virtual ~TKsyScope() = default;
  // A bare name: a field, instance or parameter of the current object, or `_io`, `_parent`,
  // `_root`, `_index`, `_` (the item just read, in `repeat-until`), `_on`, `_is_le`...
  virtual TKsyValue Name(std::string_view name) = 0;
  // owner.name where owner is an object (its fields, instances, parameters, `_io`, `_parent`,
  // `_root`, `_sizeof`) or a stream (`pos`, `size`, `eof`).
  virtual TKsyValue Member(const TKsyValue& owner, std::string_view name) = 0;
  // `a::b::member`: the enum `a::b` as written (looked up from the current type outwards) and
  // the member's name; the value is an Enum value.
  virtual TKsyValue EnumMember(const std::vector<std::string>& enumPath, std::string_view member) = 0;
  // `sizeof<type>` and `bitsizeof<type>` of a type with a fixed size, the type as written.
  virtual std::int64_t SizeOf(std::string_view type, bool bits) = 0;
  // `value.as<type>` where type is a user type (the built-in integer and float names the
  // evaluator casts itself).
  virtual TKsyValue Cast(const TKsyValue& value, std::string_view type) = 0;
  // `field._sizeof`: the bytes the field named takes, of the current object (owner null) or of
  // owner; nothing when that is no field, and `_sizeof` is then asked of the value itself.
  virtual std::optional<std::int64_t> FieldSize(const TKsyValue* owner, std::string_view field) = 0;
};

// Parses an expression; a syntax error is a TKsyError naming the column and what was expected.
std::shared_ptr<const TKsyExpr> ParseKsyExpression(std::string_view text);

TKsyValue Evaluate(const TKsyExpr& expr, TKsyScope& scope);

// The text the expression was parsed from, for messages.
const std::string& ExpressionText(const TKsyExpr& expr);

}  // namespace dhe::ksy
