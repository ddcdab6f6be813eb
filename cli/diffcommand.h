// dorvane-hex diff [--bytewise] FILE_A FILE_B: the runs of bytes that take the first file to the
// second, one line each as the compare finds them; equal stretches are left out.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

extern const std::string_view kDiffUsage;

struct TDiffSettings {
  // Byte against byte at the same offsets, never realigning.
  bool Bytewise = false;
  // How much the compare reads (both files together) between two looks for runs to print.
  std::int64_t StepBytes = std::int64_t(8) << 20;
};

// Compares the files and prints the runs as they are found; kExitSuccess when the files are
// equal, kExitDifferent when they differ. Raises EKError when a file cannot be read or the
// output cannot be written; nothing is printed before both files are open.
int DiffFiles(const std::string& fileA, const std::string& fileB, const TDiffSettings& settings, std::ostream& out);

// The command: its options and its two files, or its usage for --help.
int RunDiffCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace cli
