// A command's arguments split into its options and its operands, as GNU programs take them:
// options may stand anywhere, "--" ends them, and everything after it is an operand.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct TArguments {
  std::vector<std::string> Options;
  std::vector<std::string> Operands;
  bool Has(std::string_view option) const;
};

// Raises EKError naming the command and the first argument that looks like an option (a dash
// and more) but is none of known. A lone "-" is an operand.
TArguments SplitArguments(const std::vector<std::string>& args, std::initializer_list<std::string_view> known,
                          std::string_view command);

}  // namespace cli
