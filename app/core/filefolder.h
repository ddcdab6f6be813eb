// The folder a file is in, from its name alone, for the dialogs that should open beside it.
#pragma once

#include <string>

namespace app {

// Everything before the file name's last '/' or '\'; a drive's root keeps its separator
// ("C:\x.bin" gives "C:\", "/x.bin" gives "/"). A bare name is in the current folder, ".".
std::string FolderOfFile(const std::string& fileName);

}  // namespace app
