// Which commands may run in the editor's present state.
#include <algorithm>

#include "editor/khexeditor.h"

namespace dhe {

// Only reads state: a gate common to all commands comes first, then one condition for each group.
// Index ds, just after the last byte, is a valid caret position, which is why many tests compare
// with ds and not ds - 1.
bool TKCustomHexEditor::CommandEnabled(TKEditCommand command) const {
  if (!Enabled() || !Visible() || Designing()) return false;
  const bool readOnly = ReadOnly();
  const bool hasData = !Empty();
  const bool selected = SelLength().Index > 0;
  const bool hasArea = editArea_ != eaNone;
  const std::int64_t ds = dataSize_, ls = lineSize_;
  const std::int64_t index = selEnd_.Index;
  const std::int64_t column = index % ls;
  auto caretLineY = [&] {
    TKPoint p;
    SelectionToPoint(p, {index, 0}, editArea_);
    return p.Y;
  };
  const bool canEdit = hasData && !readOnly && hasArea;

  switch (command) {
    case ecLeft: case ecSelLeft:
      // In the digit area the caret can stand on the second digit of byte 0 and still has one step
      // to go.
      return index > 0 || (editArea_ == eaDigits && selEnd_.Digit > 0);
    case ecRight: case ecSelRight:
    case ecDown: case ecSelDown:
    case ecEditorBottom: case ecSelEditorBottom:
      return hasArea && index < ds;
    case ecUp: case ecSelUp:
    case ecPageUp: case ecSelPageUp:
      return index >= ls;
    case ecLineStart: case ecSelLineStart:
      return hasArea && column > 0;
    case ecLineEnd: case ecSelLineEnd:
      // With 16 bytes a line and only 5 bytes of data, the limit is column 5, the place after the
      // last byte.
      return hasArea && column < std::min(ls - 1, ds);
    case ecPageDown: case ecSelPageDown:
      // The product is the start of the last line: for 40 bytes in lines of 16 it is 32, so index
      // 31 may page down and 32 may not.
      return hasArea && index < (ds / ls) * ls;
    case ecPageLeft: case ecSelPageLeft:
      return hasArea && HorzPageBytes() > 0 && column > 0;
    case ecPageRight: case ecSelPageRight:
      return hasArea && HorzPageBytes() > 0 && column < std::min(ls - 1, ds);
    case ecPageTop: case ecSelPageTop:
      return hasArea && index > 0 && caretLineY() / lineHeight_ != 0;
    case ecPageBottom: case ecSelPageBottom:
      // Zero means the caret is on the last whole row: with a height of 100 and rows of 20, a
      // caret at 80 gives 20 / 20 - 1 = 0, one at 60 gives 1.
      return hasArea && index < ds && (ClientHeight() - caretLineY()) / lineHeight_ - 1 != 0;
    case ecEditorTop: case ecSelEditorTop:
      return index > 0;
    case ecGotoXY: case ecSelGotoXY:
      return true;
    case ecScrollUp:
      return topLine_ > 0;
    case ecScrollDown:
      return topLine_ < MaxTopLine();
    case ecScrollLeft:
      return leftChar_ > 0;
    case ecScrollRight:
      return leftChar_ < MaxLeftChar();
    case ecScrollCenter: {
      TKPoint p;
      SelectionToPoint(p, selEnd_, editArea_);
      p.X -= ClientWidth() / 2;
      p.Y -= ClientHeight() / 2;
      // The point is now the caret's distance from the middle of the window. A direction counts
      // only if there is room to scroll that way; right and down also need more than one cell of
      // distance.
      return (leftChar_ > 0 && p.X < 0) || (leftChar_ < MaxLeftChar() && p.X > charWidth_) ||
             (topLine_ > 0 && p.Y < 0) || (topLine_ < MaxTopLine() && p.Y > lineHeight_);
    }
    case ecUndo:
      return !readOnly && undoList_->HasChanges();
    case ecRedo:
      return !readOnly && redoList_->HasChanges();
    case ecCopy:
      // Part of a byte is enough to copy, whereas the selected flag needs a length of at least one
      // index.
      return hasData && (SelLength().Index != 0 || SelLength().Digit != 0);
    case ecCut:
      return hasData && (SelLength().Index != 0 || SelLength().Digit != 0) && !readOnly;
    case ecPaste:
      return !readOnly && hasArea && HandleAllocated() && Host()->Clipboard().HasFormat();
    case ecInsertChar: case ecInsertString:
      return !readOnly && hasArea;
    case ecInsertDigits:
      return !readOnly && editArea_ == eaDigits;
    case ecDeleteLastChar:
      return canEdit && (selected || index > 0);
    case ecDeleteChar:
      return canEdit && (selected || index < ds);
    case ecDeleteToLineStart:
      return canEdit && (selected || column > 0);
    case ecDeleteToLineEnd:
      // The limit is ls and not ls - 1 as for ecLineEnd, since a byte in the last column can still
      // be deleted.
      return canEdit && (selected || column < std::min(ls, ds));
    case ecDeleteLine:
      // Without a selection this fails only at column 0 after the last byte, where the line is
      // empty: index 32 of 32 bytes in lines of 16.
      return canEdit && (selected || column > 0 || index < ds);
    case ecSelectAll: case ecClearAll:
      return canEdit;
    case ecClearSelectedBytes: case ecClearSelection:
      return canEdit && selected;
    case ecSearch:
      return hasData;
    case ecReplace:
      return hasData && !readOnly;
    case ecInsertMode:
      return OverwriteMode();
    case ecOverwriteMode:
      return !OverwriteMode();
    default:
      return true;  // ecNone, the word moves, ecInsertNewLine, ecToggleMode, focus, unknown numbers
  }
}

}  // namespace dhe
