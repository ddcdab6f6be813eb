// The user's folders on Windows: the roaming and the local application data.
#include <windows.h>

#include <iterator>
#include <string>

#include "platform/system/kuserfolders.h"
#include "platform/system/kwin32text.h"

namespace dhe {

namespace {

std::string Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 4];
  const DWORD n = ::GetEnvironmentVariableW(name, value, DWORD(std::size(value)));
  return n > 0 && n < std::size(value) ? Utf8Text(std::wstring(value, n)) : std::string();
}

}  // namespace

std::string UserConfigFolder() { return Environment(L"APPDATA"); }

std::string UserDataFolder() { return Environment(L"LOCALAPPDATA"); }

std::string UserCacheFolder() { return Environment(L"LOCALAPPDATA"); }

}  // namespace dhe
