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
  std::vector<TKPiece> pieces;
  std::vector<std::int64_t> starts;
  const std::int64_t size = store ? store->Size() : 0;
  if (size > 0) {
    CheckAllocation(sizeof(TKPiece) + sizeof(std::int64_t));
    pieces.push_back({std::move(store), 0, size});
    starts.push_back(0);
  }
  pieces_.swap(pieces);
  starts_.swap(starts);
  size_ = size;
  present_ = true;
  ++version_;
}

void TKPieceTable::Reset() noexcept {
  pieces_.clear();
  pieces_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
  size_ = 0;
  present_ = false;
  ++version_;
  append_.reset();
}

void TKPieceTable::Trim() noexcept {
  if (size_ == 0) Reset();
}

// ---- Reading ----

std::size_t TKPieceTable::Find(std::int64_t pos) const {
  if (pos >= size_) return pieces_.size();
  return std::size_t(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) - 1;
}

std::uint8_t TKPieceTable::At(std::int64_t pos) const {
  if (pos < 0 || pos >= size_) return 0;
  const std::size_t i = Find(pos);
  return pieces_[i].Bytes()[pos - starts_[i]];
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
  to = std::min(to, size_);
  if (from >= to) return {};
  CheckAllocation(std::size_t(to - from));
  std::string text(std::size_t(to - from), '\0');
  Read(from, to, reinterpret_cast<std::uint8_t*>(text.data()));
  return text;
}

TKPieceList TKPieceTable::Slice(std::int64_t at, std::int64_t count) const {
  TKPieceList list;
  at = std::max<std::int64_t>(at, 0);
  const std::int64_t to = std::min(at + std::max<std::int64_t>(count, 0), size_);
  if (at >= to) return list;
  const std::size_t first = Find(at), last = Find(to - 1);
  CheckAllocation((last - first + 1) * sizeof(TKPiece));
  list.Pieces.reserve(last - first + 1);
  for (std::size_t i = first; i <= last; ++i) {
    const std::int64_t s = std::max(starts_[i], at), e = std::min(starts_[i] + pieces_[i].Length, to);
    list.Pieces.push_back({pieces_[i].Store, pieces_[i].Offset + (s - starts_[i]), e - s});
  }
  list.Size = to - at;
  return list;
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

void TKPieceTable::Reserve(std::size_t extraPieces) {
  const std::size_t needed = pieces_.size() + extraPieces;
  if (needed <= pieces_.capacity() && needed <= starts_.capacity()) return;
  // Growing by half at a time: typing byte by byte reallocates the sequence only now and then.
  const std::size_t capacity = std::max(needed, pieces_.size() + pieces_.size() / 2);
  CheckAllocation(capacity * (sizeof(TKPiece) + sizeof(std::int64_t)));
  pieces_.reserve(capacity);
  starts_.reserve(capacity);
}

std::size_t TKPieceTable::SplitAt(std::int64_t pos) noexcept {
  const std::size_t i = Find(pos);
  if (i == pieces_.size() || starts_[i] == pos) return i;
  TKPiece& p = pieces_[i];
  const std::int64_t head = pos - starts_[i];
  TKPiece tail{p.Store, p.Offset + head, p.Length - head};
  p.Length = head;
  pieces_.insert(pieces_.begin() + std::ptrdiff_t(i + 1), std::move(tail));
  starts_.insert(starts_.begin() + std::ptrdiff_t(i + 1), pos);
  return i + 1;
}

void TKPieceTable::JoinWithPrevious(std::size_t i) noexcept {
  if (i == 0 || i >= pieces_.size()) return;
  TKPiece& before = pieces_[i - 1];
  const TKPiece& p = pieces_[i];
  if (before.Store != p.Store || before.Offset + before.Length != p.Offset) return;
  before.Length += p.Length;
  pieces_.erase(pieces_.begin() + std::ptrdiff_t(i));
  starts_.erase(starts_.begin() + std::ptrdiff_t(i));
}

void TKPieceTable::Restart(std::size_t from) noexcept {
  if (from == 0 && !starts_.empty()) starts_[0] = 0;
  for (std::size_t j = std::max<std::size_t>(from, 1); j < pieces_.size(); ++j)
    starts_[j] = starts_[j - 1] + pieces_[j - 1].Length;
}

void TKPieceTable::Insert(std::int64_t at, const TKPieceList& list) noexcept {
  if (list.Size <= 0 || at < 0 || at > size_) return;
  const std::size_t i = SplitAt(at), k = list.Pieces.size();
  pieces_.insert(pieces_.begin() + std::ptrdiff_t(i), list.Pieces.begin(), list.Pieces.end());
  starts_.insert(starts_.begin() + std::ptrdiff_t(i), k, at);
  size_ += list.Size;
  present_ = true;
  ++version_;
  Restart(i);
  JoinWithPrevious(i + k);
  JoinWithPrevious(i);
}

void TKPieceTable::Erase(std::int64_t at, std::int64_t count) noexcept {
  if (count <= 0 || at < 0 || count > size_ - at) return;
  const std::size_t i = SplitAt(at);
  const std::size_t j = SplitAt(at + count);
  pieces_.erase(pieces_.begin() + std::ptrdiff_t(i), pieces_.begin() + std::ptrdiff_t(j));
  starts_.erase(starts_.begin() + std::ptrdiff_t(i), starts_.begin() + std::ptrdiff_t(j));
  size_ -= count;
  ++version_;
  Restart(i);
  JoinWithPrevious(i);
}

void TKPieceTable::Replace(std::int64_t at, std::int64_t count, const TKPieceList& list) noexcept {
  Erase(at, count);
  Insert(at, list);
}

TKPieceTable::Snapshot TKPieceTable::Save() const {
  CheckAllocation(pieces_.size() * (sizeof(TKPiece) + sizeof(std::int64_t)));
  return {pieces_, starts_, size_, present_};
}

TKPieceTable::Snapshot TKPieceTable::FromPieces(std::vector<TKPiece> pieces) {
  Snapshot s;
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const TKPiece& p) { return p.Length <= 0; }),
               pieces.end());
  CheckAllocation(pieces.size() * sizeof(std::int64_t));
  s.Starts.reserve(pieces.size());
  for (const TKPiece& p : pieces) {
    s.Starts.push_back(s.Size);
    s.Size += p.Length;
  }
  s.Pieces = std::move(pieces);
  s.Present = true;
  return s;
}

void TKPieceTable::Restore(Snapshot&& snapshot) noexcept {
  pieces_ = std::move(snapshot.Pieces);
  starts_ = std::move(snapshot.Starts);
  size_ = snapshot.Size;
  present_ = snapshot.Present;
  ++version_;
}

}  // namespace dhe
