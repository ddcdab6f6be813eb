// Where the example structure templates are: in "Templates" beside the program, as a program
// unpacked into one folder has them, or, for a program installed in a bin/ folder, in
// share/dorvane-hex-editor/Templates beside that bin/.
#pragma once

#include <string>

namespace app {

// The folder, with a separator at its end, in which the template dialog opens. The folder beside
// the program when neither exists, so that the dialog still opens somewhere the user can see.
std::string TemplatesFolder(const std::string& programFolder);

}  // namespace app
