#include "app/core/desktoppublisher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/core/desktopentry.h"
#include "app/core/registry.h"
#include "app/core/wholefile.h"

extern char** environ;

namespace app {

namespace {

constexpr const char* kDesktopEntryName = "dorvane-hex-editor-open-with.desktop";

}  // namespace

TDesktopEntryPublisher::TDesktopEntryPublisher(const TFileRegistry& registry, std::string applicationsFolder)
    : registry_(registry), applicationsFolder_(std::move(applicationsFolder)) {}

std::string TDesktopEntryPublisher::EntryFileName() const { return applicationsFolder_ + "/" + kDesktopEntryName; }

void TDesktopEntryPublisher::AssociationsChanged() {
  // Like the shell, this reports nothing: an entry that cannot be written is simply not offered.
  const auto command = registry_.ReadString(kShellCommandKey, "");
  const std::vector<std::string> arguments = command ? SplitCommandLine(*command) : std::vector<std::string>();
  if (arguments.empty()) {
    ::unlink(EntryFileName().c_str());
  } else {
    // The key's default value is its caption; without one the shell shows the key's name.
    const std::string caption = registry_.ReadString(kShellEntryKey, "").value_or("DorvaneHexEditor");
    std::error_code error;
    std::filesystem::create_directories(applicationsFolder_, error);
    ReplaceWholeFile(EntryFileName(), DesktopEntryText(caption, arguments));
  }
  const std::string tool = FindProgramOnPath("update-desktop-database");
  if (!tool.empty()) RunProgram(tool, {"update-desktop-database", "-q", applicationsFolder_});
}

std::string UserApplicationsFolder() { return UserDataFolder() + "/applications"; }

std::string FindProgramOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");  // NOLINT(concurrency-mt-unsafe): no thread changes the environment
  if (!path || program.empty() || program.find('/') != std::string::npos) return {};
  const std::string folders = path;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry would mean the working folder; that is not a place to take programs from.
    if (!folder.empty() && folder.front() == '/') {
      std::string candidate = folder;
      candidate += '/';
      candidate += program;
      struct stat st{};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (end == std::string::npos) return {};
    start = end + 1;
  }
}

bool RunProgram(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace app
