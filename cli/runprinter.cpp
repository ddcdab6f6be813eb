#include "cli/runprinter.h"

#include "cli/output.h"

namespace cli {

std::string RunLine(const dhe::TKDiffRun& run) {
  std::string line = dhe::DiffKindName(run.Kind);
  for (const std::int64_t n : {run.OffsetA, run.LengthA, run.OffsetB, run.LengthB}) {
    line += ' ';
    line += std::to_string(n);
  }
  line += '\n';
  return line;
}

void TRunPrinter::PrintNew(bool final) {
  const std::size_t settled = final || runs_.Empty() ? runs_.Count() : runs_.Count() - 1;
  if (settled <= printed_) return;
  std::string lines;
  for (; printed_ < settled; ++printed_) lines += RunLine(runs_.At(printed_));
  WriteNow(out_, lines);
}

}  // namespace cli
