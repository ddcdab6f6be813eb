// A file's bytes mapped read-only into memory, so that opening a file of any size costs the
// same. The file is held against other programs: before one of them may write or truncate it,
// the system tells this program, which copies the bytes into memory of its own (or, where memory
// is short, into a file of its own on disk) and lets the file go. A thread of the program's own
// does that, so the other program gets through however busy the event loop is; what the owner
// must hear of it (OnMoved, the messages) waits for ServiceFileChangeNotices on the event loop.
// The bytes a mapping shows therefore never change, with two exceptions: where neither memory
// nor disk can take a copy, the user is told, and shortly before the system would let the other
// program through anyway, the mapping gives its bytes up; and where the file was cut short
// behind the hold's back (a read past its new end faults), zero pages take the view's place.
// From then on it is Lost and reads as zeros, so that the other program's bytes never pass for
// the user's and a shrunken file never ends the program.
// What every system does is in kfilemapping.cpp; the system calls in kfilemapping_posix.cpp and
// kfilemapping_win32.cpp.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dhe {

struct TKMappingRegistry;

class TKFileMapping {
 public:
  // The mapping of a regular file, or null when the file cannot be held that way (it cannot be
  // opened, is empty, is open for writing elsewhere, belongs to another user, or lies on a file
  // system that cannot tell of changes): the caller then reads the file as a stream.
  static std::unique_ptr<TKFileMapping> Open(const std::string& fileName);
  ~TKFileMapping();
  TKFileMapping(const TKFileMapping&) = delete;
  TKFileMapping& operator=(const TKFileMapping&) = delete;

  // On Linux the bytes keep this address for the mapping's whole life, whatever takes the file's
  // place under them, so a reader never sees them move; on Windows Detach moves them, and tells
  // OnMoved before it returns.
  const std::uint8_t* Bytes() const { return bytes_; }
  std::int64_t Size() const { return size_; }
  const std::string& FileName() const { return fileName_; }
  // Whether the bytes are still the file's pages rather than a copy.
  bool InFile() const { return held_.load(); }
  // Whether the bytes are still those of the file of that name (the same file, by any name).
  bool IsFile(const std::string& fileName) const;
  // Whether the bytes were given up because another program changed the file (see above).
  bool Lost() const;
  // Runs copy with a descriptor (on Windows a handle) of a file that holds the bytes at their
  // offsets, the user's file or the program's own copy, for copies the system makes without
  // reading them into memory. Until copy returns the file stays open and its bytes as they are:
  // a hold let go meanwhile waits for it. False, without running copy, when the bytes are in
  // memory or lost.
  bool WithCopySource(const std::function<bool(std::intptr_t source)>& copy) const;
  // Copies the bytes into memory of the mapping's own, or where memory is short into a file of
  // the program's own on disk, and lets the file go. Raises EKOutOfMemory when neither can take
  // them; the file then stays held.
  void Detach();
  // The pages of the bytes [offset, offset + length) need not stay in the program's memory: a
  // reader that passed over them once (a compare of two large files) lets them go, and reading
  // them again takes them from the system's cache. Only while the bytes are the file's pages;
  // a copy is never touched.
  void LetPagesGo(std::int64_t offset, std::int64_t length) const;

  // Told after the bytes moved or were given up: at once by Detach, and by
  // ServiceFileChangeNotices for what the program's own thread did meanwhile.
  std::function<void()> OnMoved;

 private:
  // Nothing held yet: Open gives it the file, and whatever it got goes with it.
  explicit TKFileMapping(std::string fileName);
  // Counts the mapping, once Open has given it the file, among those the program's thread
  // serves; false when that thread cannot run.
  bool Publish();
  // The shared steps, with the registry's lock held. MoveOut copies the bytes out, GiveUp lays
  // zero pages over them, TakeLoss turns a view that faulted into a lost one; each runs told
  // once the file's pages are no longer shown, and then lets the file go, so that the owner's
  // notice is there before the other program may act.
  bool MoveOut(const std::function<void()>& told);
  void GiveUp(const std::function<void()>& told);
  bool TakeLoss(const std::function<void()>& told);
  // Each system's own steps, with the registry's lock held. Whether another program has asked to
  // change the file, and whether it is the file of that name.
  bool ChangeAnnounced() const;
  bool SameFile(const std::string& fileName) const;
  // A copy in place of the file's pages, the file still held: in memory (on Linux at the view's
  // own address), or in a file of the program's own, given in file; false, with everything as
  // it was, when it cannot be made.
  bool CopyIntoMemory();
  bool CopyToDisk(std::intptr_t& file);
  // The view (and on Windows its mapping object) goes, and then the file, its hold let go;
  // either may be gone already.
  void ReleaseView() noexcept;
  void ReleaseFile() noexcept;
  // Zero pages in place of the view at the same address, or false where the system cannot.
  bool ZeroView() noexcept;
  // Whether a read of the view faulted (the file was cut short under it), so that zero pages
  // took its place.
  bool ViewFaulted() const noexcept;
  // Drops the view's resident pages in the range (page-aligned inwards), with the lock held.
  void DropResidentPages(std::int64_t offset, std::int64_t length) const noexcept;
  friend struct TKMappingRegistry;

  std::string fileName_;
  std::intptr_t fd_ = -1;          // a descriptor, or on Windows a handle (-1 is none on both)
  std::atomic<bool> held_{false};  // fd_ is the user's file, held
  std::atomic<bool> lost_{false};
  void* section_ = nullptr;  // Windows: the file mapping object
  const std::uint8_t* bytes_ = nullptr;
  std::int64_t size_ = 0;
  void* mapped_ = nullptr;
  int viewEntry_ = -1;                    // Linux: the view among those the fault handler knows
  std::unique_ptr<std::uint8_t[]> copy_;  // Windows: the copy in memory
  // Set while another program waits for a file whose bytes could not be copied anywhere.
  std::chrono::steady_clock::time_point waitingSince_{};
  bool waiting_ = false;
  // How many copies from fd_ run now (WithCopySource); the hold is let go only when none does.
  mutable int copying_ = 0;
};

// Tells the owners what the program's own thread did to their mappings since the last call
// (OnMoved, then the message for the user), in order, on the calling thread. The event loop
// calls it when FileChangeNoticeHandle() becomes readable; the editor calls it before it reads.
void ServiceFileChangeNotices();
// Detaches every mapping of this file in the program before the program itself writes it:
// otherwise its own write would have to wait for it to let the file go. Raises EKOutOfMemory
// when the bytes cannot be copied; the file must then not be written.
void DetachMappingsOf(const std::string& fileName);
// A descriptor that becomes readable when something waits for ServiceFileChangeNotices, or -1
// where nothing ever does.
int FileChangeNoticeHandle();
// How long after another program's request a mapping that cannot be copied is given up: by
// default a few seconds less than the system holds that program back.
void SetGiveUpDelay(std::chrono::milliseconds delay);
// Receives what the user must be told: which program waits for which file and what closing or
// saving elsewhere will do, and later that the bytes were given up or lost.
void SetFileHoldMessageHandler(std::function<void(const std::string& message)> handler);

}  // namespace dhe
