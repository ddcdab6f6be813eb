#include "app/core/usersettings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/core/filefolder.h"
#include "app/core/fileidentity.h"
#include "app/core/formatpicks.h"
#include "app/core/inifile.h"
#include "app/core/markstore.h"
#include "app/core/texttoint.h"
#include "app/core/wholefile.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilepath.h"

namespace app {

namespace {

constexpr char kRecent[] = "Recent";
constexpr char kSession[] = "Session";
// More tabs than anyone keeps open: a damaged file cannot make the start-up open without end.
constexpr std::int32_t kMaxSessionTabs = 1000;

std::int64_t ReadNumber(const TIniFile& ini, const char* section, const std::string& key, std::int64_t defaultValue) {
  try {
    return TextToInt64(ini.ReadString(section, key, std::to_string(defaultValue)));
  } catch (const dhe::EKError&) {
    return defaultValue;
  }
}

bool ReadFlag(const TIniFile& ini, const char* section, const char* key) {
  const std::string value = ini.ReadString(section, key, "0");
  return value == "1" || SameTextIgnoringCase(value, "true");
}

}  // namespace

TUserPlaces UserPlaces() { return {ViewPreferencesFile(), UserMarksFolder(), TFormatPicks::DefaultFile()}; }

bool StorableFileName(const std::string& fileName) {
  if (fileName.empty()) return false;
  if (std::any_of(fileName.begin(), fileName.end(), [](char c) { return std::uint8_t(c) < 0x20; })) return false;
  return fileName.front() != ' ' && fileName.back() != ' ';
}

void AddRecentFile(std::vector<std::string>& recent, const std::string& fileName) {
  if (!StorableFileName(fileName)) return;
  // One line for each file, by whatever name it was listed.
  std::erase_if(recent, [&fileName](const std::string& listed) { return listed == fileName || SameFile(listed, fileName); });
  recent.insert(recent.begin(), fileName);
  if (recent.size() > kMaxRecentFiles) recent.resize(kMaxRecentFiles);
}

std::string UserSettingsText(const TUserSettings& s) {
  std::string text = ViewPreferencesText(s.View);
  text += "\n[Recent]\n";
  std::size_t n = 0;
  for (const std::string& name : s.RecentFiles) {
    if (!StorableFileName(name) || n == kMaxRecentFiles) continue;
    text += "File" + std::to_string(++n) + "=" + name + "\n";
  }
  text += "\n[Session]\n";
  text += std::string("Reopen=") + (s.ReopenLastSession ? "1" : "0") + "\n";
  text += "Active=" + std::to_string(s.LastActiveTab) + "\n";
  std::int32_t t = 0;
  for (const TSessionTab& tab : s.LastSession) {
    if (!StorableFileName(tab.FileName)) continue;
    const std::string i = std::to_string(++t);
    text += "Tab" + i + "=" + tab.FileName + "\n";
    text += "Caret" + i + "=" + std::to_string(tab.Caret) + "\n";
    if (tab.ReadOnly) text += "ReadOnly" + i + "=1\n";
  }
  if (StorableFileName(s.FormatsFolder)) text += "\n[Structure]\nFormatsFolder=" + s.FormatsFolder + "\n";
  return text;
}

namespace {

TUserSettings UserSettingsFromIni(const TIniFile& ini) {
  TUserSettings s;
  s.View = ViewPreferencesFromIni(ini);
  for (std::size_t i = 1; i <= kMaxRecentFiles; ++i) {
    const std::string name = ini.ReadString(kRecent, "File" + std::to_string(i), "");
    if (!name.empty() && std::find(s.RecentFiles.begin(), s.RecentFiles.end(), name) == s.RecentFiles.end())
      s.RecentFiles.push_back(name);
  }
  s.ReopenLastSession = ReadFlag(ini, kSession, "Reopen");
  for (std::int32_t i = 1; i <= kMaxSessionTabs; ++i) {
    const std::string n = std::to_string(i);
    TSessionTab tab;
    tab.FileName = ini.ReadString(kSession, "Tab" + n, "");
    if (tab.FileName.empty()) break;
    tab.Caret = std::max<std::int64_t>(ReadNumber(ini, kSession, "Caret" + n, 0), 0);
    tab.ReadOnly = ReadFlag(ini, kSession, ("ReadOnly" + n).c_str());
    s.LastSession.push_back(std::move(tab));
  }
  const std::int64_t active = ReadNumber(ini, kSession, "Active", 0);
  s.LastActiveTab = active >= 0 && active < std::int64_t(s.LastSession.size()) ? std::int32_t(active) : 0;
  s.FormatsFolder = ini.ReadString("Structure", "FormatsFolder", "");
  return s;
}

}  // namespace

TUserSettings UserSettingsFromText(const std::string& text) { return UserSettingsFromIni(TIniFile::FromText(text)); }

TUserSettings LoadUserSettings(const std::string& fileName) {
  if (fileName.empty()) return {};
  try {
    return UserSettingsFromIni(TIniFile(fileName));
  } catch (const dhe::EKError&) {
    return {};  // settings that cannot be read are no reason to refuse to start
  }
}

bool SaveUserSettings(const std::string& fileName, const TUserSettings& settings) {
  if (fileName.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(dhe::Utf8Path(FolderOfFile(fileName)), error);
  try {
    ReplaceOwnFile(fileName, UserSettingsText(settings));
    return true;
  } catch (const dhe::EKFileError&) {
    return false;
  }
}

}  // namespace app
