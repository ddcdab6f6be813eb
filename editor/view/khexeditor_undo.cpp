// Undo and redo: the document replays one step of its history; this view takes the selection of
// each record as it goes, and puts its own back when the step cannot finish.
#include "editor/view/khexeditor.h"

namespace dhe {

void TKCustomHexEditor::RecordReplayed(const TKHexEditorChangeItem& item, bool undo) {
  if (item.Kind != ckCaretPos) {
    AdjustScrollBars();
    Invalidate();
  }
  const TKHexEditorSelectionState& state = undo ? item.Before : item.After;
  selEnd_ = state.SelEnd;
  selStart_ = state.SelStart;
  editArea_ = state.EditArea;
  ValidateEditArea();
  SelectionChanged(false, false);
  if (item.Kind != ckCaretPos) DoChange();
}

void TKCustomHexEditor::Replay(bool undo) {
  const TKHexEditorSelectionState old = SelectionState();
  try {
    if (undo)
      document_->Undo(HasOption(eoGroupUndo), *this, this);
    else
      document_->Redo(HasOption(eoGroupUndo), *this, this);
  } catch (...) {
    // The document put its bytes and history back; the selection goes back with them.
    selStart_ = old.SelStart;
    selEnd_ = old.SelEnd;
    editArea_ = old.EditArea;
    AdjustScrollBars();
    SelectionChanged(false, false);
    DoChange();
    throw;
  }
  if (!CaretInView()) ExecuteCommand(ecScrollCenter);
}

}  // namespace dhe
