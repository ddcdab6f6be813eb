// The editor's data as a sequence of pieces, each a run of bytes in a store. Inserting, deleting
// and overwriting change pieces only and never move the stores' bytes, so a change costs the
// same at the front of a huge file as in a small one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kbytestore.h"
#include "editor/document/kpiecetree.h"

namespace dhe {

// Pieces that together hold some bytes, in order: what an undo record keeps.
struct TKPieceList {
  std::vector<TKPiece> Pieces;
  std::int64_t Size = 0;
  std::string ToString() const;
};

// The pieces lie in a balanced tree (kpiecetree.h): finding a position and changing the pieces
// there cost the logarithm of their number, and a snapshot shares the tree.
class TKPieceTable {
 public:
  std::int64_t Size() const { return tree_.Size; }
  // Whether there is data at all; an empty document has none, a file of zero bytes has.
  bool Present() const { return present_; }
  std::size_t PieceCount() const { return tree_.Count; }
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
  // Calls visit(piece) for every piece in order.
  template <class Visit>
  void ForEachPiece(Visit&& visit) const;
  // The bytes from..to-1 were read and are not wanted again soon: the pages of those that lie in
  // a mapped file leave the program's memory (TKByteStore::LetPagesGo).
  void LetPagesGo(std::int64_t from, std::int64_t to) const;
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
  // whole new sequence (replace all). A snapshot shares the table's nodes: keeping one costs
  // nothing until the table changes, and then only the nodes the change copies.
  class Snapshot {
   private:
    friend class TKPieceTable;
    TKPieceTree tree_;
    bool present_ = false;
  };
  Snapshot Save() const;
  // A sequence of the given pieces (empty ones left out); throws EKOutOfMemory.
  static Snapshot FromPieces(std::vector<TKPiece> pieces);
  void Restore(Snapshot&& snapshot) noexcept;
  // A copy of every piece in order; ForEachPiece visits them without one.
  std::vector<TKPiece> Pieces() const;

 private:
  // Puts the pieces of list in place of the bytes from..to-1, joining them with the pieces either
  // side where they continue each other in one store.
  void Change(std::int64_t from, std::int64_t to, const std::vector<TKPiece>& list) noexcept;

  TKPieceTree tree_;
  TKPieceTreeSplicer splicer_;  // memory the next change may need, set aside
  bool present_ = false;
  std::uint64_t version_ = 0;
  std::shared_ptr<TKAppendStore> append_;  // where typed and pasted bytes go
};

template <class Visit>
bool TKPieceTable::ForEachRun(std::int64_t from, std::int64_t to, Visit&& visit) const {
  from = from < 0 ? 0 : from;
  to = to > Size() ? Size() : to;
  if (from >= to) return true;
  for (TKPieceCursor c(tree_, from);;) {
    const TKPiece& piece = c.Piece();
    const std::int64_t start = c.Start(), end = start + piece.Length;
    const std::int64_t s = start > from ? start : from;
    const std::int64_t e = end < to ? end : to;
    if (!visit(piece, s - start, e - s, s)) return false;
    if (end >= to || !c.Next()) return true;
  }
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
  to = to > Size() ? Size() : to;
  if (from >= to) return true;
  for (TKPieceCursor c(tree_, to - 1);;) {
    const TKPiece& piece = c.Piece();
    const std::int64_t start = c.Start(), end = start + piece.Length;
    const std::int64_t s = start > from ? start : from;
    const std::int64_t e = end < to ? end : to;
    if (!visit(piece.Bytes() + (s - start), e - s, s)) return false;
    if (start <= from || !c.Prev()) return true;
  }
}

template <class Visit>
void TKPieceTable::ForEachPiece(Visit&& visit) const {
  if (Size() == 0) return;
  for (TKPieceCursor c(tree_, 0);;) {
    visit(c.Piece());
    if (!c.Next()) return;
  }
}

}  // namespace dhe
