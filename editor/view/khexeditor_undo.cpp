// Undo and redo: the document replays one step of its history and tells every view which bytes
// changed; this view then comes back to the selection it kept for that step. Undo comes back to
// the selection from before the step's first record; redo to the one this view had when it last
// undid the step. A step this view keeps nothing of (another view made or undid it) puts the
// caret where the bytes changed.
#include <cstdlib>

#include "editor/view/khexeditor.h"

namespace dhe {

void TKCustomHexEditor::Replay(bool undo) {
  TKHexHistory& history = document_->History();
  const bool groupUndo = HasOption(eoGroupUndo);
  const std::int32_t from = history.Position();
  const std::int32_t end = history.StepEnd(undo, groupUndo);
  if (end == from) return;
  const TKHexEditorSelectionState before = SelectionState();
  selections_.MakeRoom(std::size_t(std::abs(end - from)), history);
  lastChange_.reset();
  if (undo)
    document_->Undo(groupUndo);
  else
    document_->Redo(groupUndo);
  RestoreSelection(undo, from, history.Position(), before);
  if (!CaretInView()) ExecuteCommand(ecScrollCenter);
}

void TKCustomHexEditor::RestoreSelection(bool undo, std::int32_t from, std::int32_t to,
                                         const TKHexEditorSelectionState& before) {
  const TKHexHistory& history = document_->History();
  const TKHexEditorSelectionState* back = nullptr;
  if (undo) {
    // Each undone record keeps what the selection was just before it was undone: the newest the
    // selection this step began with, each older one the selection the newer one came back to.
    for (std::int32_t i = from - 1; i >= to; --i) {
      std::optional<TKHexEditorSelectionState> after;
      if (i == from - 1) {
        after = before;
      } else if (const TKHexEditorSelectionState* newer = selections_.Before(history.Item(i + 1).Serial)) {
        after = *newer;
      }
      selections_.Undone(history.Item(i).Serial, after);
    }
    if (to < from) back = selections_.Before(history.Item(to).Serial);
  } else if (to > from) {
    back = selections_.After(history.Item(to - 1).Serial);
  }
  if (back) {
    selStart_ = back->SelStart;
    selEnd_ = back->SelEnd;
    editArea_ = back->EditArea;
    ValidateEditArea();
  } else if (lastChange_) {
    const std::int64_t at = undo ? lastChange_->Offset : lastChange_->Offset + lastChange_->Inserted;
    selStart_ = selEnd_ = {at, 0};
  }
  SelectionChanged(false, false);
}

}  // namespace dhe
