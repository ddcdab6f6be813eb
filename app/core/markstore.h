// Marks kept between runs: one JSON file for each marked file, in a folder the caller names (the
// application gives its folder under the user's data folder), named by a hash of the file's
// absolute name and holding the name, the file's size and fingerprint, when it was saved, and the
// marks. Marks also go out and come in as a JSON text of their own (export and import).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/document/kmarkset.h"

namespace app {

// What tells a file's bytes apart without reading them all: their count and a SHA-256 of the
// first and the last 64 KiB (lower-case hexadecimal).
struct TMarkFileKey {
  std::int64_t Size = 0;
  std::string Fingerprint;
  friend bool operator==(const TMarkFileKey&, const TMarkFileKey&) = default;
};

// Reads the file for its key. Raises EKFileError when it cannot be read.
TMarkFileKey KeyOfFile(const std::string& path);

// Where the application keeps marks: dorvane-hex-editor/marks under the user's data folder
// ($XDG_DATA_HOME or ~/.local/share; on Windows the local application data).
std::string UserMarksFolder();

// The file in folder that keeps the marks of path.
std::string MarksFileOf(const std::string& folder, const std::string& path);

// Keeps the marks of path (ranges, names, colours, notes, flags; not their ids), written through
// the one write path, making the folder when it is missing; no marks remove the file. Raises
// EKFileError when it cannot be written or removed.
void SaveMarks(const std::string& folder, const std::string& path, const TMarkFileKey& key,
               const std::vector<dhe::TKMark>& marks);

enum class TRestoredKind : std::uint8_t {
  None,      // nothing kept for this file
  Restored,  // kept for this file, whose bytes look the same
  Flagged,   // kept for this file, whose size or fingerprint changed since: every mark flagged
  Offered,   // none kept for this name, but some for another file with the same size and
             // fingerprint (the file was renamed or copied): the user decides whether to take them
};

struct TRestoredMarks {
  TRestoredKind Kind = TRestoredKind::None;
  // Ranges cut to the file's size now, those left with no byte dropped; ids are 0 (the document
  // gives them).
  std::vector<dhe::TKMark> Marks;
  std::string OldPath;  // offered: the file they were kept for
};

// What was kept for path, the file's key now told. Kept files that cannot be read or are not
// marks files (damaged, or written by someone else) count as none, and marks whose ranges make
// no sense are dropped: this never raises for what it finds in the folder.
TRestoredMarks LoadMarks(const std::string& folder, const std::string& path, const TMarkFileKey& key);

// The marks as a JSON text of their own.
std::string ExportMarksJson(const std::vector<dhe::TKMark>& marks);
// The marks of an exported text (or of a kept file), ids 0. Raises EKError "Not a marks file:
// REASON" when the text is not one, or any of its marks is malformed.
std::vector<dhe::TKMark> ImportMarksJson(const std::string& text);

}  // namespace app
