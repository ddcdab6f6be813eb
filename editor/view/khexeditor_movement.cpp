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
  const std::int64_t ls = lineSize_;
  const std::int64_t index = selEnd_.Index;
  const std::int64_t line = index / ls, column = index % ls;
  auto caretLineY = [&] {
    TKPoint p;
    SelectionToPoint(p, {index, 0}, editArea_);
    return p.Y;
  };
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
    case ecPageTop: selEnd_.Index = index - (caretLineY() / lineHeight_) * ls; break;
    case ecPageBottom: selEnd_.Index = index + ((ClientHeight() - caretLineY()) / lineHeight_ - 1) * ls; break;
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
  TKPoint p;
  SelectionToPoint(p, selEnd_, editArea_);
  const TKRect r = CellsRect();
  const std::int64_t ls = lineSize_;
  switch (command) {
    case ecScrollUp:
      if (editArea_ != eaNone && r.Bottom - lineHeight_ <= p.Y) {
        // The caret sits on the last whole line: it goes up with the view.
        ScrollBy(0, -1, false);
        selEnd_.Index -= ls;
        SelectionChanged(true, false);
        Invalidate();
      } else {
        ScrollBy(0, -1, true);
      }
      break;
    case ecScrollDown:
      if (editArea_ != eaNone && r.Top >= p.Y) {
        ScrollBy(0, 1, false);
        selEnd_.Index += ls;
        SelectionChanged(true, false);
        Invalidate();
      } else {
        ScrollBy(0, 1, true);
      }
      break;
    case ecScrollLeft: {
      if (editArea_ == eaNone) {
        ScrollBy(-1, 0, true);
        break;
      }
      TKPoint p0;
      SelectionToPoint(p0, {0, 0}, editArea_);
      if (r.Right - charWidth_ <= p0.X) break;
      ScrollBy(-1, 0, true);
      SelectionToPoint(p, selEnd_, editArea_);
      if (p.X >= r.Right && (selEnd_.Index % ls > 0 || selEnd_.Digit > 0)) ExecuteCommand(ecLeft);
      break;
    }
    case ecScrollRight: {
      if (editArea_ == eaNone) {
        ScrollBy(1, 0, true);
        break;
      }
      TKPoint pl;
      SelectionToPoint(pl, {ls - 1, 1}, editArea_);
      if (pl.X <= 0) break;
      ScrollBy(1, 0, true);
      SelectionToPoint(p, selEnd_, editArea_);
      if (p.X < 0 && (selEnd_.Index % ls < ls - 1 || selEnd_.Digit < 1)) ExecuteCommand(ecRight);
      break;
    }
    case ecScrollCenter:
      ScrollBy((p.X - ClientWidth() / 2) / charWidth_, (p.Y - ClientHeight() / 2) / lineHeight_, true);
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace dhe
