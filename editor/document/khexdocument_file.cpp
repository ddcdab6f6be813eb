// A document's file: loading (mapped where that pays), saving run by run, letting the file go
// before it is written, and taking the saved file as the bytes' new base.
#include <algorithm>

#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kfilewrite.h"

namespace dhe {

namespace {

// One stream call never moves more than this.
constexpr std::int64_t kChunkSize = 33554432;

// Files from this size on are mapped rather than read: below it, reading costs next to nothing.
constexpr std::int64_t kMapFilesFrom = std::int64_t(1) << 20;

// Reads the last of bytes that lie in a file. A file cut short behind its hold ends before
// them, if it ends anywhere within them: the read faults here, where zero pages take the view's
// place and the store reads as lost, rather than in the system's write, which would only fail
// with "Bad address".
void ReadLastByte(const std::uint8_t* bytes, std::int64_t count) {
  if (count <= 0) return;
  const std::uint8_t last = static_cast<const volatile std::uint8_t*>(bytes)[count - 1];
  (void)last;
}

}  // namespace

void TKHexDocument::ServiceFileChangeNotices() const { dhe::ServiceFileChangeNotices(); }

void TKHexDocument::LoadFromFile(const std::string& fileName) {
  std::unique_ptr<TKFileMapping> mapping;
  {
    TKFileStream stream(fileName, TKFileMode::OpenRead);  // nothing changes when this fails
    if (stream.Size() >= kMapFilesFrom) mapping = TKFileMapping::Open(fileName);
    if (!mapping) {
      LoadFromStream(stream);
      return;
    }
  }
  const std::int64_t oldSize = Size();
  bytes_.Assign(std::make_shared<TKMappedStore>(std::move(mapping)));
  Replaced(oldSize);
}

void TKHexDocument::LoadFromStream(TKStream& stream) {
  const std::int64_t count = stream.Size() - stream.Position();
  if (count < 1) return;
  // The bytes go into a block of their own first, so a read that fails part-way leaves no
  // unread bytes behind and the previous contents as they were.
  TKByteBlock block = TKByteBlock::WithSize(count);
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t n = std::min(kChunkSize, count - done);
    stream.ReadBuffer(block.Data() + done, n);
    done += n;
  }
  // The old bytes go without a step of their own: the load is one change.
  std::shared_ptr<const TKByteStore> store = std::make_shared<TKOwnedStore>(std::move(block));
  const std::int64_t oldSize = Size();
  bytes_.Assign(std::move(store));
  Replaced(oldSize);
}

void TKHexDocument::DetachFromFile(const std::string& fileName) const {
  ServiceFileChangeNotices();
  // Every store the pieces of the bytes and of the records point into.
  std::vector<const TKByteStore*> stores;
  const auto add = [&stores](const TKPiece& p) {
    if (std::find(stores.begin(), stores.end(), p.Store.get()) == stores.end()) stores.push_back(p.Store.get());
  };
  bytes_.ForEachPiece(add);
  history_.ForEachPieceList([&add](const TKPieceList& list) {
    for (const TKPiece& p : list.Pieces) add(p);
  });
  for (const TKByteStore* store : stores)
    if (store->InFile() && (fileName.empty() || store->InFileNamed(fileName))) store->Detach();
}

bool TKHexDocument::AdoptSavedFile(const std::string& fileName) {
  if (bytes_.Size() < kMapFilesFrom) return false;
  std::unique_ptr<TKFileMapping> mapping = TKFileMapping::Open(fileName);
  if (!mapping || mapping->Size() != bytes_.Size()) return false;
  bytes_.Assign(std::make_shared<TKMappedStore>(std::move(mapping)));
  joined_.Reset();
  return true;
}

void TKHexDocument::SaveToFile(const std::string& fileName) const {
  // The plain write of the bytes: the application's saves flush theirs before they take the
  // file's place, this one leaves that to the system, as writing a file always did.
  TKWriteOptions options;
  options.Flush = false;
  options.MayWriteInPlace = true;
  options.FinalSize = bytes_.Size();
  TKFileWrite file(fileName, options);
  SaveToStream(file);
  file.Commit();
}

void TKHexDocument::RefuseLostBytes() const {
  std::string lost;
  bytes_.ForEachPiece([&lost](const TKPiece& p) {
    if (lost.empty() && p.Store->Lost()) lost = p.Store->FileName();
  });
  if (!lost.empty())
    throw EKError("The bytes of \"" + lost +
                  "\" that were not changed here were lost when another program changed the file: they cannot be saved.");
}

void TKHexDocument::SaveToStream(TKStream& stream) const {
  ServiceFileChangeNotices();
  RefuseLostBytes();
  // Run by run, as the pieces lie: the bytes are never put together, and those still in a file
  // are copied by the system. Each part looks its runs up afresh, since telling the progress may
  // let a file go and its bytes move.
  const std::int64_t size = bytes_.Size();
  for (std::int64_t at = 0; at < size; at += kChunkSize) {
    bytes_.ForEachRun(at, std::min(size, at + kChunkSize),
                      [this, &stream](const TKPiece& piece, std::int64_t offset, std::int64_t n, std::int64_t) {
                        const auto copy = [&](std::intptr_t source) {
                          return stream.CopyFromFile(source, piece.Offset + offset, n);
                        };
                        if (piece.Store->WithCopySource(copy)) return true;
                        if (piece.Store->InFile()) {
                          ReadLastByte(piece.Bytes() + offset, n);
                          if (piece.Store->Lost()) RefuseLostBytes();
                        }
                        stream.WriteBuffer(piece.Bytes() + offset, n);
                        return true;
                      });
    // A write that has begun to overwrite its file must finish.
    if (OnProgress && !OnProgress(std::min(size, at + kChunkSize), size) && stream.Cancellable()) throw EKCancelled();
  }
  // Bytes given up meanwhile may have been written as another program's.
  RefuseLostBytes();
}

}  // namespace dhe
