#include "app/core/savewithbackup.h"

#include "editor/view/khexeditor.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"
#include "platform/system/kuserfolders.h"

namespace app {

namespace {

dhe::TKWriteOptions SaveOptions(const dhe::TKCustomHexEditor& editor, std::string backupSuffix) {
  dhe::TKWriteOptions options;
  options.BackupSuffix = std::move(backupSuffix);
  options.MayWriteInPlace = true;
  options.FinalSize = editor.DataSize();
  return options;
}

void Write(const dhe::TKCustomHexEditor& editor, dhe::TKFileWrite& file, const TSaveHooks& hooks) {
  if (file.InPlace() && hooks.WritingInPlace) hooks.WritingInPlace();
  editor.SaveToStream(file);
  file.Commit();
}

}  // namespace

constexpr char kBackupSuffix[] = ".bak";

std::string BackupFileName(const std::string& fileName) { return fileName + kBackupSuffix; }

void SaveWithBackup(const dhe::TKCustomHexEditor& editor, const std::string& fileName, const TSaveHooks& hooks) {
  dhe::TKFileWrite file(fileName, SaveOptions(editor, kBackupSuffix));
  if (!file.BackupPossible() && hooks.ConfirmNoBackup &&
      !hooks.ConfirmNoBackup("No backup of \"" + fileName + "\"",
               "The folder of this file takes no new file, so no backup can be kept beside it, and the file will be "
               "overwritten where it lies. Until the new bytes are on disk, a copy of its previous contents waits in \"" +
                   dhe::UserCacheFolder() + "/dorvane-hex-editor\". Save anyway?"))
    throw dhe::EKCancelled();
  Write(editor, file, hooks);
}

void SaveCopy(const dhe::TKCustomHexEditor& editor, const std::string& fileName, const TSaveHooks& hooks) {
  dhe::TKFileWrite file(fileName, SaveOptions(editor, {}));
  Write(editor, file, hooks);
}

}  // namespace app
