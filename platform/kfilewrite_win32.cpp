// The new file beside the target on Windows: written, flushed, then put in the target's place
// by ReplaceFileW, which keeps the target's attributes and permissions.
#include <windows.h>

#include <algorithm>
#include <random>

#include "app/core/replacementfile.h"
#include "platform/kerrors.h"
#include "platform/kfilemapping.h"
#include "platform/kwin32text.h"

namespace app {

namespace {

[[noreturn]] void FileFailure(const char* what, const std::string& fileName, DWORD error) {
  throw dhe::FileError(what, fileName, dhe::SystemErrorText(error));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".\\") : path.substr(0, slash + 1);
}

HANDLE Handle(std::intptr_t fd) { return reinterpret_cast<HANDLE>(fd); }

bool Exists(const std::wstring& name) { return ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

void KeepBackup(const std::wstring& target, const std::wstring& backup) {
  BY_HANDLE_FILE_INFORMATION info{};
  const HANDLE file = ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool oneLink = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info) && info.nNumberOfLinks == 1;
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  // A second name for the old contents where the file has one; a copy otherwise. A backup that
  // cannot be made does not stop the save.
  if (oneLink) {
    ::DeleteFileW(backup.c_str());
    if (::CreateHardLinkW(backup.c_str(), target.c_str(), nullptr)) return;
  }
  ::CopyFileW(target.c_str(), backup.c_str(), FALSE);
}

}  // namespace

std::string TReplacementFile::ResolvedTarget(const std::string& fileName) { return fileName; }

bool TReplacementFile::FolderTakesNewFiles(const std::string& target) {
  std::random_device seed;
  const std::wstring probe = dhe::WideText(FolderOf(target) + ".dorvane-probe-" + std::to_string(seed() % 1000000000));
  const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

TReplacementFile::TReplacementFile(const std::string& target, const std::string& shownName)
    : target_(target), shownName_(shownName) {
  // Replacing a file that could not be opened for writing would go around its protection.
  const DWORD attributes = ::GetFileAttributesW(dhe::WideText(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    FileFailure("create", shownName, ERROR_ACCESS_DENIED);
  // A folder is never replaced by a file (some systems' MoveFileExW would take it, contents and all).
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw dhe::FileError("create", shownName, "it is a folder");
  std::random_device seed;
  for (int attempt = 0; attempt < 100 && fd_ == -1; ++attempt) {
    const std::string name = FolderOf(target) + ".dorvane-" + std::to_string(seed() % 1000000000);
    const HANDLE file = ::CreateFileW(dhe::WideText(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      fd_ = reinterpret_cast<std::intptr_t>(file);
      name_ = name;
    } else if (::GetLastError() != ERROR_FILE_EXISTS) {
      FileFailure("create", shownName, ::GetLastError());
    }
  }
  if (fd_ == -1) FileFailure("create", shownName, ERROR_FILE_EXISTS);
}

TReplacementFile::~TReplacementFile() {
  if (fd_ != -1) ::CloseHandle(Handle(fd_));
  if (!name_.empty()) ::DeleteFileW(dhe::WideText(name_).c_str());
}

void TReplacementFile::WriteBuffer(const void* buffer, std::int64_t count) {
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    DWORD n = 0;
    if (!::WriteFile(Handle(fd_), in, DWORD(std::min<std::int64_t>(count, std::int64_t(1) << 30)), &n, nullptr))
      FileFailure("write", shownName_, ::GetLastError());
    in += n;
    count -= n;
    written_ += n;
  }
}

void TReplacementFile::Commit(const std::string& backupName, bool flush) {
  if (flush && !::FlushFileBuffers(Handle(fd_))) FileFailure("write", shownName_, ::GetLastError());
  const HANDLE file = Handle(fd_);
  fd_ = -1;
  if (!::CloseHandle(file)) FileFailure("write", shownName_, ::GetLastError());
  // A file this program holds open in place cannot be replaced: it is let go first.
  dhe::DetachMappingsOf(target_);
  const std::wstring target = dhe::WideText(target_), fresh = dhe::WideText(name_);
  const bool exists = Exists(target);
  if (exists && !backupName.empty()) KeepBackup(target, dhe::WideText(backupName));
  const DWORD through = flush ? MOVEFILE_WRITE_THROUGH : 0;
  if (!(exists && ::ReplaceFileW(target.c_str(), fresh.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) &&
      !::MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | through))
    FileFailure("create", shownName_, ::GetLastError());
  name_.clear();
}

}  // namespace app
