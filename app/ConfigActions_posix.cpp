// A freedesktop desktop: the file-backed registry tree, published as a desktop entry.
#include <filesystem>
#include <system_error>

#include "app/ConfigActions.h"
#include "app/ConfigTexts.h"
#include "app/core/desktoppublisher.h"
#include "app/core/registry.h"

namespace app {

namespace {

bool Exists(const std::string& name) {
  std::error_code error;
  return std::filesystem::exists(name, error);
}

bool IsFile(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_regular_file(name, error);
}

}  // namespace

TConfigOutcome AddOpenWithEntry(const std::string& executable) {
  TFileRegistry registry(UserRegistryFolder());
  TDesktopEntryPublisher shell(registry, UserApplicationsFolder());
  AddShellEntry(registry, shell, executable);
  return {AddedReport(IsFile(shell.EntryFileName())), shell.EntryFileName()};
}

TConfigOutcome RemoveOpenWithEntry() {
  TFileRegistry registry(UserRegistryFolder());
  TDesktopEntryPublisher shell(registry, UserApplicationsFolder());
  const bool existed = Exists(shell.EntryFileName());
  RemoveShellEntry(registry, shell);
  return {RemovedReport(existed, !Exists(shell.EntryFileName())), existed ? shell.EntryFileName() : std::string()};
}

}  // namespace app
