// How an offset is written where the user reads it (a view's address column, the status line):
// a prefix, then the value in a fixed number of digits.
#pragma once

#include <cstdint>
#include <string>

namespace dhe {

enum TKHexEditorAddressMode : std::uint8_t { eamDec, eamHex };

// The address text of a line: prefix, then the value in size digits, reduced.
std::string FormatAddress(const std::string& prefix, std::int32_t size, TKHexEditorAddressMode mode,
                          std::int64_t value);

}  // namespace dhe
