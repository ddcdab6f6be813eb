// The view settings of a hex editor as one value: what the published view properties read and
// write. Each property of the control is a field here; setting the value as a whole brings each
// field into its range and works out, from what differs, what the view has to do again.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editor/document/kaddressformat.h"
#include "editor/document/ktextcharset.h"
#include "editor/view/khexeditorlayout.h"
#include "platform/window/ktypes.h"

namespace dhe {

enum TKEditDisabledDrawStyle : std::uint8_t { eddBright, eddGrayed, eddNormal };

using TKEditCharMapping = std::array<char, 256>;
// 32..127 stand for themselves, every other byte for ".".
TKEditCharMapping DefaultCharMapping();

struct TKHexEditorViewSettings {
  TKFontDesc Font;  // "Courier New", 11 points, plain, fixed pitch
  TKCursor AddressCursor = crHandPoint;
  TKHexEditorAddressMode AddressMode = eamHex;
  std::int32_t AddressOffset = 0;
  std::string AddressPrefix = "0x";
  std::int32_t AddressSize = 8;       // 2..10 digits
  std::int32_t AreaSpacing = 1;       // cells each side of a boundary between two drawn areas
  std::int32_t CharSpacing = 0;       // 0..100 pixels each side of a character
  std::int32_t DigitGrouping = 2;     // 1..8 bytes; a setter also keeps it within the line
  TKEditDisabledDrawStyle DisabledDrawStyle = eddBright;
  TKHexEditorDrawStyles DrawStyles = kDefaultDrawStyles;
  std::int32_t LineHeightPercent = 130;  // 10..1000
  std::int32_t LineSize = 16;            // 1..128 bytes
  TScrollStyle ScrollBars = ssBoth;
  std::uint32_t ScrollSpeed = 100;       // 50..1000 ms between auto-scroll steps
  TKEditCharMapping CharMapping = DefaultCharMapping();
  TKTextCharset Charset = tcLatin1;  // Latin-1 shows each byte through CharMapping

  friend bool operator==(const TKHexEditorViewSettings&, const TKHexEditorViewSettings&) = default;
  bool Draws(TKHexEditorDrawStyle s) const { return (DrawStyles & DrawStyleBit(s)) != 0; }
};

// The same settings with each field in its range; the font always asks for a fixed pitch.
TKHexEditorViewSettings ClampedSettings(TKHexEditorViewSettings s);

// What the view does again after its settings went from one value to another.
struct TKHexEditorSettingsChange {
  bool Remeasure = false;        // what a character cell is made of: the font, its spacing, the line height
  bool EditAreas = false;        // which areas are drawn: the edit area and the selection may have to move
  bool Geometry = false;         // widths, line count, scroll bars
  bool Repaint = false;          // only how the view looks
  bool RepaintIfDisabled = false;
  bool RepaintIfText = false;    // the text area's look: only when it is drawn
  bool MouseCursor = false;
  bool ScrollTimer = false;
};
TKHexEditorSettingsChange SettingsChange(const TKHexEditorViewSettings& from, const TKHexEditorViewSettings& to);

}  // namespace dhe
