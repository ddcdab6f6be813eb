// Value types of the hex editor: positions in the data, areas, blocks.
#pragma once

#include <cstdint>

namespace dhe {

// One position between or inside bytes: Index 0..DataSize, Digit 0 (high) or 1 (low).
struct TKHexEditorSelection {
  std::int64_t Index = 0;
  std::int32_t Digit = 0;
  friend bool operator==(const TKHexEditorSelection&, const TKHexEditorSelection&) = default;
};

enum TKHexEditorArea : std::uint8_t { eaNone, eaAddress, eaDigits, eaText };

// A block passed in or out of the editor.
struct TKDataBlock {
  std::uint8_t* Data = nullptr;
  std::int64_t Size = 0;
};

}  // namespace dhe
