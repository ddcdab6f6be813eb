#include "cli/arguments.h"

#include <algorithm>

#include "platform/system/kerrors.h"

namespace cli {

bool TArguments::Has(std::string_view option) const {
  return std::find(Options.begin(), Options.end(), option) != Options.end();
}

TArguments SplitArguments(const std::vector<std::string>& args, std::initializer_list<std::string_view> known,
                          std::string_view command) {
  TArguments split;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      split.Operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (std::find(known.begin(), known.end(), arg) != known.end()) {
      split.Options.push_back(arg);
    } else {
      throw dhe::EKError(std::string(command) + ": unknown option \"" + arg + "\" (see \"dorvane-hex " +
                         std::string(command) + " --help\")");
    }
  }
  return split;
}

}  // namespace cli
