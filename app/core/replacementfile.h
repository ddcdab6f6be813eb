// A new file written beside a target and moved over it only once it is complete and on disk,
// so that the target always holds either all of its old contents or all of its new ones.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kstream.h"

namespace app {

class TReplacementFile : public dhe::TKStream {
 public:
  // Starts the new file in the target's folder. Refuses a target the user may not write, and
  // raises EKFileError naming shownName when the folder takes no new file.
  TReplacementFile(const std::string& target, const std::string& shownName);
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;
  // Removes the new file unless it was moved into place.
  ~TReplacementFile() override;

  // Writing only: the file is built front to back.
  std::int64_t Size() const override { return written_; }
  std::int64_t Position() const override { return written_; }
  void Seek(std::int64_t position) override;
  void ReadBuffer(void* buffer, std::int64_t count) override;
  void WriteBuffer(const void* buffer, std::int64_t count) override;

  // Flushes the file to disk, gives it the target's permissions (and owner, where the program
  // may), and moves it over the target. With a backup name, the target's previous contents are
  // kept under it first: by a second link where the target has one link, by a copy otherwise;
  // a backup that cannot be made does not stop the save.
  // Without flushing, the move still replaces the target whole, but a crash soon after may
  // leave it empty: for files the program can write again, such as exports.
  void Commit(const std::string& backupName = {}, bool flush = true);

  // The file a symbolic link leads to, or the name itself.
  static std::string ResolvedTarget(const std::string& fileName);
  // Whether the target's folder lets the program create a file in it.
  static bool FolderTakesNewFiles(const std::string& target);

 private:
  std::string target_;
  std::string shownName_;
  std::string name_;  // the new file; empty once moved into place
  std::intptr_t fd_ = -1;  // a descriptor, or on Windows a handle (-1 is none on both)
  std::int64_t written_ = 0;
};

}  // namespace app
