// Saving a document over its file while keeping the previous contents as a backup copy.
#pragma once

#include <functional>
#include <string>

namespace dhe {
class TKHexDocument;
}

namespace app {

// The name of the backup copy of a file: the whole name with ".bak" appended.
std::string BackupFileName(const std::string& fileName);

struct TSaveHooks {
  // Asked, with a title and a text, before a save that can keep no backup beside the file; false
  // stops the save with nothing written.
  std::function<bool(const std::string& title, const std::string& text)> ConfirmNoBackup;
  // Told before a save overwrites the file where it lies: from then on it cannot be stopped.
  std::function<void()> WritingInPlace;
};

// Writes the editor's bytes to a new file beside the file, flushed to disk, which then takes
// the file's place; the previous contents become the backup copy first. When no complete backup
// can be made, nothing is written and the error says why. Where no new file can take the file's
// place, it is overwritten where it lies (see TKFileWrite), once ConfirmNoBackup agreed where the
// folder takes no backup either. A save that fails leaves the file as it was.
void SaveWithBackup(const dhe::TKHexDocument& document, const std::string& fileName, const TSaveHooks& hooks = {});

// Writes the editor's bytes to a file the same way, with no backup: "Save as".
void SaveCopy(const dhe::TKHexDocument& document, const std::string& fileName, const TSaveHooks& hooks = {});

}  // namespace app
