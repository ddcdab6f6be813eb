// Reading the JSON of marks (a file's kept record, or an exported list) straight from the
// parser's events, within limits: a hostile text costs no more than its size allows, whatever
// it nests, and nothing of it is built but the marks it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/kmarkset.h"

namespace app {

inline constexpr const char* kMarksFormat = "dorvane-hex-editor marks";
inline constexpr std::int64_t kMarksFormatVersion = 1;
// A mark takes about a hundred bytes as kept: 8 MiB hold some eighty thousand, or a thousand
// with pages of notes, far beyond what anyone marks by hand or imports. Larger is none of ours.
inline constexpr std::int64_t kLargestMarksText = std::int64_t(8) << 20;
// A marks text nests three deep; the limit leaves room for whatever else another version keeps.
inline constexpr int kDeepestMarksText = 64;

struct TMarksText {
  // Why the text is not one of marks ("the text is not JSON (at byte 12)"); empty when it is.
  std::string Why;
  // The fields of a kept record, where they are there and of the right kind.
  std::optional<std::string> Path, Fingerprint, Saved;
  std::optional<std::int64_t> Size;
  // The good marks, in order, ids 0.
  std::vector<dhe::TKMark> Marks;
  // The first malformed mark: its number in the list (from 1), 0 for none, and why.
  std::size_t BadMark = 0;
  std::string BadWhy;
};

// Reads a text as marks: an object of "format" (when there, this program's), "version" (when
// there, one it reads) and a list "marks", each an object of a whole "start" and "end" with
// End > Start >= 0, and optionally a text "name" and "note", a "#RRGGBB" "color" and a true or
// false "flagged". Other keys are passed over. A text larger than kLargestMarksText or nested
// deeper than kDeepestMarksText is refused before any more of it is read.
TMarksText ReadMarksText(const std::string& text);

// The contents of a marks file. Raises EKFileError when it cannot be read, and EKError "Not a
// marks file: ..." when it is larger than kLargestMarksText (then it is not read).
std::string ReadMarksFile(const std::string& fileName);

}  // namespace app
