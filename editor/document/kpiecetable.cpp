#include "editor/document/kpiecetable.h"

#include <algorithm>
#include <cstring>

#include "platform/system/kerrors.h"

namespace dhe {

namespace {

// Typed bytes go into stores of this size; a larger paste gets a store of its own.
constexpr std::int64_t kAppendStoreSize = 65536;

}  // namespace

std::string TKPieceList::ToString() const {
  std::string text;
  text.reserve(std::size_t(Size));
  for (const TKPiece& p : Pieces) text.append(reinterpret_cast<const char*>(p.Bytes()), std::size_t(p.Length));
  return text;
}

void TKPieceTable::Assign(std::shared_ptr<const TKByteStore> store) {
  const std::int64_t size = store ? store->Size() : 0;
  std::vector<TKPiece> pieces;
  if (size > 0) {
    CheckAllocation(sizeof(TKPiece));
    pieces.push_back({std::move(store), 0, size});
  }
  tree_ = TKPieceTree::Build(std::move(pieces));
  present_ = true;
  ++version_;
}

void TKPieceTable::Reset() noexcept {
  tree_ = TKPieceTree();
  splicer_ = TKPieceTreeSplicer();
  present_ = false;
  ++version_;
  append_.reset();
}

void TKPieceTable::Trim() noexcept {
  if (Size() == 0) Reset();
}

// ---- Reading ----

std::uint8_t TKPieceTable::At(std::int64_t pos) const {
  if (pos < 0 || pos >= Size()) return 0;
  const TKPieceCursor c(tree_, pos);
  return c.Piece().Bytes()[pos - c.Start()];
}

std::int64_t TKPieceTable::Read(std::int64_t from, std::int64_t to, std::uint8_t* out) const {
  std::int64_t done = 0;
  ForEachSpan(from, to, [&](const std::uint8_t* bytes, std::int64_t length, std::int64_t) {
    std::memcpy(out + done, bytes, std::size_t(length));
    done += length;
    return true;
  });
  return done;
}

std::string TKPieceTable::ReadString(std::int64_t from, std::int64_t to) const {
  from = std::max<std::int64_t>(from, 0);
  to = std::min(to, Size());
  if (from >= to) return {};
  CheckAllocation(std::size_t(to - from));
  std::string text(std::size_t(to - from), '\0');
  Read(from, to, reinterpret_cast<std::uint8_t*>(text.data()));
  return text;
}

void TKPieceTable::LetPagesGo(std::int64_t from, std::int64_t to) const {
  ForEachRun(from, to, [](const TKPiece& piece, std::int64_t offset, std::int64_t length, std::int64_t) {
    piece.Store->LetPagesGo(piece.Offset + offset, length);
    return true;
  });
}

TKPieceList TKPieceTable::Slice(std::int64_t at, std::int64_t count) const {
  TKPieceList list;
  at = std::max<std::int64_t>(at, 0);
  const std::int64_t to = std::min(at + std::max<std::int64_t>(count, 0), Size());
  if (at >= to) return list;
  // Counted first, so that the one allocation is asked for before any piece is copied.
  std::size_t n = 0;
  ForEachRun(at, to, [&n](const TKPiece&, std::int64_t, std::int64_t, std::int64_t) { return ++n, true; });
  CheckAllocation(n * sizeof(TKPiece));
  list.Pieces.reserve(n);
  ForEachRun(at, to, [&list](const TKPiece& p, std::int64_t offset, std::int64_t length, std::int64_t) {
    list.Pieces.push_back({p.Store, p.Offset + offset, length});
    return true;
  });
  list.Size = to - at;
  return list;
}

std::vector<TKPiece> TKPieceTable::Pieces() const {
  std::vector<TKPiece> pieces;
  CheckAllocation(PieceCount() * sizeof(TKPiece));
  pieces.reserve(PieceCount());
  ForEachPiece([&pieces](const TKPiece& p) { pieces.push_back(p); });
  return pieces;
}

// ---- Changing ----

TKPieceList TKPieceTable::Append(const std::uint8_t* bytes, std::int64_t count) {
  TKPieceList list;
  if (count <= 0 || !bytes) return list;
  CheckAllocation(sizeof(TKPiece));
  list.Pieces.reserve(1);
  std::shared_ptr<TKAppendStore> store = append_;
  if (!store || store->Room() < count) {
    CheckAllocation(sizeof(TKAppendStore));
    store = std::make_shared<TKAppendStore>(std::max(count, kAppendStoreSize));
    // A paste larger than a store keeps the room of the present one for typing.
    if (!append_ || count < kAppendStoreSize) append_ = store;
  }
  const std::int64_t offset = store->Append(bytes, count);
  list.Pieces.push_back({std::move(store), offset, count});
  list.Size = count;
  return list;
}

void TKPieceTable::PrepareInsert(std::int64_t count) {
  Reserve(8);
  if (count <= 0 || count >= kAppendStoreSize || (append_ && append_->Room() >= count)) return;
  CheckAllocation(sizeof(TKAppendStore));
  append_ = std::make_shared<TKAppendStore>(kAppendStoreSize);
}

void TKPieceTable::Reserve(std::size_t extraPieces) { splicer_.Reserve(tree_, extraPieces); }

namespace {

// Whether q goes on where p stops in the same store, so that the two can be one piece.
bool Continues(const TKPiece& p, const TKPiece& q) {
  return p.Store == q.Store && p.Offset + p.Length == q.Offset;
}

}  // namespace

void TKPieceTable::Change(std::int64_t from, std::int64_t to, const std::vector<TKPiece>& list) noexcept {
  // The pieces the change touches, from the one before from to the one after to, go; in their
  // place come what they keep outside the change and the new pieces, joined at the two seams.
  std::vector<TKPiece>& staged = splicer_.Staging();
  staged.clear();
  std::int64_t first = from, last = to;
  TKPiece tail;
  const auto keepTail = [&](const TKPieceCursor& c) {
    last = c.Start() + c.Piece().Length;
    tail = {c.Piece().Store, c.Piece().Offset + (to - c.Start()), last - to};
  };
  if (from > 0) {
    TKPieceCursor c(tree_, from - 1);
    first = c.Start();
    staged.push_back({c.Piece().Store, c.Piece().Offset, from - first});
    // Typing and small deletions end in the same piece or the next: no second search.
    const std::int64_t end = first + c.Piece().Length;
    if (to < end || (to == end && to < Size() && c.Next()))
      keepTail(c);
    else if (to < Size())
      keepTail(TKPieceCursor(tree_, to));
  } else if (to < Size()) {
    keepTail(TKPieceCursor(tree_, to));
  }
  bool joinable = true;  // whether the next piece meets a seam
  for (const TKPiece& p : list) {
    if (p.Length <= 0) continue;
    if (joinable && !staged.empty() && Continues(staged.back(), p))
      staged.back().Length += p.Length;
    else
      staged.push_back(p);
    joinable = false;
  }
  if (tail.Length > 0) {
    if (!staged.empty() && Continues(staged.back(), tail))
      staged.back().Length += tail.Length;
    else
      staged.push_back(std::move(tail));
  }
  splicer_.Splice(tree_, first, last);
  ++version_;
}

void TKPieceTable::Insert(std::int64_t at, const TKPieceList& list) noexcept {
  if (list.Size <= 0 || at < 0 || at > Size()) return;
  Change(at, at, list.Pieces);
  present_ = true;
}

void TKPieceTable::Erase(std::int64_t at, std::int64_t count) noexcept {
  if (count <= 0 || at < 0 || count > Size() - at) return;
  Change(at, at + count, {});
}

void TKPieceTable::Replace(std::int64_t at, std::int64_t count, const TKPieceList& list) noexcept {
  // What Erase and then Insert would do, in one change.
  if (count <= 0 || at < 0 || count > Size() - at) count = 0;
  const bool inserts = list.Size > 0 && at >= 0 && at <= Size() - count;
  if (!inserts) {
    Erase(at, count);
    return;
  }
  Change(at, at + count, list.Pieces);
  present_ = true;
}

TKPieceTable::Snapshot TKPieceTable::Save() const {
  Snapshot s;
  s.tree_ = tree_;
  s.present_ = present_;
  return s;
}

TKPieceTable::Snapshot TKPieceTable::FromPieces(std::vector<TKPiece> pieces) {
  Snapshot s;
  s.tree_ = TKPieceTree::Build(std::move(pieces));
  s.present_ = true;
  return s;
}

void TKPieceTable::Restore(Snapshot&& snapshot) noexcept {
  tree_ = std::move(snapshot.tree_);
  present_ = snapshot.present_;
  ++version_;
}

}  // namespace dhe
