// Writing to standard output, which may refuse (a full disk, a closed pipe): a refusal is an
// error of the command, never a silent loss of lines.
#pragma once

#include <ostream>
#include <string_view>

namespace cli {

// Writes text and flushes it, so that a reader of a pipe sees it now. Raises EKError when the
// stream cannot take it.
void WriteNow(std::ostream& out, std::string_view text);

}  // namespace cli
