// A block's memory comes from malloc, unfilled, once the allocation hook allows it; other
// allocations of the editor ask the same hook through CheckAllocation.
#include "editor/document/kbyteblock.h"

#include <algorithm>
#include <cstdlib>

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
  block.size_ = std::max<std::int64_t>(size, 0);
  return block;
}

void TKByteBlock::Reset() noexcept {
  data_.reset();
  size_ = 0;
}

}  // namespace dhe
