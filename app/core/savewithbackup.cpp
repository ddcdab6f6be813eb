#include "app/core/savewithbackup.h"

#include "app/core/replacementfile.h"
#include "editor/khexeditor.h"
#include "platform/kerrors.h"
#include "platform/kstream.h"

namespace app {

std::string BackupFileName(const std::string& fileName) { return fileName + ".bak"; }

void SaveWithBackup(const dhe::TKCustomHexEditor& editor, const std::string& fileName) {
  const std::string target = TReplacementFile::ResolvedTarget(fileName);
  if (TReplacementFile::FolderTakesNewFiles(target)) {
    // The new bytes go to a file of their own; only when all of them are on disk does it take
    // the file's place, and the previous contents its backup name.
    TReplacementFile file(target, fileName);
    editor.SaveToStream(file);
    file.Commit(BackupFileName(target));
    return;
  }
  // A folder that takes no new file leaves writing in place, after a copy as the backup.
  try {
    dhe::CopyFileContents(fileName, BackupFileName(fileName));
  } catch (const dhe::EKFileError&) {
    // A backup that cannot be made does not stop the save.
  }
  editor.SaveToFile(fileName);
}

void SaveCopy(const dhe::TKCustomHexEditor& editor, const std::string& fileName) {
  const std::string target = TReplacementFile::ResolvedTarget(fileName);
  if (!TReplacementFile::FolderTakesNewFiles(target)) {
    editor.SaveToFile(fileName);
    return;
  }
  TReplacementFile file(target, fileName);
  editor.SaveToStream(file);
  file.Commit();
}

}  // namespace app
