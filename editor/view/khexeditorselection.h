// The areas of a view and a view's selection as one value.
#pragma once

#include <cstdint>

#include "editor/document/khexeditortypes.h"

namespace dhe {

enum TKHexEditorArea : std::uint8_t { eaNone, eaAddress, eaDigits, eaText };

// A view's selection and edit area, as the view keeps it to come back to under undo and redo.
struct TKHexEditorSelectionState {
  TKHexEditorSelection SelStart;
  TKHexEditorSelection SelEnd;
  TKHexEditorArea EditArea = eaNone;
  friend bool operator==(const TKHexEditorSelectionState&, const TKHexEditorSelectionState&) = default;
};

}  // namespace dhe
