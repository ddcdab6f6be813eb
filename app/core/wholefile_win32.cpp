#include <windows.h>

#include <iterator>
#include <random>

#include "app/core/wholefile.h"
#include "platform/kwin32text.h"

namespace app {

bool ReplaceWholeFile(const std::string& path, const std::string& contents) {
  std::random_device seed;
  const std::wstring target = dhe::WideText(path);
  const std::wstring temporary = target + L"." + std::to_wstring(seed() % 1000000000);
  const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = contents.empty() || (::WriteFile(file, contents.data(), DWORD(contents.size()), &written, nullptr) &&
                                 written == contents.size());
  ok = ::CloseHandle(file) && ok;
  ok = ok && ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) ::DeleteFileW(temporary.c_str());
  return ok;
}

}  // namespace app
