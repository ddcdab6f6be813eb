// The user's folders by the freedesktop rules.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/kuserfolders.h"

namespace dhe {

namespace {

// An unset variable and one set to nothing both come back as an empty string, so callers test only
// for empty.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): no thread changes the environment
  return value ? value : "";
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // getpwuid_r also returns 0 when no entry matches and then leaves found null, so both are
  // tested. pw_dir points into buffer; the returned string copies it before buffer is freed.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::string XdgFolder(const char* variable, const char* fallback) {
  std::string value = Environment(variable);
  // A relative value is ignored, as the freedesktop rules ask: XDG_CACHE_HOME=cache with
  // HOME=/home/u gives /home/u/.cache.
  if (!value.empty() && value.front() == '/') return value;
  return HomeFolder() + "/" + fallback;
}

}  // namespace

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

}  // namespace dhe
