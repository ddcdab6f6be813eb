// Prints the differing runs of a compare as it finds them, one line each:
//   replace|insert|delete OFFSET_A LENGTH_A OFFSET_B LENGTH_B
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "editor/document/compare/kdiffruns.h"

namespace cli {

// The line of one run, "\n" included.
std::string RunLine(const dhe::TKDiffRun& run);

class TRunPrinter {
 public:
  TRunPrinter(const dhe::TKDiffRunList& runs, std::ostream& out) : runs_(runs), out_(out) {}

  // Prints and flushes the runs found since the last call. The last run waits until the compare
  // is done (final): a run that the next one touches joins it, so it may still grow.
  void PrintNew(bool final);

 private:
  const dhe::TKDiffRunList& runs_;
  std::ostream& out_;
  std::size_t printed_ = 0;
};

}  // namespace cli
