/*
 * Works out one path below the user's cache folder and makes the directories on demand.
 */
#include <filesystem>
#include <system_error>

#include "platform/system/kfilepath.h"
#include "platform/system/kuserfolders.h"

namespace dhe {

std::string ProgramCacheFolder() {
  const std::string base = UserCacheFolder();
  if (base.empty()) return {};
  const std::string folder = base + "/dorvane-hex-editor";
  std::error_code error;
  std::filesystem::create_directories(Utf8Path(folder), error);
  // The directory itself is tested, because create_directories also returns false for a folder
  // that was already there.
  return std::filesystem::is_directory(Utf8Path(folder), error) ? folder : std::string();
}

}  // namespace dhe
