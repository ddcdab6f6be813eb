/*
 * Adds and removes the file manager's entry through whatever TRegistry it is given, then notifies
 * the shell. Both functions leave the classes root selected in that registry.
 */
#include "app/core/shellentry.h"

#include "app/core/desktopentry.h"
#include "app/core/registry.h"

namespace app {

namespace {

// Closes the registry however the steps end.
class RegistryCloser {
 public:
  explicit RegistryCloser(TRegistry& registry) : registry_(registry) {}
  RegistryCloser(const RegistryCloser&) = delete;
  RegistryCloser& operator=(const RegistryCloser&) = delete;
  ~RegistryCloser() { registry_.CloseKey(); }

 private:
  TRegistry& registry_;
};


}  // namespace

std::string ShellCommandLine(const std::string& executable) {
  return QuoteCommandArgument(executable) + " \"%1\"";
}

void AddShellEntry(TRegistry& registry, TShellNotifier& notifier, const std::string& executable) {
  {
    registry.SetRootKey(TRootKey::ClassesRoot);
    // The inner block ends the closer before the notification, so the shell is told once the key
    // is closed. An error from WriteString closes the registry too, but skips the notification.
    RegistryCloser closer(registry);
    if (registry.OpenKey(kShellEntryKey, true)) registry.WriteString("", kShellEntryCaption);
    if (registry.OpenKey(kShellCommandKey, true)) registry.WriteString("", ShellCommandLine(executable));
  }
  notifier.AssociationsChanged();
}

void RemoveShellEntry(TRegistry& registry, TShellNotifier& notifier) {
  {
    registry.SetRootKey(TRootKey::ClassesRoot);
    RegistryCloser closer(registry);
    // The command key lies below the entry's key, so it goes first.
    registry.DeleteKey(kShellCommandKey);
    registry.DeleteKey(kShellEntryKey);
  }
  notifier.AssociationsChanged();
}

}  // namespace app
