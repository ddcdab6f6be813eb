// A handle open for writing, as another program would hold a file (Windows only).
#pragma once

#include <windows.h>

#include <string>

#include "platform/system/kwin32text.h"

namespace dhe::test {

class OtherWriter {
 public:
  explicit OtherWriter(const std::string& name)
      : handle_(::CreateFileW(WideText(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;
  ~OtherWriter() {
    if (Ok()) ::CloseHandle(handle_);
  }
  bool Ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Handle() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace dhe::test
