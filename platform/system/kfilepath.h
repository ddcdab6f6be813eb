// A file system path from one of the program's UTF-8 file names. Built from the narrow string,
// a path would read it in the ANSI code page on Windows.
#pragma once

#include <filesystem>
#include <string>

namespace dhe {

inline std::filesystem::path Utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace dhe
