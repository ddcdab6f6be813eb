// The editor's data as a sequence of pieces, each a run of bytes in a store. Inserting, deleting
// and overwriting change pieces only and never move the stores' bytes, so a change costs the
// same at the front of a huge file as in a small one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kbytestore.h"

namespace dhe {

struct TKPiece {
  std::shared_ptr<const TKByteStore> Store;
  std::int64_t Offset = 0;  // of the first byte in the store
  std::int64_t Length = 0;
  const std::uint8_t* Bytes() const { return Store->Bytes() + Offset; }
};

// Pieces that together hold some bytes, in order: what an undo record keeps.
struct TKPieceList {
  std::vector<TKPiece> Pieces;
  std::int64_t Size = 0;
  std::string ToString() const;
};

class TKPieceTable {
 public:
  std::int64_t Size() const { return size_; }
  // Whether there is data at all; an empty document has none, a file of zero bytes has.
  bool Present() const { return present_; }
  std::size_t PieceCount() const { return pieces_.size(); }
  // Changes with every change of the bytes, so that copies of them can tell they are stale.
  std::uint64_t Version() const { return version_; }

  // Makes the data the bytes of one store, or none.
  void Assign(std::shared_ptr<const TKByteStore> store);
  void Reset() noexcept;
  // At size 0 the data stops being present, as a block given back would.
  void Trim() noexcept;

  // ---- Reading ----
  std::uint8_t At(std::int64_t pos) const;
  // Copies the bytes from..to-1 (clipped to the data) to out; returns how many.
  std::int64_t Read(std::int64_t from, std::int64_t to, std::uint8_t* out) const;
  std::string ReadString(std::int64_t from, std::int64_t to) const;
  // Calls visit(bytes, length, position) for each run of the bytes from..to-1 in order, until
  // visit returns false; returns whether every run was visited.
  template <class Visit>
  bool ForEachSpan(std::int64_t from, std::int64_t to, Visit&& visit) const;
  // The same with the piece each run lies in: visit(piece, offset in the piece, length, position).
  template <class Visit>
  bool ForEachRun(std::int64_t from, std::int64_t to, Visit&& visit) const;
  // The same from the last run to the first.
  template <class Visit>
  bool ForEachSpanBackward(std::int64_t from, std::int64_t to, Visit&& visit) const;
  // The pieces of the bytes at..at+count-1, for a record.
  TKPieceList Slice(std::int64_t at, std::int64_t count) const;

  // ---- Changing ----
  // Copies bytes into the table's own append room; the pieces that hold them can then be
  // inserted. Throws EKOutOfMemory and changes nothing when memory runs out.
  TKPieceList Append(const std::uint8_t* bytes, std::int64_t count);
  // Makes room for count bytes to be appended and inserted, so that a selection is not
  // deleted for an insertion that cannot happen.
  void PrepareInsert(std::int64_t count);
  // Makes room for a change of up to extraPieces pieces, so that the change cannot fail.
  void Reserve(std::size_t extraPieces);
  // Each needs Reserve(pieces + 2) first (a change splits up to two pieces).
  void Insert(std::int64_t at, const TKPieceList& list) noexcept;
  void Erase(std::int64_t at, std::int64_t count) noexcept;
  void Replace(std::int64_t at, std::int64_t count, const TKPieceList& list) noexcept;

  // The pieces themselves, to keep and put back whole (undo that cannot finish), or to build a
  // whole new sequence (replace all).
  struct Snapshot {
    std::vector<TKPiece> Pieces;
    std::vector<std::int64_t> Starts;
    std::int64_t Size = 0;
    bool Present = false;
  };
  Snapshot Save() const;
  // A sequence of the given pieces (empty ones left out); throws EKOutOfMemory.
  static Snapshot FromPieces(std::vector<TKPiece> pieces);
  void Restore(Snapshot&& snapshot) noexcept;
  const std::vector<TKPiece>& Pieces() const { return pieces_; }

 private:
  // The index of the piece holding pos (pieces_.size() at the end).
  std::size_t Find(std::int64_t pos) const;
  // A piece boundary at pos; returns the index of the piece starting there.
  std::size_t SplitAt(std::int64_t pos) noexcept;
  // Joins piece i with the one before it when they continue each other in one store.
  void JoinWithPrevious(std::size_t i) noexcept;
  void Restart(std::size_t from) noexcept;  // recomputes starts_ from piece from on

  std::vector<TKPiece> pieces_;
  std::vector<std::int64_t> starts_;  // of each piece, ascending
  std::int64_t size_ = 0;
  bool present_ = false;
  std::uint64_t version_ = 0;
  std::shared_ptr<TKAppendStore> append_;  // where typed and pasted bytes go
};

template <class Visit>
bool TKPieceTable::ForEachRun(std::int64_t from, std::int64_t to, Visit&& visit) const {
  from = from < 0 ? 0 : from;
  to = to > size_ ? size_ : to;
  for (std::size_t i = from < to ? Find(from) : pieces_.size(); i < pieces_.size() && starts_[i] < to; ++i) {
    const std::int64_t s = starts_[i] > from ? starts_[i] : from;
    const std::int64_t e = starts_[i] + pieces_[i].Length < to ? starts_[i] + pieces_[i].Length : to;
    if (!visit(pieces_[i], s - starts_[i], e - s, s)) return false;
  }
  return true;
}

template <class Visit>
bool TKPieceTable::ForEachSpan(std::int64_t from, std::int64_t to, Visit&& visit) const {
  return ForEachRun(from, to, [&visit](const TKPiece& piece, std::int64_t offset, std::int64_t length, std::int64_t pos) {
    return visit(piece.Bytes() + offset, length, pos);
  });
}

template <class Visit>
bool TKPieceTable::ForEachSpanBackward(std::int64_t from, std::int64_t to, Visit&& visit) const {
  from = from < 0 ? 0 : from;
  to = to > size_ ? size_ : to;
  if (from >= to) return true;
  for (std::size_t i = Find(to - 1) + 1; i-- > 0 && starts_[i] + pieces_[i].Length > from;) {
    const std::int64_t s = starts_[i] > from ? starts_[i] : from;
    const std::int64_t e = starts_[i] + pieces_[i].Length < to ? starts_[i] + pieces_[i].Length : to;
    if (!visit(pieces_[i].Bytes() + (s - starts_[i]), e - s, s)) return false;
  }
  return true;
}

}  // namespace dhe
