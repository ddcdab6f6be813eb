// A search or replace request as the user gives it, and its outcome; and the one place where a
// request's text becomes the pattern to find, for a single search and for find-all alike.
#pragma once

#include <cstdint>
#include <string>

#include "editor/document/kpattern.h"

namespace dhe {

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
constexpr std::uint8_t eerReplaceNotHex = 1;
constexpr std::uint8_t eerNoMatch = 2;
// The user stopped the search through the progress event; nothing changed.
constexpr std::uint8_t eerCancelled = 3;
// The text to find is no search (see SearchPattern), or a regular expression too costly to
// match: ErrorText says why, ErrorPosition where in the text, or -1.
constexpr std::uint8_t eerPattern = 4;

struct TKEditSearchData {
  std::uint8_t ErrorReason = eerNone;
  TKEditSearchOptions Options = 0;
  std::int64_t SelStart = 0;
  std::int64_t SelEnd = 0;
  std::string TextToFind;
  std::string TextToReplace;
  // With eerPattern: the user-facing message, and the 0-based place in TextToFind it points at
  // (-1 when none).
  std::string ErrorText;
  std::int64_t ErrorPosition = -1;
  // Where the match found starts when it was cut at kLongestMatch bytes, else -1.
  std::int64_t CutAt = -1;
  bool Has(TKEditSearchOption o) const { return (Options & SearchOptionBit(o)) != 0; }
  void Set(TKEditSearchOption o, bool on) {
    Options = on ? TKEditSearchOptions(Options | SearchOptionBit(o)) : TKEditSearchOptions(Options & ~SearchOptionBit(o));
  }
};

// The pattern the request's text stands for: a regular expression with esoRegex, hexadecimal
// digits (with wildcards) with esoHexDigits, else the text's bytes, folded unless esoCaseSensitive
// or esoConverted. Throws EKPatternError, with what the user reads and the place at fault, for
// a text that is no search: an empty one, digits that are only blanks, a character that is no
// digit, a malformed expression.
TKPattern SearchPattern(const TKEditSearchData& request);

}  // namespace dhe
