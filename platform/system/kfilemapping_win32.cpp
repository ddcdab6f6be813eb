// The system calls of file mappings on Windows: the file is opened without write sharing, so no
// other program can write or truncate it while it is mapped. Nothing ever has to be let go at
// another program's request; the program itself lets a file go before it writes or replaces it.
// What mappings do with that is in kfilemapping.cpp.
// The view is read-only: the stores never write their bytes, and a copy-on-write view would be
// charged against the commit limit for its whole size, so a file larger than memory and page file
// together could not be opened in place.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <random>

#include "platform/system/kallocation.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kfilemappingnotices.h"
#include "platform/system/kuserfolders.h"
#include "platform/system/kwin32handle.h"
#include "platform/system/kwin32text.h"

namespace dhe {

namespace {

// The volume and index that name a file whatever its path.
bool FileIdentity(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return ::GetFileInformationByHandle(file, &info) != 0;
}

}  // namespace

std::unique_ptr<TKFileMapping> TKFileMapping::Open(const std::string& fileName) {
  const HANDLE file = ::CreateFileW(WideText(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::unique_ptr<TKFileMapping> mapping(new TKFileMapping(fileName));
  mapping->fd_ = reinterpret_cast<std::intptr_t>(file);
  mapping->held_ = true;
  LARGE_INTEGER size{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size) || size.QuadPart <= 0) return nullptr;
  mapping->section_ = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* view = mapping->section_ ? ::MapViewOfFile(mapping->section_, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (!view) return nullptr;
  mapping->mapped_ = view;
  mapping->bytes_ = static_cast<const std::uint8_t*>(view);
  mapping->size_ = std::int64_t(size.QuadPart);
  if (!mapping->Publish()) return nullptr;
  return mapping;
}

void TKFileMapping::ReleaseView() noexcept {
  if (mapped_) ::UnmapViewOfFile(mapped_);
  mapped_ = nullptr;
  if (section_) ::CloseHandle(section_);
  section_ = nullptr;
}

void TKFileMapping::ReleaseFile() noexcept {
  if (fd_ != -1) ::CloseHandle(Win32Handle(fd_));
  fd_ = -1;
}

// No call puts other pages at a view's address in one step. Nothing asks here anyway: no other
// program may write a held file, so none waits for its bytes to be given up.
bool TKFileMapping::ZeroView() noexcept { return false; }

// Nothing can cut a held file short under its view.
bool TKFileMapping::ViewFaulted() const noexcept { return false; }

void TKFileMapping::DropResidentPages(std::int64_t offset, std::int64_t length) const noexcept {
  // Unlocking pages that were never locked takes them out of the working set; a view of the file
  // reads them back from it.
  if (mapped_ && length > 0) ::VirtualUnlock(static_cast<std::uint8_t*>(mapped_) + offset, SIZE_T(length));
}

// Only the owner's thread detaches here, so the bytes may move: OnMoved tells the owner at once.
bool TKFileMapping::CopyIntoMemory() {
  if (!AllocationAllowed(std::size_t(size_))) return false;
  std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[std::size_t(size_)]);
  if (!copy) return false;
  std::memcpy(copy.get(), mapped_, std::size_t(size_));
  copy_ = std::move(copy);
  bytes_ = copy_.get();
  ReleaseView();
  return true;
}

// The program's own copy: a file in the user's cache that goes when it is closed, mapped as
// the user's file was. Nobody else may open it meanwhile.
bool TKFileMapping::CopyToDisk(std::intptr_t& file) {
  const std::string folder = ProgramCacheFolder();
  if (folder.empty()) return false;
  static std::mt19937_64 random{std::random_device{}()};
  HANDLE copy = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && copy == INVALID_HANDLE_VALUE; ++attempt) {
    const std::string name = folder + "/held-" + std::to_string(random() % 1000000000000ULL);
    copy = ::CreateFileW(WideText(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (copy == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (copy == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  for (std::int64_t done = 0; written && done < size_;) {
    DWORD n = 0;
    const auto part = DWORD(std::min<std::int64_t>(size_ - done, std::int64_t(1) << 30));
    written = ::WriteFile(copy, bytes_ + done, part, &n, nullptr) && n == part;
    done += n;
  }
  const HANDLE section = written ? ::CreateFileMappingW(copy, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
  void* view = section ? ::MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (!view) {
    if (section) ::CloseHandle(section);
    ::CloseHandle(copy);
    return false;
  }
  ReleaseView();
  mapped_ = view;
  section_ = section;
  bytes_ = static_cast<const std::uint8_t*>(view);
  file = reinterpret_cast<std::intptr_t>(copy);
  return true;
}

bool TKFileMapping::SameFile(const std::string& fileName) const {
  if (!held_) return false;
  // Opened for no access at all, so that even a file held without sharing can be asked.
  const HANDLE named = ::CreateFileW(WideText(fileName).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION mine{}, theirs{};
  const bool same = FileIdentity(Win32Handle(fd_), mine) && FileIdentity(named, theirs) &&
                    mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
                    mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
  ::CloseHandle(named);
  return same;
}

bool TKFileMapping::ChangeAnnounced() const { return false; }

// Windows announces nothing: no other program can open a held file for writing at all.
bool FileChangesAnnounced() { return false; }

bool AwaitFileChangeNotices(std::chrono::milliseconds) { return false; }

bool WakeNoticeService(bool) { return true; }

void WakeEventLoop() {}

void DrainEventLoopWakes() {}

// Windows holds no writer back. The give-up delay derived from this is never waited out;
// Linux's default period stands in.
std::chrono::milliseconds SystemGracePeriod() { return std::chrono::seconds(45); }

std::string WaitingProgram(std::intptr_t) { return {}; }

int FileChangeNoticeHandle() { return -1; }

}  // namespace dhe
