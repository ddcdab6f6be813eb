// Reading files through Win32 handles: names in UTF-16, 64-bit offsets. The read loop itself is
// in kstream.cpp.
#include <windows.h>

#include "platform/system/kerrors.h"
#include "platform/system/kstream.h"
#include "platform/system/kwin32handle.h"
#include "platform/system/kwin32text.h"

namespace dhe {

TKFileStream::TKFileStream(const std::string& fileName, TKFileMode mode) : fileName_(fileName) {
  (void)mode;  // reading is the only mode
  const std::wstring name = WideText(fileName);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) Fail("open", ERROR_DIRECTORY);
  // Another program may be writing the file (a log, say): it can still be read, whole. Only a
  // file held in place refuses writers.
  fd_ = reinterpret_cast<std::intptr_t>(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (Win32Handle(fd_) == INVALID_HANDLE_VALUE) Fail("open", int(::GetLastError()));
  if (::GetFileType(Win32Handle(fd_)) != FILE_TYPE_DISK) FailNotRegular("open");
}

void TKFileStream::Close() noexcept {
  if (fd_ != -1) ::CloseHandle(Win32Handle(fd_));
  fd_ = -1;
}

void TKFileStream::Fail(const char* what, int error) const {
  throw FileError(what, fileName_, SystemErrorText(DWORD(error)));
}

std::int64_t TKFileStream::Size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(Win32Handle(fd_), &size)) Fail("read", int(::GetLastError()));
  return std::int64_t(size.QuadPart);
}

void TKFileStream::Seek(std::int64_t position) {
  LARGE_INTEGER to{};
  to.QuadPart = position;
  if (!::SetFilePointerEx(Win32Handle(fd_), to, nullptr, FILE_BEGIN)) Fail("read", int(::GetLastError()));
  position_ = position;
}

std::int64_t TKFileStream::ReadSome(std::uint8_t* buffer, std::int64_t count) {
  DWORD n = 0;
  if (!::ReadFile(Win32Handle(fd_), buffer, DWORD(count), &n, nullptr)) Fail("read", int(::GetLastError()));
  return n;
}

}  // namespace dhe
