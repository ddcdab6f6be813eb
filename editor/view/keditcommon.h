// What every editor of this family shares: the numbered command set, the options, the
// replace actions and the key mapping. The search request a command takes, and the digit
// parser, are the document's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/document/khexdigits.h"
#include "editor/document/ksearchrequest.h"
#include "platform/window/ktypes.h"

namespace dhe {

using TKEditCommand = std::uint8_t;

constexpr TKEditCommand ecNone = 0;
constexpr TKEditCommand ecLeft = 1;
constexpr TKEditCommand ecRight = 2;
constexpr TKEditCommand ecUp = 3;
constexpr TKEditCommand ecDown = 4;
constexpr TKEditCommand ecLineStart = 5;
constexpr TKEditCommand ecLineEnd = 6;
constexpr TKEditCommand ecWordLeft = 7;
constexpr TKEditCommand ecWordRight = 8;
constexpr TKEditCommand ecPageUp = 9;
constexpr TKEditCommand ecPageDown = 10;
constexpr TKEditCommand ecPageLeft = 11;
constexpr TKEditCommand ecPageRight = 12;
constexpr TKEditCommand ecPageTop = 13;
constexpr TKEditCommand ecPageBottom = 14;
constexpr TKEditCommand ecEditorTop = 15;
constexpr TKEditCommand ecEditorBottom = 16;
constexpr TKEditCommand ecGotoXY = 17;
constexpr TKEditCommand ecSelLeft = 18;
constexpr TKEditCommand ecSelRight = 19;
constexpr TKEditCommand ecSelUp = 20;
constexpr TKEditCommand ecSelDown = 21;
constexpr TKEditCommand ecSelLineStart = 22;
constexpr TKEditCommand ecSelLineEnd = 23;
constexpr TKEditCommand ecSelWordLeft = 24;
constexpr TKEditCommand ecSelWordRight = 25;
constexpr TKEditCommand ecSelPageUp = 26;
constexpr TKEditCommand ecSelPageDown = 27;
constexpr TKEditCommand ecSelPageLeft = 28;
constexpr TKEditCommand ecSelPageRight = 29;
constexpr TKEditCommand ecSelPageTop = 30;
constexpr TKEditCommand ecSelPageBottom = 31;
constexpr TKEditCommand ecSelEditorTop = 32;
constexpr TKEditCommand ecSelEditorBottom = 33;
constexpr TKEditCommand ecSelGotoXY = 34;
constexpr TKEditCommand ecScrollUp = 35;
constexpr TKEditCommand ecScrollDown = 36;
constexpr TKEditCommand ecScrollLeft = 37;
constexpr TKEditCommand ecScrollRight = 38;
constexpr TKEditCommand ecScrollCenter = 39;
constexpr TKEditCommand ecUndo = 40;
constexpr TKEditCommand ecRedo = 41;
constexpr TKEditCommand ecCopy = 42;
constexpr TKEditCommand ecCut = 43;
constexpr TKEditCommand ecPaste = 44;
constexpr TKEditCommand ecInsertChar = 45;
constexpr TKEditCommand ecInsertDigits = 46;
constexpr TKEditCommand ecInsertString = 47;
constexpr TKEditCommand ecInsertNewLine = 48;
constexpr TKEditCommand ecDeleteLastChar = 49;
constexpr TKEditCommand ecDeleteChar = 50;
constexpr TKEditCommand ecDeleteToLineStart = 51;
constexpr TKEditCommand ecDeleteToLineEnd = 52;
constexpr TKEditCommand ecDeleteLine = 53;
constexpr TKEditCommand ecSelectAll = 54;
constexpr TKEditCommand ecClearAll = 55;
constexpr TKEditCommand ecClearSelectedBytes = 56;
constexpr TKEditCommand ecClearSelection = 57;
constexpr TKEditCommand ecSearch = 58;
constexpr TKEditCommand ecReplace = 59;
constexpr TKEditCommand ecInsertMode = 60;
constexpr TKEditCommand ecOverwriteMode = 61;
constexpr TKEditCommand ecToggleMode = 62;
constexpr TKEditCommand ecGotFocus = 63;
constexpr TKEditCommand ecLostFocus = 64;
// The caret to the other of the digit and text areas, at the same byte; bound to no key here
// (the window gives it one).
constexpr TKEditCommand ecSwitchArea = 65;

// Options: a 16-bit set, element n is bit n.
enum TKEditOption : std::uint16_t {
  eoDropFiles, eoDisableCaret, eoGroupUndo, eoUndoAfterSave, eoDrawSingleChars,
  eoScrollWindow, eoShowFormatting, eoWantTab, eoWrapSingleChars,
};
using TKEditOptions = std::uint16_t;
constexpr TKEditOptions EditOptionBit(TKEditOption o) { return TKEditOptions(1u << o); }

enum TKEditReplaceAction { eraCancel, eraYes, eraNo, eraAll };

// Whether a command works on an argument (a point, a value, a text or a search request); it
// declines when run without one.
bool CommandTakesArgument(TKEditCommand command);

struct TKEditCommandAssignment {
  std::uint16_t Key = 0;
  TKShiftState Shift = 0;
  TKEditCommand Command = ecNone;
  friend bool operator==(const TKEditCommandAssignment&, const TKEditCommandAssignment&) = default;
};
using TKEditCommandMap = std::vector<TKEditCommandAssignment>;

class TKEditKeyMapping {
 public:
  TKEditKeyMapping();
  virtual ~TKEditKeyMapping() = default;
  // Appends the default bindings.
  virtual void AddDefaultKeys();
  // Replaces this map by a copy of the source's.
  virtual void Assign(const TKEditKeyMapping& source);

  void AddKey(TKEditCommand command, std::uint16_t key, TKShiftState shift);
  // The command of the first binding whose key and whole shift set match, or ecNone.
  TKEditCommand FindCommand(std::uint16_t key, TKShiftState shift) const;

  const TKEditCommandMap& Map() const { return map_; }
  TKEditCommandMap& Map() { return map_; }

 private:
  TKEditCommandMap map_;
};

}  // namespace dhe
