// The commands of dorvane-hex, one row each: a new command is a new row of the table and a
// file of its own, and neither the dispatch nor main changes.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct TCommand {
  std::string_view Name;
  // What it does, in the few words the program's usage lists it with.
  std::string_view Summary;
  // Runs it on the arguments after its name, writing its results (and its own --help) to out;
  // returns the exit status. Trouble raises EKError with the reason the user reads.
  int (*Run)(const std::vector<std::string>& args, std::ostream& out);
};

std::span<const TCommand> Commands();
// The command of that name, or null.
const TCommand* FindCommand(std::string_view name);

}  // namespace cli
