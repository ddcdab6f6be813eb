#include <windows.h>

#include <thread>

#include "app/core/filelock.h"
#include "platform/system/kerrors.h"
#include "platform/system/kwin32handle.h"
#include "platform/system/kwin32text.h"

namespace app {

namespace {

HANDLE OpenLockFile(const std::wstring& name) {
  // The link itself is opened, never what it leads to.
  return ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

TFileLock::TFileLock(const std::string& fileName, std::chrono::milliseconds wait) {
  const std::wstring name = dhe::WideText(fileName);
  // A link or a folder link at the name goes: the lock's file is a plain one of its own.
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) ::RemoveDirectoryW(name.c_str());
    else ::DeleteFileW(name.c_str());
  }
  const HANDLE file = OpenLockFile(name);
  if (file == INVALID_HANDLE_VALUE) throw dhe::FileError("create", fileName, dhe::SystemErrorText(::GetLastError()));
  const auto until = std::chrono::steady_clock::now() + wait;
  // Asked again and again rather than waited on: a holder that never lets go costs only the wait.
  for (;;) {
    OVERLAPPED at{};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
    const DWORD error = ::GetLastError();
    if (error != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= until) {
      ::CloseHandle(file);
      throw dhe::FileError("lock", fileName,
                           error == ERROR_LOCK_VIOLATION ? "another copy of the program holds it" : dhe::SystemErrorText(error));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

TFileLock::~TFileLock() {
  // Closing lets the lock go.
  if (handle_ != -1) ::CloseHandle(dhe::Win32Handle(handle_));
}

}  // namespace app
