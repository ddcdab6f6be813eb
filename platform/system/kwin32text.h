// Between the program's UTF-8 names and texts and the UTF-16 of the Win32 calls, and the
// system's own words for an error.
#pragma once

#include <string>

namespace dhe {

std::wstring WideText(const std::string& utf8);
std::string Utf8Text(const std::wstring& wide);
// The system's message for a Win32 error code, without its line end.
std::string SystemErrorText(unsigned long error);

}  // namespace dhe
