/*
 * Works on the Windows registry through one open key handle, and tells the shell about changed
 * associations. OpenKey gets the handle from opener_, turning to the user's own classes when the
 * classes root denies access, and WriteString writes through that handle until CloseKey or the
 * next OpenKey. ReadString and DeleteKey go by key path from the root and do not use the handle.
 */
#include "app/core/registry_win32.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/system/kerrors.h"
#include "platform/system/kwin32text.h"

namespace app {

namespace {

constexpr const wchar_t* kUserClasses = L"Software\\Classes\\";

HKEY RootHandle(TRootKey root) { return root == TRootKey::CurrentUser ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT; }

}  // namespace

void* TWin32Registry::OpenSystemKey(void* root, const std::wstring& key, bool create, long& result) {
  HKEY handle = nullptr;
  // Write access is asked for even when merely opening, so a key the user may only read fails with
  // ERROR_ACCESS_DENIED, which is the code OpenKey waits for.
  result = create ? ::RegCreateKeyExW(static_cast<HKEY>(root), key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_READ | KEY_WRITE, nullptr, &handle, nullptr)
                  : ::RegOpenKeyExW(static_cast<HKEY>(root), key.c_str(), 0, KEY_READ | KEY_WRITE, &handle);
  return result == ERROR_SUCCESS ? handle : nullptr;
}

bool TWin32Registry::OpenKey(const std::string& key, bool canCreate) {
  CloseKey();
  usedUserClasses_ = false;
  const std::wstring wide = dhe::WideText(key);
  long result = ERROR_SUCCESS;
  auto handle = static_cast<HKEY>(opener_(RootHandle(RootKey()), wide, canCreate, result));
  // Other failures, such as a missing key, do not lead to the user's classes; only a refusal under
  // the classes root does.
  if (!handle && result == ERROR_ACCESS_DENIED && RootKey() == TRootKey::ClassesRoot) {
    handle = static_cast<HKEY>(opener_(HKEY_CURRENT_USER, kUserClasses + wide, canCreate, result));
    usedUserClasses_ = handle != nullptr;
  }
  current_ = handle;
  return handle != nullptr;
}

void TWin32Registry::WriteString(const std::string& name, const std::string& value) {
  const std::wstring wideName = dhe::WideText(name), wideValue = dhe::WideText(value);
  const LONG result =
      current_ ? ::RegSetValueExW(static_cast<HKEY>(current_), name.empty() ? nullptr : wideName.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(wideValue.c_str()),
                                  DWORD((wideValue.size() + 1) * sizeof(wchar_t)))
               : LONG(ERROR_INVALID_HANDLE);
  if (result != ERROR_SUCCESS) throw dhe::EKError("Failed to set data for value \"" + name + "\"");
}

bool TWin32Registry::DeleteKey(const std::string& key) {
  // The open key is closed whether or not the deletion works, so OpenKey must come before the next
  // WriteString.
  CloseKey();
  const std::wstring wide = dhe::WideText(key);
  bool deleted = ::RegDeleteTreeW(RootHandle(RootKey()), wide.c_str()) == ERROR_SUCCESS;
  if (RootKey() == TRootKey::ClassesRoot)
    deleted = (::RegDeleteTreeW(HKEY_CURRENT_USER, (kUserClasses + wide).c_str()) == ERROR_SUCCESS) || deleted;
  // RegDeleteTreeW leaves the key itself when it has no subkeys on some systems.
  ::RegDeleteKeyW(RootHandle(RootKey()), wide.c_str());
  return deleted;
}

void TWin32Registry::CloseKey() {
  if (current_) ::RegCloseKey(static_cast<HKEY>(current_));
  current_ = nullptr;
}

std::optional<std::string> TWin32Registry::ReadString(const std::string& key, const std::string& name) const {
  const std::wstring wideKey = dhe::WideText(key), wideName = dhe::WideText(name);
  DWORD bytes = 0;
  const LPCWSTR value = name.empty() ? nullptr : wideName.c_str();
  // The first call asks for the size alone, the second fetches the text. A value of another type
  // than REG_SZ, or one that outgrew the buffer between the calls, gives none.
  if (::RegGetValueW(RootHandle(RootKey()), wideKey.c_str(), value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (::RegGetValueW(RootHandle(RootKey()), wideKey.c_str(), value, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // The size counts the closing null, so "abc" arrives as four characters and is cut back to
  // three.
  text.resize(bytes / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return dhe::Utf8Text(text);
}

void TWin32ShellNotifier::AssociationsChanged() {
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  ++notices_;
}

}  // namespace app
