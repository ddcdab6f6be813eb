// What a file write is on every system: written once, in order, never read.
#include "platform/kerrors.h"
#include "platform/kfilewrite.h"

namespace dhe {

void TKFileWrite::Seek(std::int64_t position) {
  if (position != written_) throw FileError("write", shownName_, "it is written in order");
}

void TKFileWrite::ReadBuffer(void*, std::int64_t) { throw FileError("read", shownName_, "it is being written"); }

}  // namespace dhe
