/*
 * Copies or maps bytes into stores and publishes them to readers through SetBytes.
 */
#include "editor/document/kbytestore.h"

#include <cstring>

namespace dhe {

std::shared_ptr<TKOwnedStore> TKOwnedStore::Copy(const std::uint8_t* bytes, std::int64_t count) {
  TKByteBlock block = TKByteBlock::WithSize(count);
  if (count > 0) std::memcpy(block.Data(), bytes, std::size_t(count));
  CheckAllocation(sizeof(TKOwnedStore));
  return std::make_shared<TKOwnedStore>(std::move(block));
}

TKAppendStore::TKAppendStore(std::int64_t capacity) : block_(TKByteBlock::WithSize(capacity)) {
  SetBytes(block_.Data(), 0);
}

std::int64_t TKAppendStore::Append(const std::uint8_t* bytes, std::int64_t count) noexcept {
  const std::int64_t at = Size();
  // The bytes land behind the published size, so they count as stored only once SetBytes raises
  // it; a count above Room() would run past the block.
  std::memcpy(block_.Data() + at, bytes, std::size_t(count));
  SetBytes(block_.Data(), at + count);
  return at;
}

TKMappedStore::TKMappedStore(std::unique_ptr<TKFileMapping> mapping) : mapping_(std::move(mapping)) {
  SetBytes(mapping_->Bytes(), mapping_->Size());
  // The mapping's bytes can move, so their address is published again each time it says so.
  mapping_->OnMoved = [this] { SetBytes(mapping_->Bytes(), mapping_->Size()); };
}

}  // namespace dhe
