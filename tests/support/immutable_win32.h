// The immutable flag of a Linux file system, set from a Windows test running under Wine (Windows
// only). Wine run by root lets the program write anywhere, so a folder that takes no new file
// or a file that refuses writes cannot be staged with attributes or access lists; the host's
// chattr does it. A folder with the flag takes no new file while the files in it may still be
// written; a file with it refuses every further write, even through a handle already open.
// Where the test does not run under Wine, or the host cannot set the flag, Ok() is false and
// the test is skipped.
#pragma once

#include <windows.h>

#include <string>

#include "platform/system/kwin32text.h"

namespace dhe::test {

class ImmutableFlag {
 public:
  // Sets the flag on the file or folder of that name.
  explicit ImmutableFlag(const std::string& name) : name_(name) { ok_ = Chattr("+i"); }
  ImmutableFlag(const ImmutableFlag&) = delete;
  ImmutableFlag& operator=(const ImmutableFlag&) = delete;
  ~ImmutableFlag() { Clear(); }

  bool Ok() const { return ok_; }
  // Takes the flag away again.
  void Clear() {
    if (ok_) Chattr("-i");
    ok_ = false;
  }

  static constexpr const char* kWhyNot =
      "setting the immutable flag needs Wine run by root on a file system that has the flag (ext4, say)";

 private:
  using UnixName = char*(CDECL*)(const wchar_t*);
  using DosName = wchar_t*(CDECL*)(const char*);

  // Wine's own calls between its names and the host's.
  template <class Call>
  static Call Wine(const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), name)));
  }

  static std::string HostName(const std::string& name) {
    const auto unixName = Wine<UnixName>("wine_get_unix_file_name");
    char* host = unixName ? unixName(WideText(name).c_str()) : nullptr;
    std::string result = host ? host : "";
    if (host) ::HeapFree(::GetProcessHeap(), 0, host);
    return result;
  }

  static std::wstring WindowsName(const char* hostName) {
    const auto dosName = Wine<DosName>("wine_get_dos_file_name");
    wchar_t* name = dosName ? dosName(hostName) : nullptr;
    std::wstring result = name ? name : L"";
    if (name) ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
  }

  // Runs the host's chattr through its shell. Wine starts a host program without a handle to
  // wait on, so the shell leaves chattr's exit status in a file, and the test waits for it.
  bool Chattr(const char* flag) const {
    wchar_t folder[MAX_PATH];
    if (!::GetTempPathW(MAX_PATH, folder)) return false;
    const std::string status = Utf8Text(folder) + "dhe-chattr-" + std::to_string(::GetCurrentProcessId()) + ".status";
    const std::wstring shell = WindowsName("/bin/sh");
    const std::string target = HostName(name_), statusOnHost = HostName(status);
    if (shell.empty() || target.empty() || statusOnHost.empty()) return false;
    ::DeleteFileW(WideText(status).c_str());
    std::wstring command = L"\"" + shell + L"\" -c \"chattr " + WideText(flag) +
                           L" \\\"$0\\\" 2>/dev/null; echo $? > \\\"$1.part\\\"; mv \\\"$1.part\\\" \\\"$1\\\"\" \"" +
                           WideText(target) + L"\" \"" + WideText(statusOnHost) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      return false;
    if (process.hThread) ::CloseHandle(process.hThread);
    if (process.hProcess) ::CloseHandle(process.hProcess);
    // The status file appears whole, by a rename, once chattr is done.
    std::string code;
    for (int wait = 0; wait < 3000 && code.empty(); ++wait) {
      const HANDLE file = ::CreateFileW(WideText(status).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        ::Sleep(10);
        continue;
      }
      char text[16] = {};
      DWORD n = 0;
      ::ReadFile(file, text, sizeof text - 1, &n, nullptr);
      ::CloseHandle(file);
      code.assign(text, n);
    }
    ::DeleteFileW(WideText(status).c_str());
    return code.rfind("0\n", 0) == 0;
  }

  std::string name_;
  bool ok_ = false;
};

}  // namespace dhe::test
