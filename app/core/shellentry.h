// The file manager's entry that opens any file in the program: written to and removed from the
// registry, then announced to the shell.
#pragma once

#include <string>

namespace app {

class TRegistry;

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

}  // namespace app
