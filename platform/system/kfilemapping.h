// A file's bytes mapped read-only into memory, so that opening a file of any size costs the
// same. The file is held against other programs: before one of them may write or truncate it,
// the system tells this program, which copies the bytes into memory of its own (or, where memory
// is short, into a file of its own on disk) and lets the file go. The bytes a mapping shows
// therefore never change, with one exception: where neither memory nor disk can take a copy, the
// user is told at once, and shortly before the system would let the other program through
// anyway, the mapping gives its bytes up. From then on it is Lost and reads as zeros, so that
// the other program's bytes never pass for the user's and a shrunken file cannot fault a read.
// What every system does is in kfilemapping.cpp; the system calls in kfilemapping_posix.cpp and
// kfilemapping_win32.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dhe {

class TKFileMapping {
 public:
  // The mapping of a regular file, or null when the file cannot be held that way (it cannot be
  // opened, is empty, is open for writing elsewhere, belongs to another user, or lies on a file
  // system that cannot tell of changes): the caller then reads the file as a stream.
  static std::unique_ptr<TKFileMapping> Open(const std::string& fileName);
  ~TKFileMapping();
  TKFileMapping(const TKFileMapping&) = delete;
  TKFileMapping& operator=(const TKFileMapping&) = delete;

  const std::uint8_t* Bytes() const { return bytes_; }
  std::int64_t Size() const { return size_; }
  const std::string& FileName() const { return fileName_; }
  // Whether the bytes are still the file's pages rather than a copy.
  bool InFile() const { return held_; }
  // Whether the bytes are still those of the file of that name (the same file, by any name).
  bool IsFile(const std::string& fileName) const;
  // Whether the bytes were given up because another program changed the file (see above).
  bool Lost() const { return lost_; }
  // A descriptor (on Windows a handle) of a file that holds the bytes at their offsets, the
  // user's file or the program's own copy, for copies the system makes without reading them
  // into memory; -1 when the bytes are in memory.
  std::intptr_t CopySource() const { return lost_ ? -1 : fd_; }
  // Copies the bytes into memory of the mapping's own, or where memory is short into a file of
  // the program's own on disk, and lets the file go. Raises EKOutOfMemory when neither can take
  // them; the file then stays held.
  void Detach();

  // Told after Detach moved the bytes, and after they were given up.
  std::function<void()> OnMoved;

 private:
  // Counts the mapping among those alive until it is destroyed; Open then gives it the file.
  explicit TKFileMapping(std::string fileName);
  // Whether another program has asked to change the file.
  bool ChangeAnnounced() const;
  bool DetachToDisk();
  void GiveUp();
  // Each system's own steps. The view (and on Windows its mapping object) goes, and then the
  // file, its hold let go; either may be gone already.
  void ReleaseView() noexcept;
  void ReleaseFile() noexcept;
  // Zero pages in place of the view at the same address, or false where the system cannot.
  bool ZeroView() noexcept;
  friend void ServiceFileChangeNotices();
  friend void DetachMappingsOf(const std::string& fileName);
  friend int FileNoticeDelayMs();

  std::string fileName_;
  std::intptr_t fd_ = -1;  // a descriptor, or on Windows a handle (-1 is none on both)
  bool held_ = false;      // fd_ is the user's file, held
  bool lost_ = false;
  void* section_ = nullptr;  // Windows: the file mapping object
  const std::uint8_t* bytes_ = nullptr;
  std::int64_t size_ = 0;
  void* mapped_ = nullptr;
  std::unique_ptr<std::uint8_t[]> copy_;
  // Set while another program waits for a file whose bytes could not be copied anywhere.
  std::chrono::steady_clock::time_point waitingSince_{};
  bool waiting_ = false;
};

// Detaches every mapping whose file another program is about to change, and gives up those
// that cannot be detached once their time is up. The event loop calls it when
// FileChangeNoticeHandle() becomes readable and when FileNoticeDelayMs() has passed; the editor
// calls it before it reads.
void ServiceFileChangeNotices();
// Detaches every mapping of this file in the program before the program itself writes it:
// otherwise its own write would have to wait for it to let the file go. Raises EKOutOfMemory
// when the bytes cannot be copied; the file must then not be written.
void DetachMappingsOf(const std::string& fileName);
// A descriptor that becomes readable when such a notice arrives, or -1 where there is none.
int FileChangeNoticeHandle();
// Milliseconds until ServiceFileChangeNotices must run again for a mapping that waits to be
// given up, or -1 when none waits.
int FileNoticeDelayMs();
// How long after another program's request a mapping that cannot be copied is given up: by
// default a few seconds less than the system holds that program back.
void SetGiveUpDelay(std::chrono::milliseconds delay);
// Receives what the user must be told: which program waits for which file and what closing or
// saving elsewhere will do, and later that the bytes were given up.
void SetFileHoldMessageHandler(std::function<void(const std::string& message)> handler);

}  // namespace dhe
