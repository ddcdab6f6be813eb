#include <windows.h>

#include "app/core/filestamp.h"
#include "platform/system/kwin32text.h"

namespace app {

TFileStamp StampOf(const std::string& fileName) {
  // Opened for no access at all: even a file another program holds without sharing is asked.
  const HANDLE file = ::CreateFileW(dhe::WideText(fileName).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (!ok) return {};
  const std::int64_t size = (std::int64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // FILETIME counts 100 ns steps.
  const std::int64_t modified =
      ((std::int64_t(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime) * 100;
  return {true, std::uint64_t(info.dwVolumeSerialNumber),
          (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow, size, modified};
}

}  // namespace app
