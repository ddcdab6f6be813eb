// The system's own words for the file failures the tests stage, as the error box shows them.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "platform/system/kwin32text.h"
#endif

namespace apptest {

enum class TStagedFailure {
  MissingFile,    // opening a name that is not there
  MissingFolder,  // creating a file in a folder that is not there
  Folder,         // opening a folder as a file
};

inline std::string SystemReason(TStagedFailure failure) {
#ifdef _WIN32
  switch (failure) {
    case TStagedFailure::MissingFile: return dhe::SystemErrorText(ERROR_FILE_NOT_FOUND);
    case TStagedFailure::MissingFolder: return dhe::SystemErrorText(ERROR_PATH_NOT_FOUND);
    case TStagedFailure::Folder: return dhe::SystemErrorText(ERROR_DIRECTORY);
  }
#else
  switch (failure) {
    case TStagedFailure::MissingFile:
    case TStagedFailure::MissingFolder: return std::strerror(ENOENT);
    case TStagedFailure::Folder: return std::strerror(EISDIR);
  }
#endif
  return {};
}

}  // namespace apptest
