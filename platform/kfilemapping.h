// A file's bytes mapped read-only into memory, so that opening a file of any size costs the
// same. The file is held against other programs: before one of them may write or truncate it,
// the system tells this program, which copies the bytes into memory of its own and lets the
// file go. The bytes a mapping shows therefore never change.
#pragma once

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
  // Whether the bytes are still the file's pages rather than a copy.
  bool InFile() const { return fd_ != -1; }
  // Whether the bytes are still those of the file of that name (the same file, by any name).
  bool IsFile(const std::string& fileName) const;
  // Copies the bytes into memory of the mapping's own and lets the file go. Raises
  // EKOutOfMemory when the memory is not there; the file then stays held.
  void Detach();

  // Told after Detach moved the bytes.
  std::function<void()> OnMoved;

 private:
  TKFileMapping() = default;
  // Whether another program has asked to change the file.
  bool ChangeAnnounced() const;
  friend void ServiceFileChangeNotices();
  friend void DetachMappingsOf(const std::string& fileName);

  std::intptr_t fd_ = -1;  // a descriptor, or on Windows a handle (-1 is none on both)
  void* section_ = nullptr;  // Windows: the file mapping object
  const std::uint8_t* bytes_ = nullptr;
  std::int64_t size_ = 0;
  void* mapped_ = nullptr;
  std::unique_ptr<std::uint8_t[]> copy_;
};

// Detaches every mapping whose file another program is about to change. The event loop calls
// it when FileChangeNoticeHandle() becomes readable; the editor calls it before it reads.
void ServiceFileChangeNotices();
// Detaches every mapping of this file in the program before the program itself writes it:
// otherwise its own write would have to wait for it to let the file go. Raises EKOutOfMemory
// when the bytes cannot be copied; the file must then not be written.
void DetachMappingsOf(const std::string& fileName);
// A descriptor that becomes readable when such a notice arrives, or -1 where there is none.
int FileChangeNoticeHandle();

}  // namespace dhe
