#include "cli/diffcommand.h"

#include "cli/arguments.h"
#include "cli/exitstatus.h"
#include "cli/output.h"
#include "cli/runprinter.h"
#include "editor/document/compare/kcompare.h"
#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"

namespace cli {

const std::string_view kDiffUsage =
    "Usage: dorvane-hex diff [--bytewise] FILE_A FILE_B\n"
    "Compares two files and prints one line for each run of bytes that differs:\n"
    "  replace|insert|delete OFFSET_A LENGTH_A OFFSET_B LENGTH_B\n"
    "in decimal, offsets counting from 0. The bytes between the runs are equal. Insertions and\n"
    "deletions are found, so the bytes after one still compare as equal.\n"
    "\n"
    "Options:\n"
    "  --bytewise  compare byte against byte at the same offsets, never realigning\n"
    "  --help      show this help and exit\n"
    "\n"
    "Exit status: 0 when the files are equal, 1 when they differ, 2 on trouble.\n";

int DiffFiles(const std::string& fileA, const std::string& fileB, const TDiffSettings& settings, std::ostream& out) {
  dhe::TKHexDocument a, b;
  a.LoadFromFile(fileA);
  b.LoadFromFile(fileB);
  dhe::TKCompareOptions options;
  options.Bytewise = settings.Bytewise;
  dhe::TKCompare compare(a.Bytes(), b.Bytes(), options);
  TRunPrinter printer(compare.Runs(), out);
  for (bool more = true; more;) {
    more = compare.Step(settings.StepBytes);
    printer.PrintNew(!more);
  }
  return compare.Runs().Empty() ? kExitSuccess : kExitDifferent;
}

int RunDiffCommand(const std::vector<std::string>& args, std::ostream& out) {
  const TArguments split = SplitArguments(args, {"--bytewise", "--help"}, "diff");
  if (split.Has("--help")) {
    WriteNow(out, kDiffUsage);
    return kExitSuccess;
  }
  if (split.Operands.size() != 2)
    throw dhe::EKError("diff takes two files, FILE_A and FILE_B, but " + std::to_string(split.Operands.size()) +
                       (split.Operands.size() == 1 ? " was" : " were") + " given (see \"dorvane-hex diff --help\")");
  for (const std::string& name : split.Operands)
    if (name == "-")
      throw dhe::EKError("diff reads files, not standard input: name a file (\"./-\" for one named \"-\")");
  TDiffSettings settings;
  settings.Bytewise = split.Has("--bytewise");
  return DiffFiles(split.Operands[0], split.Operands[1], settings, out);
}

}  // namespace cli
