// The shell of a freedesktop desktop, and the few POSIX services it needs.
#pragma once

#include <string>
#include <vector>

#include "app/core/shellentry.h"

namespace app {

class TFileRegistry;

// The shell of a freedesktop desktop: the entry of the file-backed registry becomes a desktop
// entry in the user's applications folder, offered to open every file; without the entry the
// desktop entry is removed. Then update-desktop-database refreshes the folder's cache when that
// tool is on the PATH; it is started directly with its arguments, never through a shell.
class TDesktopEntryPublisher : public TShellNotifier {
 public:
  TDesktopEntryPublisher(const TFileRegistry& registry, std::string applicationsFolder);

  void AssociationsChanged() override;

  // The desktop entry's file.
  std::string EntryFileName() const;

 private:
  const TFileRegistry& registry_;
  std::string applicationsFolder_;
};

// The user's applications folder: $XDG_DATA_HOME (else ~/.local/share) followed by "applications".
std::string UserApplicationsFolder();

// The full name of a program found in the folders of $PATH, or "" when there is none.
std::string FindProgramOnPath(const std::string& program);

// Runs a program with its arguments, without a shell, and waits for it. False when it could not
// be started or did not succeed.
bool RunProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace app
