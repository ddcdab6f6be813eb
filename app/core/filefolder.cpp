#include "app/core/filefolder.h"

namespace app {

std::string FolderOfFile(const std::string& fileName) {
  const std::size_t separator = fileName.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  // "C:" alone would name the drive's current folder, and "" no folder at all.
  if (separator == 0 || (separator == 2 && fileName[1] == ':')) return fileName.substr(0, separator + 1);
  return fileName.substr(0, separator);
}

}  // namespace app
