// Saving a document over its file while keeping the previous contents as a backup copy.
#pragma once

#include <string>

namespace dhe {
class TKCustomHexEditor;
}

namespace app {

// The name of the backup copy of a file: the whole name with ".bak" appended.
std::string BackupFileName(const std::string& fileName);

// Writes the editor's bytes to a new file beside the file, flushed to disk, which then takes
// the file's place; the previous contents become the backup copy. A save that fails leaves the
// file as it was. Where the folder takes no new file, the file is copied to its backup name and
// written in place. A backup that cannot be made does not stop the save.
void SaveWithBackup(const dhe::TKCustomHexEditor& editor, const std::string& fileName);

// Writes the editor's bytes to a file the same way, flushed to disk and moved into place whole,
// with no backup: "Save as". Where the folder takes no new file, the file is written in place.
void SaveCopy(const dhe::TKCustomHexEditor& editor, const std::string& fileName);

}  // namespace app
