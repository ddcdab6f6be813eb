// A block of memory of a fixed size, whose bytes its owner writes once: an owned or append store
// of the editor's bytes, or the copy that joins them for a caller that wants one block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Its allocations ask the hook there first, so tests can make them fail.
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
  void Reset() noexcept;

 private:
  struct FreeDeleter {
    void operator()(std::uint8_t* p) const noexcept;
  };

  std::unique_ptr<std::uint8_t, FreeDeleter> data_;
  std::int64_t size_ = 0;
};

}  // namespace dhe
