/*
 * Builds the file through one unshared handle: marks it sparse, sets its end, then goes back to
 * write the text. The marking may fail unnoticed, since the size and text come out the same
 * without it.
 */
#include <windows.h>
#include <winioctl.h>

#include "platform/system/kwin32text.h"
#include "support/sparsefile.h"

namespace dhe::test {

bool WriteSparseFile(const std::string& name, std::int64_t size, std::int64_t at, const std::string& text) {
  const HANDLE h =
      ::CreateFileW(WideText(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Without this NTFS would give the file real clusters.
  DWORD ignored = 0;
  ::DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER to{};
  to.QuadPart = size;
  DWORD written = 0;
  // SetEndOfFile puts the end at the file pointer, so the pointer goes to the size first.
  bool ok = ::SetFilePointerEx(h, to, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
  to.QuadPart = at;
  ok = ok && ::SetFilePointerEx(h, to, nullptr, FILE_BEGIN) &&
       ::WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
  ::CloseHandle(h);
  return ok;
}

}  // namespace dhe::test
