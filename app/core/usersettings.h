// Everything the program keeps for the user between runs, in one settings file: the view
// preferences, the files opened lately, and the tabs that were open when the program last closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/viewpreferences.h"

namespace app {

constexpr std::size_t kMaxRecentFiles = 10;

// A tab of the last session: its file, where its caret stood, and whether it was read-only.
struct TSessionTab {
  std::string FileName;
  std::int64_t Caret = 0;
  bool ReadOnly = false;

  friend bool operator==(const TSessionTab&, const TSessionTab&) = default;
};

struct TUserSettings {
  TViewPreferences View;
  std::vector<std::string> RecentFiles;  // newest first, at most kMaxRecentFiles
  bool ReopenLastSession = false;
  std::vector<TSessionTab> LastSession;  // in tab order
  std::int32_t LastActiveTab = 0;
  // A folder of format definitions of the user's choosing, searched besides the shipped ones and
  // the formats folder under the user's data folder.
  std::string FormatsFolder;

  friend bool operator==(const TUserSettings&, const TUserSettings&) = default;
};

// Where a run keeps what it keeps: the settings file, and the folder of the marks of each file.
struct TUserPlaces {
  std::string SettingsFile;
  std::string MarksFolder;
  std::string FormatPicksFile;  // the definition picked for each file; empty: the user's own
};
// The user's own: settings.ini under the settings folder, marks and format picks under the data
// folder.
TUserPlaces UserPlaces();

// Puts the file first, once (another name of the same file goes), and keeps the newest
// kMaxRecentFiles. A name the settings file cannot hold as it is (a line break, blanks at either
// end) is not kept. The window lists files by their canonical names.
void AddRecentFile(std::vector<std::string>& recent, const std::string& fileName);
bool StorableFileName(const std::string& fileName);

// As stored: INI text with the sections [View], [Recent], [Session] and [Structure].
std::string UserSettingsText(const TUserSettings& settings);
TUserSettings UserSettingsFromText(const std::string& text);

// Missing or unreadable: the defaults.
TUserSettings LoadUserSettings(const std::string& fileName);
// Through the one write path, making the folder when needed; a link or pipe at its name is
// replaced, not written through. False when it could not be written.
bool SaveUserSettings(const std::string& fileName, const TUserSettings& settings);

}  // namespace app
