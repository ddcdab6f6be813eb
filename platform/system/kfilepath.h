// A file system path from one of the program's UTF-8 file names. Built from the narrow string,
// a path would read it in the ANSI code page on Windows.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace dhe {

inline std::filesystem::path Utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// The program's UTF-8 file name of a path: the way back.
inline std::string PathUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The file name made absolute and without "." and ".." steps, as lists of files keep it; the
// name as given when the system cannot tell.
inline std::string AbsoluteFileName(const std::string& name) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(Utf8Path(name), error);
  return error ? name : PathUtf8(full.lexically_normal());
}

}  // namespace dhe
