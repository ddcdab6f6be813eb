// dorvane-hex: the editor's companion on the command line. Everything but the start lives in
// dhe_cli, which the tests run in-process.
#include <iostream>

#include "cli/commandline.h"
#include "cli/programstart.h"

int main(int argc, char** argv) {
  cli::WriteStandardStreamsAsGiven();
  return cli::RunCommandLine(cli::ProgramArguments(argc, argv), std::cout, std::cerr);
}
