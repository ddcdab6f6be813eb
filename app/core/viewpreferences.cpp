#include "app/core/viewpreferences.h"

#include <cstdint>

#include "app/core/inifile.h"
#include "app/core/texttoint.h"
#include "platform/system/kerrors.h"
#include "platform/system/kuserfolders.h"

namespace app {

namespace {

constexpr char kSection[] = "View";

bool ReadFlag(const TIniFile& ini, const char* key, bool defaultValue) {
  const std::string value = ini.ReadString(kSection, key, defaultValue ? "1" : "0");
  return value == "1" || SameTextIgnoringCase(value, "true");
}

// A value that is no number keeps the default.
std::int32_t ReadNumber(const TIniFile& ini, const char* key, std::int32_t defaultValue) {
  try {
    const std::int64_t value = TextToInt64(ini.ReadString(kSection, key, std::to_string(defaultValue)));
    return value >= INT32_MIN && value <= INT32_MAX ? std::int32_t(value) : defaultValue;
  } catch (const dhe::EKError&) {
    return defaultValue;
  }
}

}  // namespace

TViewPreferences ViewPreferencesFromIni(const TIniFile& ini) {
  TViewPreferences p;
  p.LineSize = ReadNumber(ini, "LineSize", p.LineSize);
  p.FitToWindow = ReadFlag(ini, "FitToWindow", p.FitToWindow);
  p.DigitGrouping = ReadNumber(ini, "DigitGrouping", p.DigitGrouping);
  p.Charset = ini.ReadString(kSection, "Charset", p.Charset);
  p.InspectorShown = ReadFlag(ini, "Inspector", p.InspectorShown);
  p.InspectorBigEndian = ReadFlag(ini, "InspectorBigEndian", p.InspectorBigEndian);
  return ValidViewPreferences(p);
}

TViewPreferences ValidViewPreferences(TViewPreferences p) {
  const TViewPreferences defaults;
  if (p.LineSize < 1 || p.LineSize > kMaxPreferredLineSize) p.LineSize = defaults.LineSize;
  if (p.DigitGrouping != 1 && p.DigitGrouping != 2 && p.DigitGrouping != 4 && p.DigitGrouping != 8)
    p.DigitGrouping = defaults.DigitGrouping;
  if (p.Charset.empty()) p.Charset = defaults.Charset;
  return p;
}

std::string ViewPreferencesText(const TViewPreferences& p) {
  std::string text = "[View]\n";
  text += "LineSize=" + std::to_string(p.LineSize) + "\n";
  text += std::string("FitToWindow=") + (p.FitToWindow ? "1" : "0") + "\n";
  text += "DigitGrouping=" + std::to_string(p.DigitGrouping) + "\n";
  text += "Charset=" + p.Charset + "\n";
  text += std::string("Inspector=") + (p.InspectorShown ? "1" : "0") + "\n";
  text += std::string("InspectorBigEndian=") + (p.InspectorBigEndian ? "1" : "0") + "\n";
  return text;
}

TViewPreferences ViewPreferencesFromText(const std::string& text) { return ViewPreferencesFromIni(TIniFile::FromText(text)); }

std::string ViewPreferencesFile() {
  const std::string base = dhe::UserConfigFolder();
  return base.empty() ? std::string() : base + "/dorvane-hex-editor/settings.ini";
}

}  // namespace app
