/*
 * Saves a document through TKFileWrite, with or without a backup beside the file. Both entry
 * points build the options, open the file write and hand it to Write, which streams the document
 * and commits last.
 */
#include "app/core/savewithbackup.h"

#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"
#include "platform/system/kuserfolders.h"

namespace app {

namespace {

dhe::TKWriteOptions SaveOptions(const dhe::TKHexDocument& document, std::string backupSuffix) {
  dhe::TKWriteOptions options;
  options.BackupSuffix = std::move(backupSuffix);
  options.MayWriteInPlace = true;
  options.FinalSize = document.Size();
  return options;
}

void Write(const dhe::TKHexDocument& document, dhe::TKFileWrite& file, const TSaveHooks& hooks) {
  // The hook has to run before the first byte goes out, since the old contents are overwritten
  // from then on.
  if (file.InPlace() && hooks.WritingInPlace) hooks.WritingInPlace();
  document.SaveToStream(file);
  file.Commit();
}

}  // namespace

constexpr char kBackupSuffix[] = ".bak";

std::string BackupFileName(const std::string& fileName) { return fileName + kBackupSuffix; }

void SaveWithBackup(const dhe::TKHexDocument& document, const std::string& fileName, const TSaveHooks& hooks) {
  dhe::TKFileWrite file(fileName, SaveOptions(document, kBackupSuffix));
  // Asked before Write, so a refusal raises EKCancelled with no document bytes streamed and no
  // Commit. Without a ConfirmNoBackup hook the save goes ahead unasked.
  if (!file.BackupPossible() && hooks.ConfirmNoBackup &&
      !hooks.ConfirmNoBackup("No backup of \"" + fileName + "\"",
               "The folder of this file takes no new file, so no backup can be kept beside it, and the file will be "
               "overwritten where it lies. Until the new bytes are on disk, a copy of its previous contents waits in \"" +
                   dhe::UserCacheFolder() + "/dorvane-hex-editor\". Save anyway?"))
    throw dhe::EKCancelled();
  Write(document, file, hooks);
}

void SaveCopy(const dhe::TKHexDocument& document, const std::string& fileName, const TSaveHooks& hooks) {
  dhe::TKFileWrite file(fileName, SaveOptions(document, {}));
  Write(document, file, hooks);
}

}  // namespace app
