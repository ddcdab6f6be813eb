// The texts of the main window's status bar.
#pragma once

#include <cstdint>
#include <string>

#include "editor/document/khexeditortypes.h"
#include "editor/view/kaddressformat.h"

namespace app {

// The caret's offset as the address column writes addresses, then in decimal:
// "Offset: 0x0000001F (31)".
std::string OffsetStatus(const std::string& prefix, std::int32_t size, dhe::TKHexEditorAddressMode mode,
                         std::int64_t offset);

// The bytes a selection touches, also the one byte of a single selected digit.
std::int64_t SelectedBytes(dhe::TKHexEditorSelection a, dhe::TKHexEditorSelection b);

// "Selected: 1 byte", "Selected: 12 bytes"; empty for an empty selection.
std::string SelectionStatus(std::int64_t bytes);

// "Size: 4000 bytes".
std::string SizeStatus(std::int64_t bytes);

// "INS" or "OVR".
std::string ModeStatus(bool overwrite);

}  // namespace app
