// Where the editor's bytes live: runs of memory whose published bytes never change. Pieces of the
// data and the undo records point into them by offset and keep them alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/document/kbyteblock.h"
#include "platform/system/kfilemapping.h"

namespace dhe {

// Throws EKOutOfMemory when the allocation hook refuses size bytes; called before allocations
// that do not go through a block, so that tests can make them fail too.
void CheckAllocation(std::size_t size);

class TKByteStore {
 public:
  virtual ~TKByteStore() = default;
  const std::uint8_t* Bytes() const { return bytes_; }
  std::int64_t Size() const { return size_; }
  // Whether the bytes lie in a file that another program could change (a mapping).
  virtual bool InFile() const { return false; }
  // Whether they lie in the file of that name.
  virtual bool InFileNamed(const std::string&) const { return false; }
  // Moves bytes that lie in a file into memory of the store's own; the bytes stay the same.
  virtual void Detach() const {}
  // Runs copy with a file holding the bytes at their offsets, for copies the system makes
  // itself, kept as it is until copy returns; false without running it when there is none.
  virtual bool WithCopySource(const std::function<bool(std::intptr_t source)>&) const { return false; }
  // Whether the bytes were given up to another program's change (they read as zeros).
  virtual bool Lost() const { return false; }
  // The name of the file the bytes came from, if any.
  virtual std::string FileName() const { return {}; }
  // The bytes [offset, offset + length) were read and are not wanted again soon: a mapping lets
  // their pages go from the program's memory (reading them again fetches them).
  virtual void LetPagesGo(std::int64_t offset, std::int64_t length) const {
    (void)offset;
    (void)length;
  }

 protected:
  TKByteStore() = default;
  // A store may move its bytes (a mapping copied into memory) as long as they stay the same.
  void SetBytes(const std::uint8_t* bytes, std::int64_t size) {
    bytes_ = bytes;
    size_ = size;
  }

 private:
  const std::uint8_t* bytes_ = nullptr;
  std::int64_t size_ = 0;
};

// Bytes in memory of the store's own: a loaded file, a copy of given bytes.
class TKOwnedStore final : public TKByteStore {
 public:
  explicit TKOwnedStore(TKByteBlock block) : block_(std::move(block)) { SetBytes(block_.Data(), block_.Size()); }
  static std::shared_ptr<TKOwnedStore> Copy(const std::uint8_t* bytes, std::int64_t count);

 private:
  TKByteBlock block_;
};

// Room for bytes the user types or pastes: bytes are appended behind those published and never
// change afterwards, so the memory never moves.
class TKAppendStore final : public TKByteStore {
 public:
  explicit TKAppendStore(std::int64_t capacity);
  std::int64_t Room() const { return block_.Size() - Size(); }
  // Appends count bytes (count <= Room()) and returns their offset.
  std::int64_t Append(const std::uint8_t* bytes, std::int64_t count) noexcept;

 private:
  TKByteBlock block_;
};

// The bytes of a file as mapped: they stay in the file until another program is about to
// change it, or the editor wants to write it.
class TKMappedStore final : public TKByteStore {
 public:
  explicit TKMappedStore(std::unique_ptr<TKFileMapping> mapping);
  bool InFile() const override { return mapping_->InFile(); }
  bool InFileNamed(const std::string& fileName) const override { return mapping_->IsFile(fileName); }
  void Detach() const override { mapping_->Detach(); }
  bool WithCopySource(const std::function<bool(std::intptr_t source)>& copy) const override {
    return mapping_->WithCopySource(copy);
  }
  bool Lost() const override { return mapping_->Lost(); }
  std::string FileName() const override { return mapping_->FileName(); }
  void LetPagesGo(std::int64_t offset, std::int64_t length) const override { mapping_->LetPagesGo(offset, length); }

 private:
  std::unique_ptr<TKFileMapping> mapping_;
};

}  // namespace dhe
