#include "editor/document/kbyteblock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/kerrors.h"

namespace dhe {

void CheckAllocation(std::size_t size) {
  if (!AllocationAllowed(size)) throw EKOutOfMemory();
}

void TKByteBlock::FreeDeleter::operator()(std::uint8_t* p) const noexcept { std::free(p); }

TKByteBlock TKByteBlock::WithSize(std::int64_t size) {
  const std::size_t bytes = std::size_t(std::max<std::int64_t>(size, 1));
  // Never zero-filled: the caller overwrites every byte.
  void* p = AllocationAllowed(bytes) ? std::malloc(bytes) : nullptr;
  if (!p) throw EKOutOfMemory();
  TKByteBlock block;
  block.data_.reset(static_cast<std::uint8_t*>(p));
  block.size_ = block.capacity_ = std::max<std::int64_t>(size, 0);
  return block;
}

void TKByteBlock::Grow(std::int64_t needed) {
  // Growing by a sixteenth at a time: typing byte by byte costs no reallocation each time, and
  // an undo that puts deleted bytes back writes into memory the block already holds.
  const std::int64_t capacity = data_ ? std::max(needed, capacity_ + capacity_ / 16) : needed;
  void* p = AllocationAllowed(std::size_t(capacity)) ? std::realloc(data_.get(), std::size_t(capacity)) : nullptr;
  if (!p) throw EKOutOfMemory();  // realloc left the old block in place
  (void)data_.release();
  data_.reset(static_cast<std::uint8_t*>(p));
  capacity_ = capacity;
}

void TKByteBlock::Reserve(std::int64_t size) {
  // No block yet stays no block: whether there is one is part of what the editor shows.
  if (data_ && size > capacity_) Grow(size);
}

void TKByteBlock::Insert(std::int64_t at, const std::uint8_t* bytes, std::int64_t count) {
  if (at < 0 || at > size_ || count <= 0 || !bytes) return;
  // Bytes taken from this very block would move with it.
  std::string own;
  if (data_ && bytes >= data_.get() && bytes < data_.get() + capacity_) {
    own.assign(reinterpret_cast<const char*>(bytes), std::size_t(count));
    bytes = reinterpret_cast<const std::uint8_t*>(own.data());
  }
  if (size_ + count > capacity_) Grow(size_ + count);
  std::uint8_t* p = data_.get();
  std::memmove(p + at + count, p + at, std::size_t(size_ - at));
  std::memcpy(p + at, bytes, std::size_t(count));
  size_ += count;
}

void TKByteBlock::Erase(std::int64_t at, std::int64_t count) noexcept {
  if (!data_ || count <= 0 || at < 0 || at > size_ || count > size_ - at) return;
  std::uint8_t* p = data_.get();
  std::memmove(p + at, p + at + count, std::size_t(size_ - at - count));
  size_ -= count;
}

void TKByteBlock::Overwrite(std::int64_t at, const std::uint8_t* bytes, std::int64_t count) noexcept {
  if (!data_ || !bytes || at < 0 || at >= size_ || count <= 0) return;
  std::memmove(data_.get() + at, bytes, std::size_t(std::min(count, size_ - at)));
}

void TKByteBlock::Trim() noexcept {
  if (size_ <= 0) {
    Reset();
    return;
  }
  if (size_ >= capacity_ / 2) return;
  // A smaller block is a wish: where realloc cannot give one, the larger block stays.
  if (void* p = std::realloc(data_.get(), std::size_t(size_))) {
    (void)data_.release();
    data_.reset(static_cast<std::uint8_t*>(p));
    capacity_ = size_;
  }
}

void TKByteBlock::Reset() noexcept {
  data_.reset();
  size_ = capacity_ = 0;
}

}  // namespace dhe
