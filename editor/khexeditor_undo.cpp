// Undo and redo: replaying the change lists group by group.
#include <algorithm>

#include "editor/khexeditor.h"

namespace dhe {

namespace {

bool IsDeleteKind(TKHexEditorChangeKind k) { return k >= ckDeleteByte && k <= ckDeleteBytes; }
bool IsInsertKind(TKHexEditorChangeKind k) { return k >= ckInsertByte && k <= ckInsertBytes; }

// Whether one step goes on with the next record.
bool SameStep(const TKHexEditorChangeItem& item, const TKHexEditorChangeItem& next,
              const TKHexEditorChangeItem& first, bool groupUndo) {
  if (item.Group != 0 && next.Group == item.Group) return true;
  return groupUndo && next.GroupKind == first.GroupKind;
}

}  // namespace

void TKCustomHexEditor::ExecuteUndo() {
  TKHexEditorChangeItem* item = undoList_->PopChange();
  const TKHexEditorChangeItem* first = item;
  while (item) {
    const std::int64_t length = std::int64_t(item->Data.size());
    const std::int64_t available = std::max<std::int64_t>(0, std::min(length, dataSize_ - item->SelEnd.Index));
    redoList_->JoinGroup(item->Group, item->GroupKind);
    // The inverse takes the selection from after the change, which is the present one.
    if (item->Kind == ckCaretPos) {
      redoList_->AddChange(ckCaretPos, {}, true);
    } else if (IsDeleteKind(item->Kind)) {
      std::string now;
      if (data_ && available > 0)
        now.assign(reinterpret_cast<const char*>(data_.get() + item->SelEnd.Index), std::size_t(available));
      redoList_->AddChange(InverseChangeKind(item->Kind), std::move(now), item->Inserted);
    } else {
      redoList_->AddChange(InverseChangeKind(item->Kind), item->Data, true);  // shares the bytes
    }
    selEnd_ = item->SelEnd;
    selStart_ = item->SelStart;
    editArea_ = item->EditArea;
    if (IsDeleteKind(item->Kind)) {
      if (item->Inserted) {
        DeleteBytes(item->SelEnd.Index, length);
      } else if (data_) {
        OverwriteBytes(item->SelEnd.Index, item->Data.data(), available);
        Invalidate();
      }
    } else if (IsInsertKind(item->Kind) && !item->Data.empty()) {
      InsertBytes(SelectionStartOrdered().Index, item->Data.data(), length);
    }
    ValidateEditArea();
    SelectionChanged(false, false);
    if (item->Kind != ckCaretPos) DoChange();

    TKHexEditorChangeItem* next = undoList_->PopChange();
    if (!next) break;
    if (!SameStep(*item, *next, *first, HasOption(eoGroupUndo))) {
      undoList_->UnpopChange();
      break;
    }
    item = next;
  }
  redoList_->EndGroup();
  if (!CaretInView()) ExecuteCommand(ecScrollCenter);
}

void TKCustomHexEditor::ExecuteRedo() {
  TKHexEditorChangeItem* item = redoList_->PopChange();
  const TKHexEditorChangeItem* first = item;
  while (item) {
    undoList_->UnpopChange();  // the undo record this came from is valid again
    // That record holds the selection from just before the change: a deletion took the bytes
    // from its lower end, an insertion or an overwrite worked at its caret end. The present
    // selection is not used: caret moves made since the undo merge into an earlier caret record
    // and leave redo available, and replaying at the caret would put bytes where they never were.
    if (undoList_->HasChanges()) {
      const TKHexEditorChangeItem& before = undoList_->Item(undoList_->Index());
      selStart_ = before.SelStart;
      selEnd_ = before.SelEnd;
    }
    const std::int64_t length = std::int64_t(item->Data.size());
    if (IsDeleteKind(item->Kind)) {
      DeleteBytes(SelectionStartOrdered().Index, length);
    } else if (IsInsertKind(item->Kind)) {
      const std::int64_t at = selEnd_.Index;
      if (item->Inserted) {
        if (!item->Data.empty()) InsertBytes(at, item->Data.data(), length);
      } else if (data_) {
        OverwriteBytes(at, item->Data.data(), std::min(length, dataSize_ - at));
        Invalidate();
      }
    }
    selEnd_ = item->SelEnd;
    selStart_ = item->SelStart;
    editArea_ = item->EditArea;
    ValidateEditArea();
    SelectionChanged(false, false);
    if (item->Kind != ckCaretPos) DoChange();

    TKHexEditorChangeItem* next = redoList_->PopChange();
    if (!next) break;
    if (!SameStep(*item, *next, *first, HasOption(eoGroupUndo))) {
      redoList_->UnpopChange();
      break;
    }
    item = next;
  }
  if (!CaretInView()) ExecuteCommand(ecScrollCenter);
}

}  // namespace dhe
