#include "app/core/savewithbackup.h"

#include "editor/khexeditor.h"
#include "platform/kerrors.h"
#include "platform/kstream.h"

namespace app {

std::string BackupFileName(const std::string& fileName) { return fileName + ".bak"; }

void SaveWithBackup(const dhe::TKCustomHexEditor& editor, const std::string& fileName) {
  try {
    dhe::CopyFileContents(fileName, BackupFileName(fileName));
  } catch (const dhe::EKFileError&) {
    // A backup that cannot be made does not stop the save.
  }
  editor.SaveToFile(fileName);
}

}  // namespace app
