// The texts of the main window's status bar.
#pragma once

#include <cstdint>
#include <string>

#include "editor/document/kaddressformat.h"
#include "editor/document/khexeditortypes.h"

namespace app {

// The caret's offset as the address column writes addresses, then in decimal:
// "Offset: 0x0000001F (31)".
std::string OffsetStatus(const std::string& prefix, std::int32_t size, dhe::TKHexEditorAddressMode mode,
                         std::int64_t offset);

// The bytes a selection touches, also the one byte of a single selected digit.
std::int64_t SelectedBytes(dhe::TKHexEditorSelection a, dhe::TKHexEditorSelection b);

// The first byte a selection touches.
std::int64_t FirstSelectedByte(dhe::TKHexEditorSelection a, dhe::TKHexEditorSelection b);

// "Selected: 1 byte, 0x1F", "Selected: 5 bytes, 0x15AB–0x15AF": the count, then the first and
// the last byte with the address prefix, in as few digits as they take (decimal in the decimal
// address mode); empty for an empty selection.
std::string SelectionStatus(std::int64_t first, std::int64_t bytes, const std::string& prefix,
                            dhe::TKHexEditorAddressMode mode);

// "Size: 4000 bytes".
std::string SizeStatus(std::int64_t bytes);

// "INS" or "OVR".
std::string ModeStatus(bool overwrite);

}  // namespace app
