// The editor's bytes: one block of memory with spare room behind the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/system/kallocation.h"

namespace dhe {

class TKByteBlock {
 public:
  TKByteBlock() = default;
  // A block of exactly size bytes whose contents the caller writes; EKOutOfMemory when there is
  // no memory for it.
  static TKByteBlock WithSize(std::int64_t size);

  bool Allocated() const { return data_ != nullptr; }
  // Like a smart pointer's, the bytes stay writable through a const block.
  std::uint8_t* Data() const { return data_.get(); }
  std::int64_t Size() const { return size_; }
  std::int64_t Capacity() const { return capacity_; }

  // Puts count bytes in front of the byte at position at. Either it happens or, when memory runs
  // out, EKOutOfMemory leaves the block as it was. The bytes may lie inside the block itself.
  // Never allocates while the spare room is large enough.
  void Insert(std::int64_t at, const std::uint8_t* bytes, std::int64_t count);
  // Makes room in an allocated block for size bytes, so that inserting up to there cannot run
  // out of memory; the block is unchanged when this fails.
  void Reserve(std::int64_t size);
  // Removes count bytes from position at. The memory stays, so that putting the same bytes back
  // cannot run out of it; Trim gives it back.
  void Erase(std::int64_t at, std::int64_t count) noexcept;
  // Writes count bytes over those from position at; the caller keeps them inside the data.
  void Overwrite(std::int64_t at, const std::uint8_t* bytes, std::int64_t count) noexcept;
  // Gives back memory the data no longer needs: all of it at size 0, the spare room when the
  // data fills less than half of it.
  void Trim() noexcept;
  void Reset() noexcept;

 private:
  struct FreeDeleter {
    void operator()(std::uint8_t* p) const noexcept;
  };
  void Grow(std::int64_t needed);

  std::unique_ptr<std::uint8_t, FreeDeleter> data_;
  std::int64_t size_ = 0;
  std::int64_t capacity_ = 0;
};

}  // namespace dhe
