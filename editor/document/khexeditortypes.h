// Value types shared by the document and those that show it: positions in the data, changes,
// blocks.
#pragma once

#include <cstdint>

namespace dhe {

// One position between or inside bytes: Index 0..DataSize, Digit 0 (high) or 1 (low).
struct TKHexEditorSelection {
  std::int64_t Index = 0;
  std::int32_t Digit = 0;
  friend bool operator==(const TKHexEditorSelection&, const TKHexEditorSelection&) = default;
};

// A change of a document's bytes: at Offset, Removed bytes went and Inserted bytes came.
struct TKByteChange {
  std::int64_t Offset = 0;
  std::int64_t Removed = 0;
  std::int64_t Inserted = 0;
  friend bool operator==(const TKByteChange&, const TKByteChange&) = default;
};

// A block passed in or out of the editor.
struct TKDataBlock {
  std::uint8_t* Data = nullptr;
  std::int64_t Size = 0;
};

}  // namespace dhe
