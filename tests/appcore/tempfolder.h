// A temporary folder removed with everything in it, file helpers and scoped environment changes.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/kfilepath.h"
#include "support/tempfolder.h"

namespace apptest {

class TempFolder {
 public:
  const std::string& Path() const { return folder_.Path(); }
  std::string Path(const std::string& name) const { return Path() + "/" + name; }

  // The names in the folder, sorted.
  std::vector<std::string> Names(const std::string& sub = "") const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sub.empty() ? Path() : Path(sub), error))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  dhe::test::TempDirectory folder_;
};

inline std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(dhe::Utf8Path(path), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(dhe::Utf8Path(path), std::ios::binary);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A named pipe at path, where the system has them.
inline std::error_code MakePipe(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return std::make_error_code(std::errc::not_supported);
#else
  return ::mkfifo(path.c_str(), 0600) == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
#endif
}

// Makes a folder the current one until the end of the scope, for names relative to it.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dhe::Utf8Path(folder));
  }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;
  ~ScopedCurrentFolder() {
    std::error_code error;
    std::filesystem::current_path(old_, error);
  }

 private:
  std::filesystem::path old_;
};

// Sets an environment variable (or removes it, for none) until the end of the scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    Set(value);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
    ::_putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
    if (value)
      ::setenv(name_.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
#endif
  }
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace apptest
