#include <windows.h>

#include "app/core/fileidentity.h"
#include "platform/system/kfilepath.h"
#include "platform/system/kwin32text.h"

namespace app {

namespace {

// A handle closed at the end of its scope.
class TInformationHandle {
 public:
  // Opened for no access at all: a file another program holds without sharing is still asked.
  explicit TInformationHandle(const std::string& fileName)
      : handle_(::CreateFileW(dhe::WideText(fileName).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
  TInformationHandle(const TInformationHandle&) = delete;
  TInformationHandle& operator=(const TInformationHandle&) = delete;
  ~TInformationHandle() {
    if (Ok()) ::CloseHandle(handle_);
  }
  bool Ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::optional<TFileIdentity> IdentityOf(const std::string& fileName) {
  if (fileName.empty()) return std::nullopt;
  const TInformationHandle file(fileName);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.Ok() || !::GetFileInformationByHandle(file.Get(), &info)) return std::nullopt;
  return TFileIdentity{std::uint64_t(info.dwVolumeSerialNumber),
                       (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::string CanonicalFileName(const std::string& fileName) {
  if (fileName.empty()) return fileName;
  const TInformationHandle file(fileName);
  if (!file.Ok()) return dhe::AbsoluteFileName(fileName);
  std::wstring path(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(file.Get(), path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
  if (n >= path.size()) {
    path.resize(n);
    n = ::GetFinalPathNameByHandleW(file.Get(), path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
  }
  if (n == 0 || n >= path.size()) return dhe::AbsoluteFileName(fileName);
  path.resize(n);
  // The system answers with its long form; the program's names are the everyday ones.
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) path = L"\\" + path.substr(7);
  else if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
  return dhe::Utf8Text(path);
}

}  // namespace app
