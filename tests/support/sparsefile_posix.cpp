/*
 * Grows the emptied file with ftruncate, which leaves a hole without being asked, then writes the
 * text by pwrite; an empty text writes nothing and passes.
 */
#include <fcntl.h>
#include <unistd.h>

#include "support/sparsefile.h"

namespace dhe::test {

bool WriteSparseFile(const std::string& name, std::int64_t size, std::int64_t at, const std::string& text) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, off_t(size)) == 0 &&
                  ::pwrite(fd, text.data(), text.size(), off_t(at)) == ssize_t(text.size());
  ::close(fd);
  return ok;
}

}  // namespace dhe::test
