// The registry: a tree of keys below a root key, each holding named string values. The
// file-backed tree keeps it in a folder of the user's configuration.
#pragma once

#include "platform/system/kuserfolders.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

enum class TRootKey { ClassesRoot, CurrentUser };

class TRegistry {
 public:
  virtual ~TRegistry() = default;

  void SetRootKey(TRootKey root) { root_ = root; }
  TRootKey RootKey() const { return root_; }

  // Opens a key below the root key, its names separated by '\', and makes it the current key;
  // with canCreate, missing keys on the way are created. False when the key cannot be opened or
  // created; the current key is then none.
  virtual bool OpenKey(const std::string& key, bool canCreate) = 0;
  // Writes a string value of the current key; the empty name is the key's default value.
  // Raises EKError "Failed to set data for value \"<name>\"" when that fails.
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
  // Deletes a key below the root key with everything below it. False when it does not exist
  // or cannot be deleted.
  virtual bool DeleteKey(const std::string& key) = 0;
  // Closes the current key.
  virtual void CloseKey() = 0;

 private:
  TRootKey root_ = TRootKey::ClassesRoot;
};

// A key tree in a folder: one sub-folder per key, named after it; the values of a key are files
// in its ".values" folder ("@" holds the default value). Key names are matched without regard to
// letter case, as the registry does.
class TFileRegistry : public TRegistry {
 public:
  explicit TFileRegistry(std::string folder);

  bool OpenKey(const std::string& key, bool canCreate) override;
  void WriteString(const std::string& name, const std::string& value) override;
  bool DeleteKey(const std::string& key) override;
  void CloseKey() override { current_.reset(); }

  bool KeyExists(const std::string& key) const;
  // A string value of a key, or none when the key or the value does not exist.
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;

  const std::string& Folder() const { return folder_; }

 private:
  // The folder of a key, found (and with canCreate made) part by part; none when it fails.
  std::optional<std::string> KeyFolder(const std::string& key, bool canCreate) const;

  std::string folder_;
  std::optional<std::string> current_;
};

// The user's folder for the program's registry tree: $XDG_CONFIG_HOME (else ~/.config)
// followed by "dorvane-hex-editor/registry".
std::string UserRegistryFolder();

using dhe::UserConfigFolder;
using dhe::UserDataFolder;

}  // namespace app
