// The user's own folders: settings, data, and the cache the program keeps copies in.
#pragma once

#include <string>

namespace dhe {

// $XDG_CONFIG_HOME or ~/.config; on Windows the roaming application data.
std::string UserConfigFolder();
// $XDG_DATA_HOME or ~/.local/share; on Windows the local application data.
std::string UserDataFolder();
// $XDG_CACHE_HOME or ~/.cache; on Windows the local application data.
std::string UserCacheFolder();
// The program's own folder inside the user's cache, made when missing: where copies of a file's
// previous contents and of bytes let go by a file wait. Empty when it cannot be made.
std::string ProgramCacheFolder();

}  // namespace dhe
