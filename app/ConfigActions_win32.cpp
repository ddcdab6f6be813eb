// Windows: the registry itself, then the shell's notice.
#include "app/ConfigActions.h"
#include "app/ConfigTexts.h"
#include "app/core/registry_win32.h"
#include "app/core/shellentry.h"

namespace app {

namespace {

std::string KeyShown(const TWin32Registry& registry) {
  return std::string(registry.UsedUserClasses() ? "HKEY_CURRENT_USER\\Software\\Classes\\" : "HKEY_CLASSES_ROOT\\") +
         kShellEntryKey;
}

bool EntryThere(const TWin32Registry& registry) { return registry.ReadString(kShellCommandKey, "").has_value(); }

}  // namespace

TConfigOutcome AddOpenWithEntry(const std::string& executable) {
  TWin32Registry registry;
  TWin32ShellNotifier shell;
  AddShellEntry(registry, shell, executable);
  return {AddedReport(EntryThere(registry)), KeyShown(registry)};
}

TConfigOutcome RemoveOpenWithEntry() {
  TWin32Registry registry;
  TWin32ShellNotifier shell;
  const bool existed = EntryThere(registry);
  RemoveShellEntry(registry, shell);
  return {RemovedReport(existed, !EntryThere(registry)), existed ? std::string("HKEY_CLASSES_ROOT\\") + kShellEntryKey : ""};
}

}  // namespace app
