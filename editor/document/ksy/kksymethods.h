// What the evaluator does itself beyond operators: the methods of plain values (`length`, `to_s`,
// `substring`, `min`...), casts to the built-in number types, and their sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/document/ksy/kksyvalue.h"

namespace dhe::ksy {

// `value.name` or `value.name(args)` on an integer, float, boolean, enum, string, byte array or
// array; anything else is an error naming the kind and the method.
TKsyValue KsyMethod(const TKsyValue& value, std::string_view name, const std::vector<TKsyValue>& args);

// `value.as<type>` for u1..u8, s1..s8, f4, f8 (with or without le/be), bytes and str; nothing
// for any other type, which the scope casts to.
std::optional<TKsyValue> KsyBuiltinCast(const TKsyValue& value, std::string_view type);

// `sizeof<type>` or `bitsizeof<type>` of a built-in type (bN among them); nothing for a user type.
std::optional<std::int64_t> KsyBuiltinSizeOf(std::string_view type, bool bits);

}  // namespace dhe::ksy
