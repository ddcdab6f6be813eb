// How the user likes the bytes laid out, kept between runs: bytes per row (or as many as fit),
// the digit grouping, the text column's character set, and the value inspector.
#pragma once

#include <cstdint>
#include <string>

namespace app {

class TIniFile;

struct TViewPreferences {
  std::int32_t LineSize = 16;      // 1..64 bytes a row, when not fitted to the window
  bool FitToWindow = false;        // as many bytes a row as the view's width holds
  std::int32_t DigitGrouping = 2;  // 1, 2, 4 or 8 bytes between gaps
  std::string Charset = "Latin-1"; // the text column's character set, by its shown name
  bool InspectorShown = true;
  bool InspectorBigEndian = false;

  friend bool operator==(const TViewPreferences&, const TViewPreferences&) = default;
};

constexpr std::int32_t kMaxPreferredLineSize = 64;

// The preferences with each value in its range: a line size outside 1..64 and a grouping that is
// not 1, 2, 4 or 8 fall back to their defaults.
TViewPreferences ValidViewPreferences(TViewPreferences preferences);

// As stored: an INI text with one [View] section.
std::string ViewPreferencesText(const TViewPreferences& preferences);
TViewPreferences ViewPreferencesFromText(const std::string& text);
TViewPreferences ViewPreferencesFromIni(const TIniFile& ini);

// The file under the user's settings folder ($XDG_CONFIG_HOME or ~/.config, on Windows the roaming
// application data): dorvane-hex-editor/settings.ini.
std::string ViewPreferencesFile();
// The file is read and written whole, with the rest of what is kept: see usersettings.h.

}  // namespace app
