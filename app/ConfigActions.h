// What the Config dialog's buttons do to the shell of the platform: the report's first line
// and the place the entry lives (a file or a registry key), shown below it.
#pragma once

#include <string>

namespace app {

struct TConfigOutcome {
  std::string Report;
  std::string Where;
};

// Adds the entry that opens any file in this program, or removes it.
TConfigOutcome AddOpenWithEntry(const std::string& executable);
TConfigOutcome RemoveOpenWithEntry();

}  // namespace app
