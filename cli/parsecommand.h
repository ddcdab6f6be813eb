// dorvane-hex parse: a file read with a format definition (.ksy), printed as JSON.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

extern const std::string_view kParseUsage;

int RunParseCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace cli
