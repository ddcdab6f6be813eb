// What a file write is on every system: written once, in order, never read.
#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"

namespace dhe {

namespace {

std::function<void(const std::string&)>& WrittenHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

}  // namespace

void SetFileWrittenHandler(std::function<void(const std::string& target)> handler) { WrittenHandler() = std::move(handler); }

void TellFileWritten(const std::string& target) {
  if (WrittenHandler()) WrittenHandler()(target);
}

void TKFileWrite::Seek(std::int64_t position) {
  if (position != written_) throw FileError("write", shownName_, "it is written in order");
}

void TKFileWrite::ReadBuffer(void*, std::int64_t) { throw FileError("read", shownName_, "it is being written"); }

}  // namespace dhe
