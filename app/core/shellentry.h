// The file manager's entry that opens any file in the program: written to and removed from the
// registry, then announced to the shell.
#pragma once

#include <string>
#include <vector>

namespace app {

class TRegistry;
class TFileRegistry;

inline constexpr const char* kShellEntryKey = "*\\shell\\DorvaneHexEditor";
inline constexpr const char* kShellCommandKey = "*\\shell\\DorvaneHexEditor\\Command";
inline constexpr const char* kShellEntryCaption = "Dorvane Hex Editor";

// Told when the file associations have changed, so that the shell shows them at once.
class TShellNotifier {
 public:
  virtual ~TShellNotifier() = default;
  virtual void AssociationsChanged() = 0;
};

// The entry's command line: the program in quotes, a blank, then "%1" in quotes.
std::string ShellCommandLine(const std::string& executable);

// Writes the entry's caption and command below HKEY_CLASSES_ROOT, then notifies the shell. A key
// that cannot be opened or created is passed over; a value that cannot be written raises an
// error, and the notification is then left out. The registry is closed in any case.
void AddShellEntry(TRegistry& registry, TShellNotifier& notifier, const std::string& executable);

// Deletes the entry's command key, then the entry's key (what cannot be deleted is passed
// over), then notifies the shell.
void RemoveShellEntry(TRegistry& registry, TShellNotifier& notifier);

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
