// File writes on Windows. The new file beside the target is put in its place by ReplaceFileW,
// which gives it the target's attributes and access list, so nothing needs carrying over by
// hand: a write goes in place only where the folder takes no new file. Names are UTF-8, turned
// into UTF-16 for every call. The put-back's decisions are in kfilewrite.cpp.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>
#include <random>

#include "platform/system/kerrors.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kfilewrite.h"
#include "platform/system/kfilewriteputback.h"
#include "platform/system/kuserfolders.h"
#include "platform/system/kwin32handle.h"
#include "platform/system/kwin32text.h"

namespace dhe {

namespace {

constexpr std::int64_t kMaxTransfer = std::int64_t(1) << 30;  // one system call at most
constexpr char kNotRegular[] = "it is not a regular file (a pipe, a device or a socket)";
constexpr char kHeldByATab[] = "the bytes a tab shows of it could be copied neither into memory nor to disk";
constexpr char kTakenMeanwhile[] = "another file, folder or link took its place since the write began";

std::string Reason(DWORD error) { return error == ERROR_HANDLE_EOF ? "the file ended early" : SystemErrorText(error); }

// A handle closed at the end of its scope.
class THandle {
 public:
  explicit THandle(HANDLE handle) : handle_(handle) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Close(); }
  bool Ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  // Closes it now, with the system's error, if any.
  DWORD Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle) ? 0 : ::GetLastError();
  }

 private:
  HANDLE handle_;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".\\") : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opened for its attributes only: no other program's sharing stands in the way.
HANDLE OpenForAttributes(const std::string& name) {
  return ::CreateFileW(WideText(name).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The file a symbolic link leads to, or the name itself.
std::string ResolvedTarget(const std::string& fileName) {
  const DWORD attributes = ::GetFileAttributesW(WideText(fileName).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return fileName;
  const THandle file(OpenForAttributes(fileName));
  if (!file.Ok()) return fileName;
  std::wstring path(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(file.Get(), path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
  if (n >= path.size()) {
    path.resize(n);
    n = ::GetFinalPathNameByHandleW(file.Get(), path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
  }
  if (n == 0 || n >= path.size()) return fileName;
  path.resize(n);
  // The system answers with its long form; the program's names are the everyday ones.
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) path = L"\\" + path.substr(7);
  else if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
  return Utf8Text(path);
}

// The volume and index that name a file whatever its path; false when they cannot be told.
bool FileIdentity(HANDLE file, std::uint64_t& volume, std::uint64_t& index) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  volume = info.dwVolumeSerialNumber;
  index = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

// prefix and a number nobody has taken yet.
std::string FreshName(const std::string& prefix) {
  static std::mt19937_64 random{std::random_device{}()};
  return prefix + std::to_string(random() % 1000000000000ULL);
}

// Makes a new name, by make(name) returning 0 or the system's error, trying other numbers while
// the name is taken; the error of the last try.
template <class Make>
DWORD MakeFresh(const std::string& prefix, std::string& name, Make&& make) {
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    name = FreshName(prefix);
    error = make(WideText(name));
    if (error == ERROR_ALREADY_EXISTS) error = ERROR_FILE_EXISTS;
  }
  return error;
}

// A new file for writing under a fresh name; INVALID_HANDLE_VALUE and error otherwise.
HANDLE CreateFresh(const std::string& prefix, DWORD share, std::string& name, DWORD& error) {
  HANDLE file = INVALID_HANDLE_VALUE;
  error = MakeFresh(prefix, name, [&file, share](const std::wstring& wide) -> DWORD {
    file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
  });
  return file;
}

DWORD FlushFile(const std::string& name) {
  THandle file(::CreateFileW(WideText(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Ok() || !::FlushFileBuffers(file.Get())) return ::GetLastError();
  return file.Close();
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = DWORD(std::uint64_t(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
  return at;
}

DWORD WriteAt(HANDLE file, const char* bytes, std::int64_t count, std::int64_t offset) {
  while (count > 0) {
    OVERLAPPED at = At(offset);
    DWORD n = 0;
    if (!::WriteFile(file, bytes, DWORD(std::min(count, kMaxTransfer)), &n, &at)) return ::GetLastError();
    if (n == 0) return ERROR_WRITE_FAULT;
    bytes += n;
    count -= n;
    offset += n;
  }
  return 0;
}

// The first count bytes of one file over those of another.
DWORD CopyBytes(HANDLE from, HANDLE to, std::int64_t count) {
  constexpr std::int64_t kPart = std::int64_t(1) << 20;
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[std::size_t(kPart)]);
  if (!buffer) return ERROR_NOT_ENOUGH_MEMORY;
  for (std::int64_t done = 0; done < count;) {
    OVERLAPPED at = At(done);
    DWORD n = 0;
    if (!::ReadFile(from, buffer.get(), DWORD(std::min(kPart, count - done)), &n, &at)) return ::GetLastError();
    if (n == 0) return ERROR_HANDLE_EOF;
    if (const DWORD error = WriteAt(to, buffer.get(), n, done)) return error;
    done += n;
  }
  return 0;
}

DWORD SetSize(HANDLE file, std::int64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) ? 0 : ::GetLastError();
}

// Room for size bytes, so that a full disk shows before any byte changes: allocated where the
// file system can, else by moving the end of the file there (written over from the start anyway).
DWORD Reserve(HANDLE file, std::int64_t size, std::int64_t previousSize) {
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = size;
  if (::SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation)) return 0;
  const DWORD error = SetSize(file, size);
  if (error) SetSize(file, previousSize);
  return error;
}

[[noreturn]] void BackupFailure(const std::string& backupName, const std::string& shownName, const std::string& reason) {
  throw EKFileError("Unable to create the backup file \"" + backupName + "\": " + reason + ". \"" + shownName +
                    "\" was left as it was.");
}

}  // namespace

TKFileWrite::TKFileWrite(const std::string& fileName, TKWriteOptions options)
    : options_(std::move(options)),
      shownName_(fileName),
      target_(options_.ReplaceName ? fileName : ResolvedTarget(fileName)) {
  DWORD attributes = ::GetFileAttributesW(WideText(target_).c_str());
  // A name replaced whatever is there: the new file takes the place of a link.
  if (options_.ReplaceName && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    attributes = INVALID_FILE_ATTRIBUTES;
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // A folder is never replaced by a file (some systems' MoveFileExW would take it, contents and all).
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) throw FileError("create", shownName_, "it is a folder");
  // Replacing a file that could not be opened for writing would go around its protection.
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) throw FileError("create", shownName_, Reason(ERROR_ACCESS_DENIED));
  if (exists || !options_.ReplaceName) {
    // Devices and pipes are no place for a file's bytes ("NUL" has no attributes to show it).
    const THandle file(OpenForAttributes(target_));
    if (file.Ok() && ::GetFileType(file.Get()) != FILE_TYPE_DISK) throw FileError("create", shownName_, kNotRegular);
  }
  if (exists) {
    // An access list may refuse writing too. A file held without write sharing (by a tab of
    // this program, say) cannot tell, and is replaced rather than written anyway.
    const THandle probe(::CreateFileW(WideText(target_).c_str(), FILE_WRITE_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.Ok() && ::GetLastError() == ERROR_ACCESS_DENIED)
      throw FileError("create", shownName_, Reason(ERROR_ACCESS_DENIED));
    const THandle file(OpenForAttributes(target_));
    targetKnown_ = file.Ok() && FileIdentity(file.Get(), targetDevice_, targetIndex_);
  }
  PrepareNewFile(exists);
}

// Writers that only take a name (the printer) open the new file again, so it is shared for writing.
void TKFileWrite::PrepareNewFile(bool) {
  std::string name;
  DWORD error = 0;
  const HANDLE file = CreateFresh(FolderOf(target_) + ".dorvane-", FILE_SHARE_READ | FILE_SHARE_WRITE, name, error);
  if (file == INVALID_HANDLE_VALUE) {
    folderTakesFiles_ = false;
    if (!options_.MayWriteInPlace || error != ERROR_ACCESS_DENIED) throw FileError("create", shownName_, Reason(error));
    inPlace_ = true;
    return;
  }
  fd_ = reinterpret_cast<std::intptr_t>(file);
  newName_ = name;
}

TKFileWrite::~TKFileWrite() {
  if (overwriting_ && !committed_) PutBack();
  if (fd_ != -1) ::CloseHandle(Win32Handle(fd_));
  if (!newName_.empty()) ::DeleteFileW(WideText(newName_).c_str());
}

std::string TKFileWrite::KeepInCache() const {
  const std::string folder = ProgramCacheFolder();
  std::string name;
  DWORD error = ERROR_PATH_NOT_FOUND;
  THandle kept(folder.empty() ? INVALID_HANDLE_VALUE
                              : CreateFresh(folder + "/" + BaseNameOf(target_) + ".previous-", 0, name, error));
  if (kept.Ok()) {
    error = CopyBytes(Win32Handle(fd_), kept.Get(), previousSize_);
    if (!error && !::FlushFileBuffers(kept.Get())) error = ::GetLastError();
    if (const DWORD closing = kept.Close(); closing && !error) error = closing;
    if (!error) return name;
    ::DeleteFileW(WideText(name).c_str());
  }
  throw FileError("write", shownName_, "no copy of its previous contents could be kept in \"" +
                                           (folder.empty() ? UserCacheFolder() : folder) + "\": " + Reason(error));
}

void TKFileWrite::StartInPlace() {
  // The bytes a tab shows of this file move out of it first, or they would change under it.
  try {
    DetachMappingsOf(target_);
  } catch (const EKOutOfMemory&) {
    throw FileError("write", shownName_, kHeldByATab);
  }
  // Others may read the file while it is written, but nobody else may write it. The file opened
  // must be the one the write was prepared for: a link, a device or another file put in its
  // place meanwhile is refused, never written through.
  const HANDLE file = ::CreateFileW(WideText(target_).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw FileError("create", shownName_, Reason(::GetLastError()));
  fd_ = reinterpret_cast<std::intptr_t>(file);
  if (::GetFileType(file) != FILE_TYPE_DISK) RefuseReplaced(kNotRegular);
  std::uint64_t volume = 0, index = 0;
  if (targetKnown_ && !(FileIdentity(file, volume, index) && volume == targetDevice_ && index == targetIndex_))
    RefuseReplaced(kTakenMeanwhile);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) throw FileError("write", shownName_, Reason(::GetLastError()));
  previousSize_ = std::int64_t(size.QuadPart);
  // A complete copy of the previous contents before any change. In place the folder takes no
  // new file, so no backup lies beside the file: the copy waits in the user's cache.
  if (previousSize_ > 0) keptName_ = KeepInCache();
  const std::int64_t finalSize = std::max<std::int64_t>(options_.FinalSize, 0);
  if (finalSize > previousSize_) {
    if (const DWORD error = Reserve(file, finalSize, previousSize_)) {
      if (!keptName_.empty()) ::DeleteFileW(WideText(keptName_).c_str());
      keptName_.clear();
      throw FileError("write", shownName_, Reason(error));
    }
  }
  overwriting_ = true;
}

int RestoreFromCopy(std::intptr_t fd, const std::string& keptName, std::int64_t size) noexcept {
  DWORD error = 0;
  if (!keptName.empty()) {
    const THandle kept(::CreateFileW(WideText(keptName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    error = kept.Ok() ? CopyBytes(kept.Get(), Win32Handle(fd), size) : ::GetLastError();
  }
  if (!error) error = SetSize(Win32Handle(fd), size);
  if (!error && !::FlushFileBuffers(Win32Handle(fd))) error = ::GetLastError();
  return int(error);
}

void RemoveFile(const std::string& name) noexcept { ::DeleteFileW(WideText(name).c_str()); }

void TKFileWrite::FailWriting(int error) {
  failed_ = true;
  std::string text = Reason(DWORD(error));
  if (overwriting_) {
    PutBack();
    committed_ = true;  // nothing left to put back
    text += keptName_.empty() ? ". The file was put back as it was"
                              : ". Its previous contents are kept in \"" + keptName_ + "\"";
  }
  throw FileError("write", shownName_, text);
}

void TKFileWrite::WriteBuffer(const void* buffer, std::int64_t count) {
  RefuseAfterFailure();
  if (inPlace_ && !overwriting_) StartInPlace();
  const auto* in = static_cast<const char*>(buffer);
  while (count > 0) {
    OVERLAPPED at = At(written_);
    DWORD n = 0;
    if (!::WriteFile(Win32Handle(fd_), in, DWORD(std::min(count, kMaxTransfer)), &n, &at)) FailWriting(int(::GetLastError()));
    if (n == 0) FailWriting(ERROR_WRITE_FAULT);
    in += n;
    count -= n;
    written_ += n;
  }
}

// Windows has no copy between two open files that skips the program's memory: the caller
// writes the bytes itself.
bool TKFileWrite::CopyFromFile(std::intptr_t source, std::int64_t, std::int64_t) {
  RefuseAfterFailure();
  if (source == -1) return false;
  // Starting lets the file's own bytes go, which may close the very file given here and move
  // the bytes the caller is about to write.
  if (inPlace_ && !overwriting_) StartInPlace();
  return false;
}

bool TKFileWrite::KeepBackup(bool copy) {
  const std::string backup = target_ + options_.BackupSuffix;
  const std::wstring from = WideText(target_), to = WideText(backup);
  BY_HANDLE_FILE_INFORMATION old{};
  {
    const THandle file(OpenForAttributes(target_));
    if (!file.Ok() || !::GetFileInformationByHandle(file.Get(), &old)) return false;  // removed meanwhile: no backup
  }
  // The backup name is replaced, never written through: a second name of the file there goes,
  // a file the user protected or a folder stops the save.
  const DWORD there = ::GetFileAttributesW(to.c_str());
  if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY)) BackupFailure(backup, shownName_, "it is a folder");
  if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_READONLY))
    BackupFailure(backup, shownName_, Reason(ERROR_ACCESS_DENIED));
  const std::string prefix = FolderOf(backup) + ".dorvane-bak-";
  std::string temporary;
  DWORD error = ERROR_FILE_EXISTS;
  // A file with one name gets a second one for its old contents: nothing is copied.
  if (old.nNumberOfLinks == 1 && !copy)
    error = MakeFresh(prefix, temporary, [&from](const std::wstring& name) -> DWORD {
      return ::CreateHardLinkW(name.c_str(), from.c_str(), nullptr) ? 0 : ::GetLastError();
    });
  // Otherwise a copy, flushed like the new file.
  if (error) {
    error = MakeFresh(prefix, temporary, [&from](const std::wstring& name) -> DWORD {
      return ::CopyFileW(from.c_str(), name.c_str(), TRUE) ? 0 : ::GetLastError();
    });
    if (!error && options_.Flush) error = FlushFile(temporary);
    if (error) {
      // What a failed copy left goes; a name still taken after every try is somebody else's.
      if (error != ERROR_FILE_EXISTS) ::DeleteFileW(WideText(temporary).c_str());
      BackupFailure(backup, shownName_, Reason(error));
    }
  }
  if (!::MoveFileExW(WideText(temporary).c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = ::GetLastError();
    ::DeleteFileW(WideText(temporary).c_str());
    BackupFailure(backup, shownName_, Reason(error));
  }
  return true;
}

void TKFileWrite::Commit() {
  RefuseAfterFailure();
  if (inPlace_) {
    if (!overwriting_) StartInPlace();
    if (const DWORD error = SetSize(Win32Handle(fd_), written_)) FailWriting(int(error));
    if (!::FlushFileBuffers(Win32Handle(fd_))) FailWriting(int(::GetLastError()));
    committed_ = true;
    const HANDLE file = Win32Handle(fd_);
    fd_ = -1;
    if (!::CloseHandle(file)) throw FileError("write", shownName_, Reason(::GetLastError()));
    if (!keptName_.empty()) ::DeleteFileW(WideText(keptName_).c_str());
    keptName_.clear();
    TellFileWritten(target_);
    return;
  }
  // A writer that wrote the new file by its name leaves it longer than this stream knows.
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(Win32Handle(fd_), &size)) written_ = std::max<std::int64_t>(written_, size.QuadPart);
  if (options_.Flush && !::FlushFileBuffers(Win32Handle(fd_))) throw FileError("write", shownName_, Reason(::GetLastError()));
  const HANDLE file = Win32Handle(fd_);
  fd_ = -1;
  if (!::CloseHandle(file)) throw FileError("write", shownName_, Reason(::GetLastError()));
  // A file this program holds cannot be renamed or replaced: its tabs let it go first.
  try {
    DetachMappingsOf(target_);
  } catch (const EKOutOfMemory&) {
    throw FileError("write", shownName_, kHeldByATab);
  }
  const std::wstring target = WideText(target_), fresh = WideText(newName_);
  const DWORD there = ::GetFileAttributesW(target.c_str());
  // A link at a name that is replaced is moved over, not replaced through.
  const bool exists =
      there != INVALID_FILE_ATTRIBUTES && !(options_.ReplaceName && (there & FILE_ATTRIBUTE_REPARSE_POINT));
  const bool backedUp = exists && !options_.BackupSuffix.empty() && KeepBackup(false);
  const DWORD through = options_.Flush ? MOVEFILE_WRITE_THROUGH : 0;
  if (!(exists && ::ReplaceFileW(target.c_str(), fresh.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) &&
      !::MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | through)) {
    std::string reason = Reason(::GetLastError());
    // ReplaceFileW may fail after it moved the target away: the new file is then the only
    // one left with the bytes, and stays.
    if (exists && ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
      reason += ". The new contents are kept in \"" + newName_ + "\"";
      newName_.clear();
    } else if (backedUp) {
      // The backup name already holds the file's present contents: the user must not count on
      // an older backup there.
      reason += ". " + BackupReplacedNote(shownName_, target_ + options_.BackupSuffix);
    }
    throw FileError("create", shownName_, reason);
  }
  newName_.clear();
  committed_ = true;
  TellFileWritten(target_);
}

bool MayWriteFile(const std::string& fileName) {
  const std::string target = ResolvedTarget(fileName);
  const DWORD attributes = ::GetFileAttributesW(WideText(target).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  // An access list may refuse writing too; asking for write access tells, without writing.
  const THandle probe(::CreateFileW(WideText(target).c_str(), FILE_WRITE_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  return probe.Ok() || ::GetLastError() != ERROR_ACCESS_DENIED;
}

}  // namespace dhe
