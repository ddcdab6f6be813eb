/*
 * Translates key presses into editor commands. A new mapping is filled from the table of default
 * bindings, row by row through AddKey, and FindCommand then searches the list from the front. The
 * order of adding therefore matters: the first binding for a key and shift state wins. One command
 * may have several keys.
 */
#include "editor/view/keditcommon.h"

namespace dhe {

// Lists the commands that work on a value handed over with them; any command not named here counts
// as taking none.
bool CommandTakesArgument(TKEditCommand command) {
  switch (command) {
    case ecGotoXY: case ecSelGotoXY: case ecInsertChar: case ecInsertDigits: case ecInsertString:
    case ecSearch: case ecReplace:
      return true;
    default:
      return false;
  }
}

// The table is constexpr, so it is ready even for a mapping constructed during static
// initialisation.
TKEditKeyMapping::TKEditKeyMapping() { AddDefaultKeys(); }

namespace {

struct TKDefaultKey {
  TKEditCommand command;
  std::uint16_t key;
  TKShiftState shift;
};

// Short names keep the table readable; they are combined with |, so S | C means Shift and Ctrl
// together.
constexpr TKShiftState none = 0, S = ssShift, A = ssAlt, C = ssCtrl;

// The default bindings, in the order they are added.
constexpr TKDefaultKey kDefaultKeys[] = {
    {ecLeft, vk::Left, none},
    {ecRight, vk::Right, none},
    {ecInsertNewLine, vk::Return, none},
    {ecUp, vk::Up, none},
    {ecDown, vk::Down, none},
    {ecLineStart, vk::Home, none},
    {ecLineEnd, vk::End, none},
    {ecPageUp, vk::Prior, none},
    {ecPageDown, vk::Next, none},
    {ecPageLeft, vk::Left, C | A},
    {ecPageRight, vk::Right, C | A},
    {ecPageTop, vk::Prior, C},
    {ecPageBottom, vk::Next, C},
    {ecEditorTop, vk::Home, C},
    {ecEditorBottom, vk::End, C},
    {ecSelLeft, vk::Left, S},
    {ecSelRight, vk::Right, S},
    {ecSelUp, vk::Up, S},
    {ecSelDown, vk::Down, S},
    {ecSelLineStart, vk::Home, S},
    {ecSelLineEnd, vk::End, S},
    {ecSelPageUp, vk::Prior, S},
    {ecSelPageDown, vk::Next, S},
    {ecSelPageLeft, vk::Left, S | C | A},
    {ecSelPageRight, vk::Right, S | C | A},
    {ecSelPageTop, vk::Prior, S | C},
    {ecSelPageBottom, vk::Next, S | C},
    {ecSelEditorTop, vk::Home, S | C},
    {ecSelEditorBottom, vk::End, S | C},
    {ecSelWordLeft, vk::Left, S | C},
    {ecSelWordRight, vk::Right, S | C},
    {ecScrollUp, vk::Up, C},
    {ecScrollDown, vk::Down, C},
    {ecWordLeft, vk::Left, C},
    {ecWordRight, vk::Right, C},
    {ecScrollLeft, vk::Left, S | A},
    {ecScrollRight, vk::Right, S | A},
    {ecScrollCenter, vk::Return, C},
    {ecUndo, vk::Letter('Z'), C},
    {ecUndo, vk::Back, A},
    {ecRedo, vk::Letter('Z'), S | C},
    {ecRedo, vk::Back, S | A},
    {ecCopy, vk::Letter('C'), C},
    {ecCopy, vk::Insert, C},
    {ecCut, vk::Letter('X'), C},
    {ecCut, vk::Delete, S},
    {ecPaste, vk::Letter('V'), C},
    {ecPaste, vk::Insert, S},
    {ecDeleteLastChar, vk::Back, none},
    {ecDeleteLastChar, vk::Back, S},
    {ecDeleteChar, vk::Delete, none},
    {ecDeleteToLineStart, vk::Letter('X'), S | C},
    {ecDeleteToLineEnd, vk::Letter('Y'), S | C},
    {ecDeleteLine, vk::Letter('Y'), C},
    {ecSelectAll, vk::Letter('A'), C},
    {ecToggleMode, vk::Insert, none},
};

}  // namespace

void TKEditKeyMapping::AddDefaultKeys() {
  // Rows are appended without clearing the map, so bindings already there stay and take
  // precedence.
  for (const TKDefaultKey& row : kDefaultKeys) AddKey(row.command, row.key, row.shift);
}

void TKEditKeyMapping::Assign(const TKEditKeyMapping& source) {
  // Replaces all bindings with the source's, including their order.
  if (&source != this) map_ = source.map_;
}

void TKEditKeyMapping::AddKey(TKEditCommand command, std::uint16_t key, TKShiftState shift) {
  // Duplicates are not checked: a second binding for the same key and shift state is stored but
  // not found.
  map_.push_back({key, shift, command});
}

TKEditCommand TKEditKeyMapping::FindCommand(std::uint16_t key, TKShiftState shift) const {
  // The shift state must match exactly: Ctrl+Z finds ecUndo, while Shift+Ctrl+Z finds ecRedo and
  // does not fall back to the plain Ctrl binding.
  for (const auto& a : map_)
    if (a.Key == key && a.Shift == shift) return a.Command;
  return ecNone;
}

}  // namespace dhe
