// What a file write is on every system: written once, in order, never read; and what putting
// back a target overwritten in place decides, around each system's copy of the kept bytes.
#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"
#include "platform/system/kfilewriteputback.h"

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

std::string BackupReplacedNote(const std::string& shownName, const std::string& backupName) {
  return "\"" + shownName + "\" was left as it was, and its backup \"" + backupName +
         "\" now holds the same contents, in place of any older backup";
}

void TKFileWrite::RefuseReplaced(const char* reason) {
  failed_ = true;
  throw FileError("write", shownName_, std::string(reason) + "; nothing was written");
}

// A stream whose write failed part-way takes nothing more, on every system: no later write or
// commit may pass the partial file for a whole one.
void TKFileWrite::RefuseAfterFailure() const {
  if (failed_) throw FileError("write", shownName_, "an earlier write to it failed");
}

void TKFileWrite::Seek(std::int64_t position) {
  if (position != written_) throw FileError("write", shownName_, "it is written in order");
}

void TKFileWrite::ReadBuffer(void*, std::int64_t) { throw FileError("read", shownName_, "it is being written"); }

void TKFileWrite::PutBack() noexcept {
  // A file that had bytes and no copy of them has nothing to be put back with.
  if (keptName_.empty() && previousSize_ > 0) return;
  if (RestoreFromCopy(fd_, keptName_, previousSize_) != 0) return;  // the copy stays where it is
  // A copy in the cache has done its work; a backup beside the file stays.
  if (!keptName_.empty() && !keptIsBackup_) RemoveFile(keptName_);
  keptName_.clear();
}

}  // namespace dhe
