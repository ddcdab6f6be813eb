// Every write the program makes to a path goes through here: saves, "Save as", backups,
// exports, print-outs to a file, settings and the desktop entry.
//
// The bytes go to a new file beside the target, which takes the target's owner, extended
// attributes, access lists and mode, is flushed to disk, and is then renamed into the target's
// place: the target holds all of its old bytes or all of the new ones, never a mix, and the
// program's own hold on the old file (a tab showing it) is never in the way. A backup of the
// previous contents, when asked for, is made under a temporary name and renamed onto its name
// only when complete; when none can be made, nothing is written.
//
// Where no new file can take the target's place (its folder takes no new file, or what the file
// carries besides its bytes could not be given to a new one) and the caller allows it, the
// target is overwritten where it lies: the program's own holds on it are let go first, the final
// size is reserved, and a complete copy of the previous contents waits in the user's cache
// folder until the new bytes are on disk. A write that fails puts the previous contents back,
// or names the copy that holds them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/system/kstream.h"

namespace dhe {

struct TKWriteOptions {
  // Appended to the target's name, the name the previous contents are kept under first ("" for
  // no backup). The target is the file a symbolic link leads to, so the backup lies beside it.
  std::string BackupSuffix;
  // On disk before the new file takes the target's place. Exports and print-outs, which the
  // program can write again, leave it to the system.
  bool Flush = true;
  // Where no new file can take the target's place, overwrite the target where it lies.
  bool MayWriteInPlace = false;
  // How many bytes will be written, where it is known: a write in place reserves them first.
  std::int64_t FinalSize = -1;
  // The program's own files (settings, marks): the name itself is replaced. A symbolic link, a
  // pipe, a device or a socket there goes, never written through; a folder still stops the write.
  bool ReplaceName = false;
};

class TKFileWrite final : public TKStream {
 public:
  // Prepares the write; nothing on disk changes yet. Raises EKFileError naming fileName when
  // the target cannot be written: a folder, a pipe or device, a file the user may not write, a
  // folder that takes no new file where writing in place is not allowed.
  explicit TKFileWrite(const std::string& fileName, TKWriteOptions options = {});
  TKFileWrite(const TKFileWrite&) = delete;
  TKFileWrite& operator=(const TKFileWrite&) = delete;
  // A write that was not committed leaves the target as it was.
  ~TKFileWrite() override;

  // Whether the target is overwritten where it lies.
  bool InPlace() const { return inPlace_; }
  // Whether a backup can be made beside the target: not in place in a folder that takes no file.
  bool BackupPossible() const { return !inPlace_ || folderTakesFiles_; }
  // The new file, for writers that only take a name (the printer); empty when in place.
  const std::string& NewFileName() const { return newName_; }
  // The file a symbolic link leads to, or the name itself.
  const std::string& Target() const { return target_; }

  std::int64_t Size() const override { return written_; }
  std::int64_t Position() const override { return written_; }
  void Seek(std::int64_t position) override;
  void ReadBuffer(void* buffer, std::int64_t count) override;
  void WriteBuffer(const void* buffer, std::int64_t count) override;
  // Where the file system shares copied extents (or copies on its server), the system copies
  // the bytes without reading them; elsewhere false, and they are written from their mapping.
  bool CopyFromFile(std::intptr_t source, std::int64_t offset, std::int64_t count) override;
  // Once the target is being overwritten, the write must finish.
  bool Cancellable() const override { return !overwriting_; }

  // Finishes the write: the new file takes the target's place (after the backup), or the target
  // written in place is cut to the bytes written and flushed. Bytes a writer wrote by name into
  // NewFileName count too.
  void Commit();

 private:
  void PrepareNewFile(bool exists);
  bool CarryOver(bool exists);
  void StartInPlace();
  // The previous contents under the backup name: a second name for them, or a copy. False when
  // the target is gone, and no backup is made.
  bool KeepBackup(bool copy);
  std::string KeepInCache() const;
  [[noreturn]] void FailWriting(int error);
  // A write in place found something else at the target's name than the file it was prepared for.
  [[noreturn]] void RefuseReplaced(const char* reason);
  void RefuseAfterFailure() const;
  void PutBack() noexcept;

  TKWriteOptions options_;
  std::string shownName_;
  std::string target_;
  std::string newName_;  // the new file; empty once moved into place
  std::string keptName_;  // in place: the copy of the previous contents
  std::intptr_t fd_ = -1;  // a descriptor, or on Windows a handle (-1 is none on both)
  std::int64_t written_ = 0;
  std::int64_t previousSize_ = 0;
  // The target when the write was prepared (device and inode, on Windows volume and index),
  // which a write in place finds again before it writes; unknown when it did not exist.
  std::uint64_t targetDevice_ = 0;
  std::uint64_t targetIndex_ = 0;
  bool targetKnown_ = false;
  unsigned mode_ = 0;
  bool inPlace_ = false;
  bool folderTakesFiles_ = true;
  bool keptIsBackup_ = false;
  bool kernelCopies_ = false;  // the system copies kept bytes itself (see CopyFromFile)
  bool overwriting_ = false;
  bool failed_ = false;  // a write failed: the stream takes nothing more
  bool committed_ = false;
};

// Whether the user may write the file where it lies, as the system would check a write: a tab
// of a file that is not theirs to write opens read-only.
bool MayWriteFile(const std::string& fileName);

// Told the target's name after every committed write, so that whoever keeps a stamp of a file
// can take the new one: a write of the program's own is no other program's change.
void SetFileWrittenHandler(std::function<void(const std::string& target)> handler);
// Called by each system's Commit.
void TellFileWritten(const std::string& target);

}  // namespace dhe
