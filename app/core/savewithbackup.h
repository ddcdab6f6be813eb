// Saving a document over its file while keeping the previous contents as a backup copy.
#pragma once

#include <string>

namespace dhe {
class TKCustomHexEditor;
}

namespace app {

// The name of the backup copy of a file: the whole name with ".bak" appended.
std::string BackupFileName(const std::string& fileName);

// Copies the file now on disk to its backup name, replacing an older backup; a copy that fails
// (no file, unreadable, backup not writable) is skipped without a word. Then writes the
// editor's bytes to the file, raising an error when that fails.
void SaveWithBackup(const dhe::TKCustomHexEditor& editor, const std::string& fileName);

}  // namespace app
