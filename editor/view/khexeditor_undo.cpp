// Undo and redo: replaying the change lists group by group, through one loop that records
// nothing in the undo list.
#include <algorithm>

#include "editor/view/khexeditor.h"

namespace dhe {

namespace {

bool IsDeleteKind(TKHexEditorChangeKind k) { return k >= ckDeleteByte && k <= ckDeleteBytes; }

// Whether one step goes on with the next record.
bool SameStep(const TKHexEditorChangeItem& item, const TKHexEditorChangeItem& next,
              const TKHexEditorChangeItem& first, bool groupUndo) {
  if (item.Group != 0 && next.Group == item.Group) return true;
  return groupUndo && next.GroupKind == first.GroupKind;
}

// Ends the group that undo opens in the redo list, on every path.
class JoinedGroup {
 public:
  explicit JoinedGroup(TKHexEditorChangeList& list) : list_(list) {}
  ~JoinedGroup() { list_.EndGroup(); }
  JoinedGroup(const JoinedGroup&) = delete;
  JoinedGroup& operator=(const JoinedGroup&) = delete;

 private:
  TKHexEditorChangeList& list_;
};

}  // namespace

void TKCustomHexEditor::ApplyRecord(const TKHexEditorChangeItem& item) {
  const std::int64_t at = item.Position, length = std::int64_t(item.Data.size());
  if (item.Kind == ckCaretPos || at < 0) return;
  const TKPieceList& pieces = item.Data.Pieces();
  bytes_.Reserve(pieces.Pieces.size() + 4);
  if (!item.Inserted)
    bytes_.Replace(at, std::min(length, bytes_.Size() - at), pieces);
  else if (IsDeleteKind(item.Kind))
    bytes_.Erase(at, length);
  else
    bytes_.Insert(at, pieces);
}

void TKCustomHexEditor::ReplayRecord(TKHexEditorChangeList& from, TKHexEditorChangeItem& item, bool undo) {
  try {
    if (undo) {
      // The redo record keeps what goes away now: the inserted bytes or those written over, as
      // far as the data reaches.
      TKChangeBytes inverse = item.Data;
      if (IsDeleteKind(item.Kind) && item.Position >= 0) {
        const std::int64_t from = std::clamp<std::int64_t>(item.Position, 0, bytes_.Size());
        const std::int64_t count = std::min<std::int64_t>(std::int64_t(item.Data.size()), bytes_.Size() - from);
        inverse = TKChangeBytes(bytes_.Slice(from, count));
      }
      redoList_->Reserve(1);
      ApplyRecord(item);
      redoList_->JoinGroup(item.Group, item.GroupKind);
      // The inverse takes the selection from after the change, which is the present one.
      redoList_->AddChange(InverseChangeKind(item.Kind), std::move(inverse),
                           item.Kind == ckCaretPos || !IsDeleteKind(item.Kind) || item.Inserted, item.Position);
    } else {
      ApplyRecord(item);
      undoList_->UnpopChange();  // the undo record this came from is valid again
    }
  } catch (...) {
    from.UnpopChange();  // the record stays to be replayed
    throw;
  }
}

void TKCustomHexEditor::Replay(bool undo) {
  TKHexEditorChangeList& from = undo ? *undoList_ : *redoList_;
  TKHexEditorChangeList& to = undo ? *redoList_ : *undoList_;
  const TKHexEditorSelection oldStart = selStart_, oldEnd = selEnd_;
  const TKHexEditorArea oldArea = editArea_;
  // The pieces as they were, to put back when the step cannot finish.
  TKPieceTable::Snapshot before = bytes_.Save();
  TKHexEditorChangeItem* item = from.PopChange();
  const TKHexEditorChangeItem* first = item;
  JoinedGroup joined(*redoList_);
  int replayed = 0;
  try {
    while (item) {
      ReplayRecord(from, *item, undo);
      ++replayed;
      if (item->Kind != ckCaretPos) {
        AdjustScrollBars();
        Invalidate();
      }
      selEnd_ = item->SelEnd;
      selStart_ = item->SelStart;
      editArea_ = item->EditArea;
      ValidateEditArea();
      SelectionChanged(false, false);
      if (item->Kind != ckCaretPos) DoChange();

      TKHexEditorChangeItem* next = from.PopChange();
      if (!next) break;
      if (!SameStep(*item, *next, *first, HasOption(eoGroupUndo))) {
        from.UnpopChange();
        break;
      }
      item = next;
    }
  } catch (...) {
    // One step is all or nothing: the pieces go back as they were, and the records replayed
    // so far go back to their list, their counterparts leaving the other one.
    bytes_.Restore(std::move(before));
    for (; replayed > 0; --replayed) {
      to.PopChange();
      from.UnpopChange();
    }
    selStart_ = oldStart;
    selEnd_ = oldEnd;
    editArea_ = oldArea;
    AdjustScrollBars();
    SelectionChanged(false, false);
    DoChange();
    throw;
  }
  bytes_.Trim();
  joined_.Reset();
  if (!CaretInView()) ExecuteCommand(ecScrollCenter);
}

}  // namespace dhe
