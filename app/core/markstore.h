// Marks kept between runs: one JSON file for each marked file, in a folder the caller names (the
// application gives its folder under the user's data folder), named by a hash of the file's
// canonical name (links resolved) and holding the name, the file's size and fingerprint, when it
// was saved, and the marks. An index in the folder lists each record's size and fingerprint, so
// that a renamed copy finds the marks kept for its bytes without reading every record. Running
// copies of the program share the folder: each takes its lock, reads the record again and
// merges before it writes. Marks also go out and come in as a JSON text of their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/filelock.h"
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

// The file in folder that keeps the marks of path, by any name of it.
std::string MarksFileOf(const std::string& folder, const std::string& path);
// The index of the records' keys, and the lock the running copies take, in folder.
std::string MarksIndexOf(const std::string& folder);
std::string MarksLockOf(const std::string& folder);

// Keeps the marks of path (ranges, names, colours, notes, flags; not their ids), written through
// the one write path with the folder's lock held, making the folder when it is missing. seen is
// what this copy last read from the record or wrote to it: what the record holds beyond it was
// kept by another running copy meanwhile and stays (MergeMarks tells how). A record left with no
// marks is removed. Nothing seen and nothing to keep writes nothing. Raises EKFileError when the
// lock cannot be had within wait, or the record or the index cannot be written or removed.
void SaveMarks(const std::string& folder, const std::string& path, const TMarkFileKey& key,
               const std::vector<dhe::TKMark>& marks, const std::vector<dhe::TKMark>& seen = {},
               std::chrono::milliseconds wait = TFileLock::kDefaultWait);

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
  // The marks the file's own record holds as they are there: the seen of the next SaveMarks.
  std::vector<dhe::TKMark> OnDisk;
};

// What was kept for path, the file's key now told. Kept files that cannot be read or are not
// marks files (damaged, or written by someone else) count as none, and marks whose ranges make
// no sense are dropped: this never raises for what it finds in the folder. Only the file's own
// record is read, and for an offer the index and the records it names with the same key; a
// folder whose index is missing (kept by an earlier version) is read once to make it.
TRestoredMarks LoadMarks(const std::string& folder, const std::string& path, const TMarkFileKey& key);

// The marks as a JSON text of their own.
std::string ExportMarksJson(const std::vector<dhe::TKMark>& marks);
// The marks of an exported text (or of a kept file), ids 0. Raises EKError "Not a marks file:
// REASON" when the text is not one, or any of its marks is malformed.
std::vector<dhe::TKMark> ImportMarksJson(const std::string& text);
// The same from a file; a file larger than kLargestMarksText is refused unread.
std::vector<dhe::TKMark> ImportMarksFile(const std::string& fileName);

}  // namespace app
