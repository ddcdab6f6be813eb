// What each system's half of the file write gives the shared put-back (kfilewrite.cpp), which
// makes a target overwritten in place what it was before, and the texts both halves share.
// Only the file write's sources include it.
#pragma once

#include <cstdint>
#include <string>

namespace dhe {

// Writes the kept copy's bytes (none when keptName is empty) over the start of the open file fd,
// cuts the file to size and flushes it; 0, or the system's error.
int RestoreFromCopy(std::intptr_t fd, const std::string& keptName, std::int64_t size) noexcept;
// Removes a file of the program's own, such as a copy no longer needed.
void RemoveFile(const std::string& name) noexcept;
// What a failed replacement adds when the backup was made just before: the backup name now
// holds the file's present contents, and no older backup.
std::string BackupReplacedNote(const std::string& shownName, const std::string& backupName);

}  // namespace dhe
