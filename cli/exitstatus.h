// The exit statuses of every command, as cmp and diff have them: scripts test them.
#pragma once

namespace cli {

// The command did what was asked and found nothing different (for diff: the files are equal).
constexpr int kExitSuccess = 0;
// The command found a difference.
constexpr int kExitDifferent = 1;
// Trouble: a bad command line, a file that cannot be read, output that cannot be written.
constexpr int kExitTrouble = 2;
// parse: the format definition is not valid.
constexpr int kExitBadDefinition = 3;

}  // namespace cli
