// The user's folders by the freedesktop rules.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/system/kuserfolders.h"

namespace dhe {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string XdgFolder(const char* variable, const char* fallback) {
  const std::string value = Environment(variable);
  if (!value.empty() && value.front() == '/') return value;
  return HomeFolder() + "/" + fallback;
}

}  // namespace

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

}  // namespace dhe
