// Replacing a small file as a whole.
#pragma once

#include <string>

namespace app {

// Writes the contents to a temporary file beside path and renames it over path, so a reader
// sees either the old or the new contents. False when any step fails; path is then unchanged.
bool ReplaceWholeFile(const std::string& path, const std::string& contents);

// The same for one of the program's own files (settings, marks): path itself is replaced, and
// a link, pipe or device there goes rather than being written through. Raises EKFileError.
void ReplaceOwnFile(const std::string& path, const std::string& contents);

}  // namespace app
