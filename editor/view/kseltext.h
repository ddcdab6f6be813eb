// The selection as text: the four forms a selection is offered in, and the conversions of bytes
// to digit text at digit precision and to mapped characters.
#pragma once

#include <cstdint>
#include <string>

#include "editor/document/khexeditortypes.h"
#include "editor/view/khexeditorsettings.h"

namespace dhe {

// The selection as four texts.
struct TKHexEditorSelText {
  std::string AsBytes;       // the selected whole bytes, unchanged
  std::string AsText;        // the same bytes through the character mapping
  std::string AsDigits;      // upper-case hexadecimal digits at digit precision
  std::string AsByteDigits;  // the selected whole bytes as two digits each
};

// The digit text of the range from start to finish at digit precision.
std::string BytesToDigits(const std::uint8_t* buffer, TKHexEditorSelection start, TKHexEditorSelection finish);
// The bytes from..to-1, through the mapping when one is given.
std::string BytesToText(const std::uint8_t* buffer, std::int64_t from, std::int64_t to,
                        const TKEditCharMapping* mapping = nullptr);

}  // namespace dhe
