// What a replacement file is the same on every system: written once, in order, never read.
#include "app/core/replacementfile.h"

#include "platform/kerrors.h"

namespace app {

void TReplacementFile::Seek(std::int64_t position) {
  if (position != written_) throw dhe::FileError("write", shownName_, "it is written in order");
}

void TReplacementFile::ReadBuffer(void*, std::int64_t) { throw dhe::FileError("read", shownName_, "it is being written"); }

}  // namespace app
