/*
 * Keeps a registry tree on disk as nested folders, with one file per value. KeyFolder turns a key
 * path into a folder under the root chosen by SetRootKey; opening, deleting, testing and reading
 * keys go through it. OpenKey stores the folder it found in current_, and WriteString writes
 * there, so a key must be open before a value is written. ReadString and DeleteKey take a full key
 * path instead and need no open key.
 */
#include "app/core/registry.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/inifile.h"
#include "app/core/wholefile.h"
#include "platform/system/kerrors.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kValuesFolder = ".values";
constexpr const char* kDefaultValueFile = "@";

const char* RootName(TRootKey root) {
  return root == TRootKey::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_CLASSES_ROOT";
}

// A name as a file name: '%', '/' and a leading '.' or '@' are written as %XX, so that no name
// becomes "." or "..", a path, the values folder or the default value's file.
std::string Escaped(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // '%' is escaped too, so that different names cannot share a file name: "/" becomes "%2F",
    // while a name that is literally "%2F" becomes "%252F".
    if (c == '%' || c == '/' || c == 0 || (i == 0 && (c == '.' || c == '@'))) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string ValueFileName(const std::string& name) { return name.empty() ? kDefaultValueFile : Escaped(name); }

// The names of a key path; none when a name is empty ("a\\b", or nothing at all).
std::optional<std::vector<std::string>> KeyNames(const std::string& key) {
  std::vector<std::string> names;
  std::size_t start = !key.empty() && key.front() == '\\' ? 1 : 0;
  std::size_t end = key.size();
  // One leading and one trailing backslash are tolerated: "\a\b\" gives start 1 and end 4, and so
  // the names "a" and "b".
  if (end > start && key.back() == '\\') --end;
  if (start >= end) return std::nullopt;
  // Running up to start == end catches an empty last name: for "a\\" end is 2, and the second
  // round finds next == start and refuses the key.
  while (start <= end) {
    std::size_t next = key.find('\\', start);
    if (next == std::string::npos || next > end) next = end;
    if (next == start) return std::nullopt;
    names.push_back(key.substr(start, next - start));
    start = next + 1;
  }
  return names;
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// Makes one folder; true when it is there afterwards, made now or before.
bool MakeFolder(const std::string& path) {
  std::error_code error;
  fs::create_directory(path, error);
  return IsFolder(path);
}


}  // namespace

TFileRegistry::TFileRegistry(std::string folder) : folder_(std::move(folder)) {}

std::optional<std::string> TFileRegistry::KeyFolder(const std::string& key, bool canCreate) const {
  const auto names = KeyNames(key);
  if (!names) return std::nullopt;
  std::string path = folder_ + "/" + RootName(RootKey());
  if (canCreate) {
    std::error_code error;
    fs::create_directories(path, error);
  }
  if (!IsFolder(path)) return std::nullopt;
  for (const std::string& name : *names) {
    const std::string escaped = Escaped(name);
    std::string found;
    std::error_code error;
    // The folder is searched by name rather than opened directly, because the file system may tell
    // letter cases apart while keys do not. The spelling found on disk goes into the path, so one
    // key gives the same path however the caller wrote it.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
      const std::string entry = it->path().filename().string();
      if (SameTextIgnoringCase(entry, escaped)) {
        found = entry;
        break;
      }
    }
    path += '/';
    if (found.empty()) {
      if (!canCreate || !MakeFolder(path + escaped)) return std::nullopt;
      found = escaped;
    }
    path += found;
    if (!IsFolder(path)) return std::nullopt;
  }
  return path;
}

bool TFileRegistry::OpenKey(const std::string& key, bool canCreate) {
  // A failed open also empties current_, so that a later WriteString raises instead of writing
  // into the key opened before.
  current_ = KeyFolder(key, canCreate);
  return current_.has_value();
}

void TFileRegistry::WriteString(const std::string& name, const std::string& value) {
  bool written = false;
  if (current_) {
    const std::string values = *current_ + "/" + kValuesFolder;
    // The values folder is made with the first value written, so a key without values has none.
    written = MakeFolder(values) && ReplaceWholeFile(values + "/" + ValueFileName(name), value);
  }
  if (!written) throw dhe::EKError("Failed to set data for value \"" + name + "\"");
}

bool TFileRegistry::DeleteKey(const std::string& key) {
  const auto path = KeyFolder(key, false);
  if (!path) return false;
  std::error_code error;
  fs::remove_all(*path, error);
  // Forgets the current key when it was the deleted one or lay below it. The '/' test keeps a
  // sibling: deleting ".../a" drops ".../a" and ".../a/b" but not ".../ab".
  if (current_ && current_->compare(0, path->size(), *path) == 0 &&
      (current_->size() == path->size() || (*current_)[path->size()] == '/'))
    current_.reset();
  return !error;
}

bool TFileRegistry::KeyExists(const std::string& key) const { return KeyFolder(key, false).has_value(); }

std::optional<std::string> TFileRegistry::ReadString(const std::string& key, const std::string& name) const {
  const auto path = KeyFolder(key, false);
  if (!path) return std::nullopt;
  std::ifstream in(*path + "/" + kValuesFolder + "/" + ValueFileName(name), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string UserRegistryFolder() { return UserConfigFolder() + "/dorvane-hex-editor/registry"; }

}  // namespace app
