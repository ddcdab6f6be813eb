// What dorvane-hex asks of its system before it runs a command: the arguments as UTF-8 (on
// Windows from the UTF-16 command line, which the narrow argv would lose), and standard output
// and error that write the bytes they are given ("\n" stays "\n" on Windows too).
#pragma once

#include <string>
#include <vector>

namespace cli {

// The arguments after the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);
void WriteStandardStreamsAsGiven();

}  // namespace cli
