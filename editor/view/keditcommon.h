// What every editor of this family shares: the numbered command set, the options, the
// replace actions and the key mapping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// A search or replace request and its outcome.
enum TKEditSearchOption : std::uint16_t {
  esoReplaceAll, esoBackward, esoWholeData, esoFirstSearch, esoCaseSensitive, esoPromptReplace,
  esoInRange, esoHexDigits, esoConverted,
  // The text to find is a regular expression over bytes (PCRE2); the replacement stays bytes as
  // given, and esoHexDigits is not looked at.
  esoRegex,
};
using TKEditSearchOptions = std::uint16_t;
constexpr TKEditSearchOptions SearchOptionBit(TKEditSearchOption o) { return TKEditSearchOptions(1u << o); }

constexpr std::uint8_t eerNone = 0;
constexpr std::uint8_t eerFindNotHex = 1;
constexpr std::uint8_t eerReplaceNotHex = 2;
constexpr std::uint8_t eerNoMatch = 3;
// The user stopped the search through the progress event; nothing changed.
constexpr std::uint8_t eerCancelled = 4;
// The text to find is not a pattern (a malformed regular expression, or a regular expression
// too costly to match): ErrorText says why, ErrorPosition where in the text, or -1.
constexpr std::uint8_t eerPattern = 5;

struct TKEditSearchData {
  std::uint8_t ErrorReason = eerNone;
  TKEditSearchOptions Options = 0;
  std::int64_t SelStart = 0;
  std::int64_t SelEnd = 0;
  std::string TextToFind;
  std::string TextToReplace;
  // With eerPattern and eerFindNotHex: the user-facing message, and the 0-based place in
  // TextToFind it points at (-1 when none).
  std::string ErrorText;
  std::int64_t ErrorPosition = -1;
  // Where the match found starts when it was cut at kLongestMatch bytes, else -1.
  std::int64_t CutAt = -1;
  bool Has(TKEditSearchOption o) const { return (Options & SearchOptionBit(o)) != 0; }
  void Set(TKEditSearchOption o, bool on) {
    Options = on ? TKEditSearchOptions(Options | SearchOptionBit(o)) : TKEditSearchOptions(Options & ~SearchOptionBit(o));
  }
};

// Whether a command works on an argument (a point, a value, a text or a search request); it
// declines when run without one.
bool CommandTakesArgument(TKEditCommand command);

// The digits the control writes, by value.
inline constexpr char kHexDigitChars[] = "0123456789ABCDEF";

// The values 0 to 15 of a hexadecimal digit text, blanks and tabs skipped, in either letter
// case. False when another character occurs.
bool HexDigitValues(const std::string& text, std::vector<std::int32_t>& values);

// Digit text to bytes: blanks and tabs are dropped, two digits make a byte, a single digit is
// the byte's value, and an odd last digit of three or more is the high digit of a last byte.
// False when another character occurs.
bool DigitsToBytes(const std::string& text, std::string& bytes);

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
