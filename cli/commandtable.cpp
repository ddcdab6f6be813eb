#include "cli/commandtable.h"

#include <algorithm>
#include <array>

#include "cli/diffcommand.h"
#include "cli/parsecommand.h"

namespace cli {

namespace {

constexpr std::array kCommands = {
    TCommand{"diff", "compare two files, insertions and deletions included", RunDiffCommand},
    TCommand{"parse", "read a file with a Kaitai Struct format definition, as JSON", RunParseCommand},
};

}  // namespace

std::span<const TCommand> Commands() { return kCommands; }

const TCommand* FindCommand(std::string_view name) {
  const auto found =
      std::find_if(kCommands.begin(), kCommands.end(), [name](const TCommand& c) { return c.Name == name; });
  return found == kCommands.end() ? nullptr : &*found;
}

}  // namespace cli
