// The small languages inside a definition's values: integer literals, type names with their
// arguments (`u4le`, `b3`, `strz`, `chunk(len, 2)`), and processing names (`xor(0x55)`, `rol(3)`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document/ksy/kksyschema.h"

namespace dhe::ksy {

// 12, -3, 0x1F, 0o17, 0b101, 1_000; nothing when the text is not an integer.
std::optional<std::int64_t> IntegerLiteral(std::string_view text);

// A built-in type, or a user type (Kind None) with its name and arguments; where names the value.
TKsyTypeRef ParseTypeRef(std::string_view text, const TKsyWhere& where);

TKsyProcess ParseProcess(std::string_view text, const TKsyWhere& where);

// "name(a, b)" split into the name and the texts of its arguments (commas inside brackets,
// parentheses and strings do not split).
void SplitCall(std::string_view text, std::string& name, std::vector<std::string>& args, bool& call);

}  // namespace dhe::ksy
