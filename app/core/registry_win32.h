// The Windows registry itself, and the shell's notice of changed file associations.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/core/registry.h"
#include "app/core/shellentry.h"

namespace app {

// Keys below HKEY_CLASSES_ROOT that the machine's classes refuse (a user without administrator
// rights) go below HKEY_CURRENT_USER\Software\Classes, which Windows merges into
// HKEY_CLASSES_ROOT for that user; deleting a key deletes it from both.
class TWin32Registry : public TRegistry {
 public:
  // Opens (or with create, creates) a key below a root; on failure the handle is null and result
  // holds the system's code. Tests give one that refuses, as the machine's classes refuse a user.
  using TKeyOpener = std::function<void*(void* root, const std::wstring& key, bool create, long& result)>;
  static void* OpenSystemKey(void* root, const std::wstring& key, bool create, long& result);

  explicit TWin32Registry(TKeyOpener opener = OpenSystemKey) : opener_(std::move(opener)) {}
  TWin32Registry(const TWin32Registry&) = delete;
  TWin32Registry& operator=(const TWin32Registry&) = delete;
  ~TWin32Registry() override { CloseKey(); }

  bool OpenKey(const std::string& key, bool canCreate) override;
  void WriteString(const std::string& name, const std::string& value) override;
  bool DeleteKey(const std::string& key) override;
  void CloseKey() override;

  // A string value as HKEY_CLASSES_ROOT (or the current user's root) shows it; none when the
  // key or the value does not exist.
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
  // Whether the last key opened under the classes root went to the current user's classes.
  bool UsedUserClasses() const { return usedUserClasses_; }

 private:
  TKeyOpener opener_;
  void* current_ = nullptr;  // HKEY
  bool usedUserClasses_ = false;
};

// Tells the shell that file associations changed (SHChangeNotify with SHCNE_ASSOCCHANGED).
class TWin32ShellNotifier : public TShellNotifier {
 public:
  void AssociationsChanged() override;
  int Notices() const { return notices_; }

 private:
  int notices_ = 0;
};

}  // namespace app
