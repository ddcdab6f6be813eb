#include "cli/output.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/system/kerrors.h"

namespace cli {

void WriteNow(std::ostream& out, std::string_view text) {
  // The C library's reason for the failed write, when the stream went through it (standard
  // output does); a stream of another kind fails without one.
  errno = 0;
  out.write(text.data(), std::streamsize(text.size()));
  out.flush();
  if (out) return;
  const int error = errno;
  std::string message = "Unable to write the output";
  if (error != 0) message += ": " + std::generic_category().message(error);
  throw dhe::EKError(message);
}

}  // namespace cli
