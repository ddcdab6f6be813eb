// The one entry point of every command, which commands may run, and the key hooks.
#include <algorithm>

#include "editor/view/khexeditor.h"

namespace dhe {

namespace {

// The commands that would change the bytes, which a read-only view refuses with a word.
bool WouldChangeBytes(TKEditCommand command) {
  switch (command) {
    case ecUndo: case ecRedo: case ecCut: case ecPaste: case ecInsertChar: case ecInsertString:
    case ecInsertDigits: case ecDeleteLastChar: case ecDeleteChar: case ecDeleteToLineStart:
    case ecDeleteToLineEnd: case ecDeleteLine: case ecClearAll: case ecClearSelectedBytes: case ecReplace:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TKCustomHexEditor::ExecuteCommand(TKEditCommand command, void* argument) {
  if (!CommandEnabled(command)) {
    // A key that would edit says why nothing happened, in a word and without a box: control
    // characters typed into the text column (Escape, Tab) are no edit anyone meant.
    const bool typedControl = command == ecInsertChar && editArea_ == eaText && argument &&
                              *static_cast<const std::int32_t*>(argument) < 0x20;
    if (ReadOnly() && editArea_ != eaNone && WouldChangeBytes(command) && !typedControl) TellMessage("Read-only");
    return false;
  }
  if (!argument && CommandTakesArgument(command)) return false;
  const TKHexEditorSelection oldStart = selStart_, oldEnd = selEnd_;
  // Every movement leaves a caret record; a run of them keeps the first.
  if (command >= ecLeft && command <= ecSelGotoXY) AddUndoCaretPos(false);

  bool result;
  try {
    result = DispatchCommand(command, argument);
  } catch (...) {
    // A command stopped part-way by an error still leaves positions a command can work from.
    KeepSelectionInArea();
    Invalidate();
    throw;
  }

  // With an empty selection before and after, the system caret shows a move by itself.
  const bool wasEmpty = oldStart == oldEnd;
  const bool isEmpty = selStart_ == selEnd_;
  const bool moved = oldStart != selStart_ || oldEnd != selEnd_;
  if (!(wasEmpty && isEmpty && (HasState(elCaretCreated) || !HasDrawStyle(edInactiveCaret) || !moved))) Invalidate();
  return result;
}

bool TKCustomHexEditor::DispatchCommand(TKEditCommand command, void* argument) {
  bool result = true;
  switch (command) {
    case ecLeft: case ecRight: case ecUp: case ecDown: case ecLineStart: case ecLineEnd:
    case ecWordLeft: case ecWordRight: case ecPageUp: case ecPageDown: case ecPageLeft: case ecPageRight:
    case ecPageTop: case ecPageBottom: case ecEditorTop: case ecEditorBottom: case ecGotoXY:
    case ecSelLeft: case ecSelRight: case ecSelUp: case ecSelDown: case ecSelLineStart: case ecSelLineEnd:
    case ecSelWordLeft: case ecSelWordRight: case ecSelPageUp: case ecSelPageDown: case ecSelPageLeft:
    case ecSelPageRight: case ecSelPageTop: case ecSelPageBottom: case ecSelEditorTop: case ecSelEditorBottom:
    case ecSelGotoXY: case ecSelectAll:
      result = ExecuteMovement(command, argument);
      break;
    case ecScrollUp: case ecScrollDown: case ecScrollLeft: case ecScrollRight: case ecScrollCenter:
      result = ExecuteScroll(command);
      break;
    case ecInsertMode: case ecOverwriteMode: case ecToggleMode:
      SetState(elOverwrite, command == ecOverwriteMode || (command == ecToggleMode && !OverwriteMode()));
      UpdateCaret(true);
      DoSelectionChange();
      break;
    case ecGotFocus: case ecLostFocus:
      UpdateCaret(false);
      Invalidate();
      break;
    case ecSwitchArea: {
      const TKHexEditorArea other = editArea_ == eaText ? eaDigits : eaText;
      result = (editArea_ == eaDigits || editArea_ == eaText) && HasDrawStyle(other == eaText ? edText : edDigits);
      if (result) {
        // The same bytes stay selected; the text area has no digits.
        editArea_ = other;
        selStart_.Digit = 0;
        selEnd_.Digit = 0;
        SelectionChanged(false, true);
      }
      break;
    }
    case ecUndo:
      Replay(true);
      break;
    case ecRedo:
      Replay(false);
      break;
    case ecCopy: case ecCut: case ecPaste:
      result = ExecuteClipboard(command);
      break;
    case ecInsertChar: case ecInsertDigits: case ecInsertString: case ecDeleteLastChar: case ecDeleteChar:
    case ecDeleteToLineStart: case ecDeleteToLineEnd: case ecDeleteLine: case ecClearAll:
    case ecClearSelectedBytes: case ecClearSelection:
      result = ExecuteEdit(command, argument);
      break;
    case ecSearch: case ecReplace:
      result = ExecuteSearch(command, static_cast<TKEditSearchData*>(argument));
      break;
    default:
      break;  // ecNone, ecInsertNewLine and unknown numbers do nothing
  }
  return result;
}

void TKCustomHexEditor::KeyDown(std::uint16_t& key, TKShiftState shift) {
  TKCustomControl::KeyDown(key, shift);
  SetState(elIgnoreNextChar, false);
  if (Designing()) return;
  const TKEditCommand command = keyMapping_->FindCommand(key, shift & ssKeyMask);
  if (command != ecNone) {
    ExecuteCommand(command);
    key = 0;
    SetState(elIgnoreNextChar, true);
  }
  if (key == vk::Escape) SetState(elIgnoreNextChar, true);
}

void TKCustomHexEditor::KeyPress(char32_t& key) {
  TKCustomControl::KeyPress(key);
  if (Designing()) return;
  if (HasState(elIgnoreNextChar)) {
    SetState(elIgnoreNextChar, false);
    return;
  }
  std::int32_t value = -1;
  if (editArea_ == eaDigits) {
    if (key >= U'0' && key <= U'9')
      value = std::int32_t(key - U'0');
    else if (key >= U'a' && key <= U'f')
      value = std::int32_t(key - U'a' + 10);
    else if (key >= U'A' && key <= U'F')
      value = std::int32_t(key - U'A' + 10);
  } else if (editArea_ == eaText) {
    // Latin-1 takes a character as its byte; the other sets encode it in InsertChar.
    // A view that takes no typing refuses any character the same way.
    if (settings_.Charset != tcLatin1 || key <= 255 || !CommandEnabled(ecInsertChar))
      value = std::int32_t(key);
    else
      TellMessage(NotInCharsetMessage(tcLatin1, key));
  }
  if (value >= 0) ExecuteCommand(ecInsertChar, &value);
}

bool TKCustomHexEditor::CommandEnabled(TKEditCommand command) const {
  if (!Enabled() || !Visible() || Designing()) return false;
  if (command >= ecLeft && command <= ecScrollCenter) return MovementEnabled(command);
  return EditEnabled(command);
}

bool TKCustomHexEditor::MovementEnabled(TKEditCommand command) const {
  const bool hasArea = editArea_ != eaNone;
  const std::int64_t ds = Bytes().Size(), ls = settings_.LineSize;
  const std::int64_t index = selEnd_.Index;
  const std::int64_t column = index % ls;
  switch (command) {
    case ecLeft: case ecSelLeft:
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
      return hasArea && column < std::min(ls - 1, ds);
    case ecPageRight: case ecSelPageRight:
      return hasArea && HorzPageBytes() > 0 && column < std::min(ls - 1, ds);
    case ecPageDown: case ecSelPageDown:
      return hasArea && index < (ds / ls) * ls;
    case ecPageLeft: case ecSelPageLeft:
      return hasArea && HorzPageBytes() > 0 && column > 0;
    case ecPageTop: case ecSelPageTop:
      return hasArea && index > 0 && CellOf({index, 0}).Line != topLine_;
    case ecPageBottom: case ecSelPageBottom:
      return hasArea && index < ds && Layout().LinesBelow(CellOf({index, 0}).Line) != 0;
    case ecEditorTop: case ecSelEditorTop:
      return index > 0;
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
      return (leftChar_ > 0 && p.X < 0) || (leftChar_ < MaxLeftChar() && p.X > charWidth_) ||
             (topLine_ > 0 && p.Y < 0) || (topLine_ < MaxTopLine() && p.Y > lineHeight_);
    }
    default:
      return true;  // ecGotoXY, ecSelGotoXY and the word moves
  }
}

bool TKCustomHexEditor::EditEnabled(TKEditCommand command) const {
  const bool readOnly = ReadOnly();
  const bool hasData = !Empty();
  const bool selected = SelLength().Index > 0;
  const bool anySelected = SelLength().Index != 0 || SelLength().Digit != 0;
  const bool hasArea = editArea_ != eaNone;
  const std::int64_t ds = Bytes().Size(), ls = settings_.LineSize;
  const std::int64_t index = selEnd_.Index;
  const std::int64_t column = index % ls;
  const bool canEdit = hasData && !readOnly && hasArea;
  switch (command) {
    // Replaying needs an area: without one there is no position to replay at, and redo would
    // put bytes back where they never were.
    case ecUndo: return !readOnly && hasArea && document_->History().CanUndo();
    case ecRedo: return !readOnly && hasArea && document_->History().CanRedo();
    case ecCopy: return hasData && anySelected;
    case ecCut: return hasData && anySelected && !readOnly;
    case ecPaste: return !readOnly && hasArea && HandleAllocated() && Host()->Clipboard().HasFormat();
    case ecInsertChar: case ecInsertString: return !readOnly && hasArea;
    case ecInsertDigits: return !readOnly && editArea_ == eaDigits;
    case ecDeleteLastChar: return canEdit && (selected || index > 0);
    case ecDeleteChar: return canEdit && (selected || index < ds);
    case ecDeleteToLineStart: return canEdit && (selected || column > 0);
    case ecDeleteToLineEnd: return canEdit && (selected || column < std::min(ls, ds));
    case ecDeleteLine: return canEdit && (selected || column > 0 || index < ds);
    // Selecting changes no byte: a read-only view selects all to copy, hash or find in.
    case ecSelectAll: return hasData && hasArea;
    case ecClearAll: return canEdit;
    case ecClearSelectedBytes: case ecClearSelection: return canEdit && selected;
    case ecSearch: return hasData;
    case ecReplace: return hasData && !readOnly;
    case ecInsertMode: return OverwriteMode();
    case ecOverwriteMode: return !OverwriteMode();
    default: return true;  // ecNone, ecInsertNewLine, ecToggleMode, focus, unknown numbers
  }
}

}  // namespace dhe
