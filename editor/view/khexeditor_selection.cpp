// The selection: its two ends, their validity, the edit area, and the step every change takes.
#include <algorithm>
#include <cstdlib>

#include "editor/view/khexeditor.h"

namespace dhe {

void TKCustomHexEditor::SetSelStart(TKHexEditorSelection value) {
  if (value == selStart_) return;
  selStart_ = value;
  SelectionChanged(false, false);
  Invalidate();
}

void TKCustomHexEditor::SetSelEnd(TKHexEditorSelection value) {
  if (value == selEnd_) return;
  selEnd_ = value;
  SelectionChanged(false, false);
  Invalidate();
}

TKHexEditorSelection TKCustomHexEditor::SelLength() const {
  return {std::llabs(selEnd_.Index - selStart_.Index), std::abs(selEnd_.Digit - selStart_.Digit)};
}

TKHexEditorSelection TKCustomHexEditor::SelectionStartOrdered() const {
  return selEnd_.Index < selStart_.Index ? selEnd_ : selStart_;
}

TKHexEditorSelection TKCustomHexEditor::SelectionEndOrdered() const {
  return selEnd_.Index < selStart_.Index ? selStart_ : selEnd_;
}

void TKCustomHexEditor::ValidateSelection(TKHexEditorSelection& sel, TKHexEditorArea area) const {
  if (area == eaNone) {
    sel = {-1, 0};
    return;
  }
  sel.Index = std::clamp<std::int64_t>(sel.Index, 0, Bytes().Size());
  sel.Digit = sel.Index == Bytes().Size() ? 0 : std::clamp(sel.Digit, 0, 1);
}

bool TKCustomHexEditor::SelectionValid(const TKHexEditorSelection& sel, TKHexEditorArea area) const {
  return area != eaNone &&
         ((sel.Index >= 0 && sel.Index < Bytes().Size()) || (sel.Index == Bytes().Size() && sel.Digit == 0));
}

void TKCustomHexEditor::SetEditArea(TKHexEditorArea value) {
  if (value == editArea_) return;
  const TKHexEditorArea old = editArea_;
  editArea_ = value;
  ValidateEditArea();
  KeepSelectionInArea();
  if (editArea_ != old) Invalidate();
}

void TKCustomHexEditor::KeepSelectionInArea() {
  // A position left over from another area must not reach a command: without an area both
  // ends mean no position, and an area that comes back starts from a real one.
  ValidateSelection(selStart_, editArea_);
  ValidateSelection(selEnd_, editArea_);
}

void TKCustomHexEditor::ValidateEditArea() {
  if (editArea_ == eaNone) editArea_ = eaDigits;
  if (editArea_ == eaAddress && !HasDrawStyle(edAddress)) editArea_ = eaDigits;
  if (editArea_ == eaDigits && !HasDrawStyle(edDigits)) editArea_ = eaText;
  if (editArea_ == eaText && !HasDrawStyle(edText)) editArea_ = HasDrawStyle(edDigits) ? eaDigits : eaNone;
}

void TKCustomHexEditor::SelectionChanged(bool collapse, bool scroll) {
  ValidateSelection(selEnd_, editArea_);
  if (collapse)
    selStart_ = selEnd_;
  else
    ValidateSelection(selStart_, editArea_);
  DoSelectionChange();
  if (!HandleAllocated()) return;
  if (scroll && editArea_ != eaNone) ScrollCaretIntoView();
  UpdateCaret(false);
  Invalidate();
  if (PageSetupAllocated()) PageSetup().LayoutOutdated = true;
}

void TKCustomHexEditor::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(*this);
}

}  // namespace dhe
