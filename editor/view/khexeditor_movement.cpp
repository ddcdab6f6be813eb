// Moving the caret, extending the selection, selecting all, and scrolling the view.
#include <algorithm>

#include "editor/view/khexeditor.h"

namespace dhe {

void TKCustomHexEditor::StepCaretBack() {
  if (editArea_ == eaDigits) {
    if (selEnd_.Digit > 0) {
      --selEnd_.Digit;
    } else if (selEnd_.Index > 0) {
      selEnd_.Digit = 1;
      --selEnd_.Index;
    }
  } else {
    --selEnd_.Index;
  }
}

void TKCustomHexEditor::StepCaretForward() {
  if (editArea_ == eaDigits) {
    if (selEnd_.Index < Bytes().Size() && selEnd_.Digit < 1) {
      ++selEnd_.Digit;
    } else {
      selEnd_.Digit = 0;
      ++selEnd_.Index;
    }
  } else {
    ++selEnd_.Index;
  }
}

bool TKCustomHexEditor::ExecuteMovement(TKEditCommand command, void* argument) {
  if (command == ecSelectAll) {
    AddUndoCaretPos(true);  // never merged with a caret record before it
    selStart_ = {0, 0};
    selEnd_ = {Bytes().Size(), 0};
    SelectionChanged(false, true);
    return true;
  }
  const bool extend = command >= ecSelLeft;
  const TKEditCommand move = extend ? TKEditCommand(command - 17) : command;
  const std::int64_t ls = settings_.LineSize;
  const std::int64_t index = selEnd_.Index;
  const std::int64_t line = index / ls, column = index % ls;
  switch (move) {
    case ecLeft: StepCaretBack(); break;
    case ecRight: StepCaretForward(); break;
    case ecUp: selEnd_.Index = index - ls; break;
    case ecDown: selEnd_.Index = index + ls; break;
    case ecLineStart: selEnd_ = {line * ls, 0}; break;
    case ecLineEnd: selEnd_ = {line * ls + ls - 1, 1}; break;
    case ecWordLeft: case ecWordRight: return true;  // no word movement in bytes
    case ecPageUp: selEnd_.Index = index - std::min<std::int64_t>(VisibleLines(), line) * ls; break;
    case ecPageDown:
      selEnd_.Index = index + std::min<std::int64_t>(VisibleLines(), (Bytes().Size() - index) / ls) * ls;
      break;
    case ecPageLeft: selEnd_.Index = index - std::min<std::int64_t>(HorzPageBytes(), column); break;
    case ecPageRight: selEnd_.Index = index + std::min<std::int64_t>(HorzPageBytes(), ls - 1 - column); break;
    case ecPageTop: selEnd_.Index = index + (Layout().FirstLineShown() - line) * ls; break;
    case ecPageBottom: selEnd_.Index = index + (Layout().LastLineShown() - line) * ls; break;
    case ecEditorTop: selEnd_ = {0, 0}; break;
    case ecEditorBottom: selEnd_ = {Bytes().Size(), 0}; break;
    case ecGotoXY: {
      TKHexEditorArea area = eaNone;
      TKHexEditorSelection sel;
      PointToSelection(sel, *static_cast<const TKPoint*>(argument), false, area);
      if (area == eaNone) return false;
      selEnd_ = sel;
      editArea_ = area;
      break;
    }
    default: return false;
  }
  SelectionChanged(!extend, true);
  return true;
}

bool TKCustomHexEditor::ExecuteScroll(TKEditCommand command) {
  switch (command) {
    case ecScrollUp: case ecScrollDown:
      ScrollLineWithCaret(command == ecScrollUp ? -1 : 1);
      return true;
    case ecScrollLeft: case ecScrollRight:
      ScrollColumnWithCaret(command == ecScrollLeft ? -1 : 1);
      return true;
    case ecScrollCenter: {
      TKPoint p;
      SelectionToPoint(p, selEnd_, editArea_);
      ScrollBy((p.X - ClientWidth() / 2) / charWidth_, (p.Y - ClientHeight() / 2) / lineHeight_, true);
      return true;
    }
    default:
      return false;
  }
}

void TKCustomHexEditor::ScrollLineWithCaret(int direction) {
  const std::int64_t y = CellOf(selEnd_).Line - topLine_;
  // The caret on the edge line the view leaves goes along with the view.
  const bool along = editArea_ != eaNone && (direction < 0 ? y >= VisibleLines() - 1 : y <= 0);
  if (!along) {
    ScrollBy(0, direction, true);
    return;
  }
  ScrollBy(0, direction, false);
  selEnd_.Index += direction * std::int64_t(settings_.LineSize);
  SelectionChanged(true, false);
  Invalidate();
}

void TKCustomHexEditor::ScrollColumnWithCaret(int direction) {
  if (editArea_ == eaNone) {
    ScrollBy(direction, 0, true);
    return;
  }
  const std::int64_t ls = settings_.LineSize;
  // Nothing to scroll toward once the line's first (last) cell is at the view's edge.
  if (direction < 0 && CellOf({0, 0}).Column - leftChar_ >= VisibleChars() - 1) return;
  if (direction > 0 && CellOf({ls - 1, 1}).Column - leftChar_ <= 0) return;
  ScrollBy(direction, 0, true);
  // A caret that left the view steps back into it, within its line.
  const std::int64_t x = CellOf(selEnd_).Column - leftChar_;
  if (direction < 0 && x >= VisibleChars() && (selEnd_.Index % ls > 0 || selEnd_.Digit > 0)) ExecuteCommand(ecLeft);
  if (direction > 0 && x < 0 && (selEnd_.Index % ls < ls - 1 || selEnd_.Digit < 1)) ExecuteCommand(ecRight);
}

}  // namespace dhe
