// The whole of dorvane-hex but its start: the command line in, the results out, an exit status
// back. Every error ends here, on err as "dorvane-hex: REASON", with status 2.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cli {

// args: the arguments after the program's name, in UTF-8.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cli
