#include "editor/document/khexhistory.h"

#include <algorithm>

namespace dhe {

TKChangeBytes::TKChangeBytes(const std::string& bytes) {
  if (bytes.empty()) return;
  TKPieceList list;
  list.Pieces.push_back({TKOwnedStore::Copy(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            std::int64_t(bytes.size())),
                         0, std::int64_t(bytes.size())});
  list.Size = std::int64_t(bytes.size());
  list_ = std::make_shared<const TKPieceList>(std::move(list));
}

TKChangeBytes::TKChangeBytes(TKPieceList pieces) {
  if (pieces.Size > 0) list_ = std::make_shared<const TKPieceList>(std::move(pieces));
}

const TKPieceList& TKChangeBytes::Pieces() const {
  static const TKPieceList none;
  return list_ ? *list_ : none;
}

TKHexEditorChangeKind InverseChangeKind(TKHexEditorChangeKind kind) {
  switch (kind) {
    case ckDeleteByte: return ckInsertByte;
    case ckDeleteDigits: return ckInsertDigits;
    case ckDeleteBytes: return ckInsertBytes;
    case ckInsertByte: return ckDeleteByte;
    case ckInsertDigits: return ckDeleteDigits;
    case ckInsertBytes: return ckDeleteBytes;
    case ckCaretPos: case ckWriteValue: break;
  }
  return ckCaretPos;
}

// ---- A record undoing and redoing itself ----

namespace {

// Puts pieces in at, or writes them over the bytes there as far as the data reaches.
void PutPieces(TKPieceTable& bytes, std::int64_t at, const TKPieceList& pieces, bool insert) {
  bytes.Reserve(pieces.Pieces.size() + 4);
  if (insert)
    bytes.Insert(at, pieces);
  else
    bytes.Replace(at, std::min(pieces.Size, bytes.Size() - at), pieces);
}

TKByteChange Clipped(std::int64_t size, std::int64_t at, std::int64_t removed, std::int64_t inserted) {
  at = std::clamp<std::int64_t>(at, 0, size);
  return {at, std::clamp<std::int64_t>(removed, 0, size - at), std::max<std::int64_t>(inserted, 0)};
}

}  // namespace

void TKHexEditorChangeItem::Revert(TKPieceTable& bytes) {
  if (!ChangesBytes()) return;
  if (IsDeleteKind(Kind)) {
    // Redo puts back what goes away now: the bytes put in, or those written over, as far as the
    // data reaches.
    const std::int64_t from = std::clamp<std::int64_t>(Position, 0, bytes.Size());
    RedoData = TKChangeBytes(bytes.Slice(from, std::min<std::int64_t>(std::int64_t(Data.size()), bytes.Size() - from)));
  }
  if (Inserted && IsDeleteKind(Kind)) {
    bytes.Reserve(4);
    bytes.Erase(Position, std::int64_t(Data.size()));
  } else {
    PutPieces(bytes, Position, Data.Pieces(), Inserted);
  }
}

void TKHexEditorChangeItem::Apply(TKPieceTable& bytes) const {
  if (!ChangesBytes()) return;
  if (IsDeleteKind(Kind)) {
    PutPieces(bytes, Position, RedoData.Pieces(), Inserted);
  } else {
    bytes.Reserve(4);
    bytes.Erase(Position, std::int64_t(Data.size()));
  }
}

TKByteChange TKHexEditorChangeItem::RevertRange(std::int64_t size) const {
  const std::int64_t n = std::int64_t(Data.size());
  if (!ChangesBytes()) return {};
  if (Inserted && IsDeleteKind(Kind)) return Clipped(size, Position, n, 0);
  return Clipped(size, Position, Inserted ? 0 : n, n);
}

TKByteChange TKHexEditorChangeItem::ApplyRange(std::int64_t size) const {
  if (!ChangesBytes()) return {};
  if (!IsDeleteKind(Kind)) return Clipped(size, Position, std::int64_t(Data.size()), 0);
  const std::int64_t n = std::int64_t(RedoData.size());
  return Clipped(size, Position, Inserted ? 0 : n, n);
}

// ---- The sequence ----

void TKHexHistory::Reserve(std::int32_t count) {
  const std::size_t wanted = std::size_t(std::max(count, 0));
  if (spares_.size() < wanted) {
    spares_.reserve(wanted);
    while (spares_.size() < wanted) spares_.push_back(std::make_unique<TKHexEditorChangeItem>());
  }
  items_.reserve(items_.size() + wanted);
}

std::unique_ptr<TKHexEditorChangeItem> TKHexHistory::NewItem() {
  if (spares_.empty()) return std::make_unique<TKHexEditorChangeItem>();
  std::unique_ptr<TKHexEditorChangeItem> item = std::move(spares_.back());
  spares_.pop_back();
  *item = TKHexEditorChangeItem{};
  return item;
}

bool TKHexHistory::AddChange(TKHexEditorChangeKind kind, TKChangeBytes data, bool inserted, std::int64_t position) {
  // A run of caret moves keeps only the first record: undo goes back to where the run began.
  if (kind == ckCaretPos && !inserted && position_ > 0 && Item(position_ - 1).Kind == ckCaretPos) return false;
  // What may fail comes first: the new record and room for it.
  std::unique_ptr<TKHexEditorChangeItem> item = NewItem();
  items_.reserve(items_.size() + 1);
  // A full history makes room by forgetting its oldest record; refusing the new one would let a
  // later undo replay records against bytes they no longer describe.
  while (position_ >= limit_ && position_ > 0) DropOldest();

  if (position_ < savePosition_) {
    // The records from here to the save point go: the saved bytes stay reachable only when all
    // of them merely moved the caret.
    bool bytesChanged = savePointLost_;
    for (std::int32_t i = position_; i < savePosition_ && i < Count() && !bytesChanged; ++i)
      bytesChanged = Item(i).Kind != ckCaretPos;
    if (bytesChanged) savePointLost_ = true;
    savePosition_ = position_;
  }
  DropRedo();

  if (groupLevel_ > 0) {
    item->Group = group_;
    item->GroupKind = groupKind_;
  } else {
    item->Group = 0;
    item->GroupKind = kind;
  }
  item->Kind = kind;
  item->Serial = nextSerial_++;
  item->Data = std::move(data);
  item->Inserted = inserted;
  item->Position = position;
  items_.push_back(std::move(item));
  ++position_;
  return true;
}

void TKHexHistory::BeginGroup(TKHexEditorChangeKind kind) {
  if (groupLevel_ == 0) {
    groupKind_ = kind;
    if (++group_ == 0) group_ = 1;  // a new group never gets number 0
  }
  ++groupLevel_;
}

void TKHexHistory::EndGroup() {
  if (groupLevel_ > 0) --groupLevel_;
}

void TKHexHistory::JoinGroup(std::uint32_t group, TKHexEditorChangeKind groupKind) {
  group_ = group;
  groupKind_ = groupKind;
  groupLevel_ = 1;
}

void TKHexHistory::Clear() {
  items_.clear();
  first_ = 0;
  groupLevel_ = 0;
  position_ = 0;
  savePosition_ = 0;
  savePointLost_ = false;
}

bool TKHexHistory::SameStep(const TKHexEditorChangeItem& item, const TKHexEditorChangeItem& next,
                            const TKHexEditorChangeItem& first, bool groupUndo) {
  if (item.Group != 0 && next.Group == item.Group) return true;
  // Each value written whole is a step of its own, even after another at the same place.
  return groupUndo && next.GroupKind == first.GroupKind && first.GroupKind != ckWriteValue;
}

std::int32_t TKHexHistory::StepEnd(bool undo, bool groupUndo) const {
  const std::int32_t step = undo ? -1 : 1;
  // The record the step would replay next from a position, or none.
  const auto next = [this, undo](std::int32_t at) -> const TKHexEditorChangeItem* {
    if (undo ? at <= 0 : at >= Count()) return nullptr;
    return &Item(undo ? at - 1 : at);
  };
  std::int32_t at = position_;
  const TKHexEditorChangeItem* first = next(at);
  if (!first) return at;
  const TKHexEditorChangeItem* previous = first;
  at += step;
  while (const TKHexEditorChangeItem* item = next(at)) {
    if (!SameStep(*previous, *item, *first, groupUndo)) break;
    previous = item;
    at += step;
  }
  return at;
}

bool TKHexHistory::StepBack() {
  if (!CanUndo()) return false;
  --position_;
  return true;
}

bool TKHexHistory::StepOn() {
  if (!CanRedo()) return false;
  ++position_;
  return true;
}

bool TKHexHistory::Modified() const {
  if (savePointLost_) return true;
  for (std::int32_t i = savePosition_; i < position_; ++i)
    if (Item(i).Kind != ckCaretPos) return true;
  return false;
}

bool TKHexHistory::DiffersFromSavePoint() const {
  if (Modified()) return true;
  // Below the save point the records up to it wait for redo; any of them that changed bytes
  // separates the data from what was saved.
  for (std::int32_t i = position_; i < std::min(savePosition_, Count()); ++i)
    if (Item(i).Kind != ckCaretPos) return true;
  return false;
}

void TKHexHistory::SetSavePoint() {
  savePosition_ = position_;
  savePointLost_ = false;
}

void TKHexHistory::DropOldest() noexcept {
  if (Count() == 0) return;
  const bool changedBytes = Item(0).Kind != ckCaretPos;
  items_[first_++].reset();
  // Closing the gap now and then moves pointers only: no memory is asked for.
  if (first_ >= 64 && first_ * 2 >= items_.size()) {
    items_.erase(items_.begin(), items_.begin() + std::ptrdiff_t(first_));
    first_ = 0;
  }
  if (position_ > 0) --position_;
  if (savePosition_ > 0) {
    --savePosition_;  // the saved state is still reachable, one position lower
  } else if (changedBytes) {
    savePointLost_ = true;  // the saved state lay before the record that is gone
  }
}

void TKHexHistory::DropRedo() noexcept {
  while (Count() > position_) items_.pop_back();
}

void TKHexHistory::SetLimit(std::int32_t value) {
  value = std::clamp(value, 100, 10000);
  if (value == limit_) return;
  limit_ = value;
  while (Count() > limit_) {
    if (position_ > 0)
      DropOldest();
    else
      DropRedo();  // only records waiting for redo are left: they all go
  }
}

}  // namespace dhe
