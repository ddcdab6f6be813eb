#include "editor/view/khexeditorsettings.h"

#include <algorithm>

namespace dhe {

TKEditCharMapping DefaultCharMapping() {
  TKEditCharMapping m;
  for (int i = 0; i < 256; ++i) m[std::size_t(i)] = (i >= 32 && i <= 127) ? char(i) : '.';
  return m;
}

TKHexEditorViewSettings ClampedSettings(TKHexEditorViewSettings s) {
  s.Font.Pitch = fpFixed;
  if (s.Font.Size >= 0) s.Font.Size = std::clamp(s.Font.Size, 8, 100);
  s.AddressSize = std::clamp(s.AddressSize, 2, 10);
  s.AreaSpacing = std::max(s.AreaSpacing, 0);
  s.CharSpacing = std::clamp(s.CharSpacing, 0, 100);
  // A grouping wider than the line is kept: it draws no gaps. Only a setter bounds it by the
  // line size it is set against.
  s.DigitGrouping = std::clamp(s.DigitGrouping, 1, 8);
  s.LineHeightPercent = std::clamp(s.LineHeightPercent, 10, 1000);
  s.LineSize = std::clamp(s.LineSize, 1, 128);
  s.ScrollSpeed = std::clamp<std::uint32_t>(s.ScrollSpeed, 50, 1000);
  if (s.Charset > tcLastCharset) s.Charset = tcLatin1;
  return s;
}

TKHexEditorSettingsChange SettingsChange(const TKHexEditorViewSettings& from, const TKHexEditorViewSettings& to) {
  TKHexEditorSettingsChange c;
  c.Remeasure = from.Font != to.Font || from.CharSpacing != to.CharSpacing ||
                from.LineHeightPercent != to.LineHeightPercent;
  c.EditAreas = from.DrawStyles != to.DrawStyles;
  c.Geometry = c.Remeasure || c.EditAreas || from.AddressPrefix != to.AddressPrefix ||
               from.AddressSize != to.AddressSize || from.AreaSpacing != to.AreaSpacing ||
               from.DigitGrouping != to.DigitGrouping || from.LineSize != to.LineSize ||
               from.ScrollBars != to.ScrollBars;
  c.Repaint = from.AddressMode != to.AddressMode || from.AddressOffset != to.AddressOffset;
  c.RepaintIfDisabled = from.DisabledDrawStyle != to.DisabledDrawStyle;
  c.RepaintIfText = from.CharMapping != to.CharMapping || from.Charset != to.Charset;
  c.MouseCursor = from.AddressCursor != to.AddressCursor;
  c.ScrollTimer = from.ScrollSpeed != to.ScrollSpeed;
  return c;
}

}  // namespace dhe
