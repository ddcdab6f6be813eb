#include "editor/document/khexeditorchanges.h"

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
    case ckCaretPos: break;
  }
  return ckCaretPos;
}

TKHexEditorChangeList::TKHexEditorChangeList(const TKHexEditorChangeSource& editor,
                                             TKHexEditorChangeList* redoList)
    : editor_(editor), redoList_(redoList) {}

void TKHexEditorChangeList::Reserve(std::int32_t count) {
  const std::int32_t stale = Count() - (index_ + 1);
  const std::size_t wanted = std::size_t(std::max(count - stale, 0));
  if (spares_.size() < wanted) {
    spares_.reserve(wanted);
    while (spares_.size() < wanted) spares_.push_back(std::make_unique<TKHexEditorChangeItem>());
  }
  items_.reserve(items_.size() + wanted);
}

std::unique_ptr<TKHexEditorChangeItem> TKHexEditorChangeList::NewItem() {
  if (spares_.empty()) return std::make_unique<TKHexEditorChangeItem>();
  std::unique_ptr<TKHexEditorChangeItem> item = std::move(spares_.back());
  spares_.pop_back();
  *item = TKHexEditorChangeItem{};
  return item;
}

void TKHexEditorChangeList::AddChange(TKHexEditorChangeKind kind, TKChangeBytes data, bool inserted,
                                      std::int64_t position) {
  // A run of caret moves keeps only the first record: the selection from before the run.
  if (kind == ckCaretPos && !inserted && index_ >= 0 && At(index_).Kind == ckCaretPos) return;
  // What may fail comes first: a new record at the end of the list.
  if (index_ + 1 >= Count()) {
    std::unique_ptr<TKHexEditorChangeItem> item = NewItem();
    items_.push_back(std::move(item));
  }
  // A full list makes room by forgetting its oldest record; refusing the new one would let a
  // later undo replay records against bytes they no longer describe.
  while (index_ >= limit_ - 1 && index_ >= 0) DropOldest();

  const std::int32_t slot = index_ + 1;
  if (slot <= saveIndex_) {
    // The records from here to the save point are overwritten: the saved bytes stay reachable
    // only when all of them merely moved the caret.
    bool bytesChanged = savePointLost_;
    for (std::int32_t i = slot; i <= saveIndex_ && i < Count() && !bytesChanged; ++i)
      bytesChanged = At(i).Kind != ckCaretPos;
    if (bytesChanged) savePointLost_ = true;
    saveIndex_ = slot - 1;
  }
  index_ = slot;
  TKHexEditorChangeItem* item = &At(slot);

  if (groupLevel_ > 0) {
    item->Group = group_;
    item->GroupKind = groupKind_;
  } else {
    item->Group = 0;
    item->GroupKind = kind;
  }
  item->Kind = kind;
  item->EditArea = editor_.ChangeEditArea();
  item->SelEnd = editor_.ChangeSelEnd();
  item->SelStart = editor_.ChangeSelStart();
  item->Data = std::move(data);
  item->Inserted = inserted;
  item->Position = position;

  if (redoList_) redoList_->Clear();
  if (OnChange) OnChange(*this, kind);
}

void TKHexEditorChangeList::BeginGroup(TKHexEditorChangeKind kind) {
  if (groupLevel_ == 0) {
    groupKind_ = kind;
    if (++group_ == 0) group_ = 1;  // a new group never gets number 0
  }
  ++groupLevel_;
}

void TKHexEditorChangeList::EndGroup() {
  if (groupLevel_ > 0) --groupLevel_;
}

void TKHexEditorChangeList::JoinGroup(std::uint32_t group, TKHexEditorChangeKind groupKind) {
  group_ = group;
  groupKind_ = groupKind;
  groupLevel_ = 1;
}

void TKHexEditorChangeList::Clear() {
  items_.clear();
  first_ = 0;
  groupLevel_ = 0;
  index_ = -1;
  saveIndex_ = -1;
  savePointLost_ = false;
}

TKHexEditorChangeItem* TKHexEditorChangeList::PopChange() {
  if (!HasChanges()) return nullptr;
  return &At(index_--);
}

void TKHexEditorChangeList::UnpopChange() {
  if (index_ < Count() - 1) ++index_;
}

bool TKHexEditorChangeList::Modified() const {
  if (savePointLost_) return true;
  for (std::int32_t i = saveIndex_ + 1; i <= index_; ++i)
    if (Item(i).Kind != ckCaretPos) return true;
  return false;
}

void TKHexEditorChangeList::SetSavePoint() {
  saveIndex_ = index_;
  savePointLost_ = false;
}

void TKHexEditorChangeList::DropOldest() noexcept {
  if (Count() == 0) return;
  const bool changedBytes = Item(0).Kind != ckCaretPos;
  items_[first_++].reset();
  // Closing the gap now and then moves pointers only: no memory is asked for.
  if (first_ >= 64 && first_ * 2 >= items_.size()) {
    items_.erase(items_.begin(), items_.begin() + std::ptrdiff_t(first_));
    first_ = 0;
  }
  --index_;
  if (saveIndex_ >= 0) {
    --saveIndex_;  // the saved state is still reachable, one position lower
  } else if (changedBytes) {
    savePointLost_ = true;  // the saved state lay before the record that is gone
  }
}

void TKHexEditorChangeList::SetLimit(std::int32_t value) {
  if (value == limit_) return;
  limit_ = std::clamp(value, 100, 10000);
  while (Count() > limit_) {
    if (index_ >= 0) {
      DropOldest();
    } else {
      // Only stale records are left; the redo records that lead back to them go too.
      items_.pop_back();
      if (redoList_) redoList_->Clear();
    }
  }
  index_ = std::min(index_, limit_ - 1);
}

}  // namespace dhe
