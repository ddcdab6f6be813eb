#include "cli/programstart.h"

namespace cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void WriteStandardStreamsAsGiven() {}

}  // namespace cli
