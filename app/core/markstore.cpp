#include "app/core/markstore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/core/fileidentity.h"
#include "app/core/markmerge.h"
#include "app/core/marksreader.h"
#include "app/core/wholefile.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilepath.h"
#include "platform/system/khash.h"
#include "platform/system/kstream.h"
#include "platform/system/kuserfolders.h"

namespace app {

namespace {

using OrderedJson = nlohmann::ordered_json;

// The bytes at each end of a file that its fingerprint reads.
constexpr std::int64_t kFingerprintPart = std::int64_t(64) * 1024;
constexpr const char* kExtension = ".json";
constexpr const char* kIndexName = "fingerprints.txt";
constexpr const char* kLockName = "marks.lock";
constexpr const char* kIndexHeader = "dorvane-hex-editor marks index 1";
// Records of one key tried for an offer, newest first: an index gone stale costs no more.
constexpr std::size_t kMostOffersRead = 8;

std::string Sha256Of(const std::string& text) {
  std::unique_ptr<dhe::TKHash> hash = dhe::MakeHash(dhe::TKHashAlgorithm::Sha256);
  hash->Update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return hash->Finish();
}

std::string ColorText(std::uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", unsigned(color & 0xFFFFFF));
  return text;
}

// The time in UTC as ISO 8601, to the second: kept files compare by it as text.
std::string TimeText(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const sys_seconds seconds = floor<std::chrono::seconds>(when);
  const sys_days day = floor<days>(seconds);
  const year_month_day date(day);
  const hh_mm_ss<std::chrono::seconds> time(seconds - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()), unsigned(date.month()),
                unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                int(time.seconds().count()));
  return text;
}

OrderedJson MarksArray(const std::vector<dhe::TKMark>& marks) {
  OrderedJson list = OrderedJson::array();
  for (const dhe::TKMark& m : marks) {
    OrderedJson item = {{"start", m.Start}, {"end", m.End}, {"name", m.Name}, {"color", ColorText(m.Color)}};
    if (!m.Note.empty()) item["note"] = m.Note;
    if (m.Flagged) item["flagged"] = true;
    list.push_back(std::move(item));
  }
  return list;
}

// Text of the JSON: bytes that are not UTF-8 in a name or note are replaced rather than refused.
std::string Dump(const OrderedJson& json) {
  return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

// A kept file: the file it was kept for, the key then, when, and its marks (bad ones dropped).
struct TKept {
  std::string Path;
  TMarkFileKey Key;
  std::string Saved;
  std::vector<dhe::TKMark> Marks;
};

std::optional<TKept> ReadKept(const std::string& name) {
  std::string text;
  try {
    text = ReadMarksFile(name);
  } catch (const dhe::EKError&) {
    return std::nullopt;
  }
  TMarksText read = ReadMarksText(text);
  if (!read.Why.empty() || !read.Path || !read.Fingerprint || !read.Size || *read.Size < 0) return std::nullopt;
  return TKept{std::move(*read.Path), {*read.Size, std::move(*read.Fingerprint)}, read.Saved.value_or(""),
               std::move(read.Marks)};
}

// The marks cut to the file's size, those left with no byte dropped.
std::vector<dhe::TKMark> CutTo(std::vector<dhe::TKMark> marks, std::int64_t size, bool flag) {
  std::vector<dhe::TKMark> cut;
  for (dhe::TKMark& m : marks) {
    m.End = std::min(m.End, size);
    if (m.End <= m.Start) continue;
    m.Flagged = m.Flagged || flag;
    cut.push_back(std::move(m));
  }
  return cut;
}

std::string RecordName(const std::string& path) { return Sha256Of(path) + kExtension; }

// The records a file's marks may be in: its own, by its canonical name; and where that differs
// from the absolute name it was opened by, the one an earlier version kept under that name,
// read until the next write moves its marks to the own record.
struct TRecords {
  std::string Own, OwnPath;
  std::string Legacy, LegacyPath;  // empty where there is none to look for
};

TRecords RecordsOf(const std::string& folder, const std::string& path) {
  TRecords r;
  r.OwnPath = CanonicalFileName(path);
  r.Own = folder + "/" + RecordName(r.OwnPath);
  if (const std::string absolute = dhe::AbsoluteFileName(path); absolute != r.OwnPath) {
    r.LegacyPath = absolute;
    r.Legacy = folder + "/" + RecordName(absolute);
  }
  return r;
}

// The file's record, from whichever of its two names has it; legacy tells which.
std::optional<TKept> RecordOf(const TRecords& r, bool& legacy) {
  legacy = false;
  if (std::optional<TKept> kept = ReadKept(r.Own); kept && kept->Path == r.OwnPath) return kept;
  if (r.Legacy.empty()) return std::nullopt;
  std::optional<TKept> kept = ReadKept(r.Legacy);
  if (!kept || kept->Path != r.LegacyPath) return std::nullopt;
  legacy = true;
  return kept;
}

void RemoveRecord(const std::string& name) {
  std::error_code error;
  std::filesystem::remove(dhe::Utf8Path(name), error);
  // A folder that is missing, or is no folder, holds no record to remove.
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
    throw dhe::FileError("delete", name, error.message());
}

// ---- The index: one line for each record, its file's name, size, fingerprint and saving ----

struct TIndexEntry {
  std::string Record;  // the record's name in the folder
  TMarkFileKey Key;
  std::string Saved;
  friend bool operator==(const TIndexEntry&, const TIndexEntry&) = default;
};

bool PlainRecordName(const std::string& name) {
  return name.size() > 5 && name.find_first_of("/\\:\t") == std::string::npos && name.ends_with(kExtension) &&
         name.front() != '.';
}

std::optional<TIndexEntry> IndexLine(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    parts.push_back(line.substr(from, tab - from));
  parts.push_back(line.substr(from));
  if (parts.size() != 4 || !PlainRecordName(parts[0]) || parts[1].empty() || parts[1].size() > 18 ||
      parts[1].find_first_not_of("0123456789") != std::string::npos || parts[2].empty())
    return std::nullopt;
  return TIndexEntry{parts[0], {std::stoll(parts[1]), parts[2]}, parts[3]};
}

// The index as kept; none when there is none (or it cannot be read).
std::optional<std::vector<TIndexEntry>> ReadIndex(const std::string& folder) {
  std::string text;
  try {
    text = ReadMarksFile(MarksIndexOf(folder));
  } catch (const dhe::EKError&) {
    return std::nullopt;
  }
  if (!text.starts_with(std::string(kIndexHeader) + "\n")) return std::nullopt;
  std::vector<TIndexEntry> entries;
  std::size_t from = std::char_traits<char>::length(kIndexHeader) + 1;
  for (std::size_t end; from < text.size(); from = end + 1) {
    end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    if (std::optional<TIndexEntry> entry = IndexLine(text.substr(from, end - from))) entries.push_back(std::move(*entry));
  }
  return entries;
}

void WriteIndex(const std::string& folder, const std::vector<TIndexEntry>& entries) {
  std::string text = std::string(kIndexHeader) + "\n";
  for (const TIndexEntry& e : entries)
    text += e.Record + "\t" + std::to_string(e.Key.Size) + "\t" + e.Key.Fingerprint + "\t" + e.Saved + "\n";
  ReplaceOwnFile(MarksIndexOf(folder), text);
}

// The index made from the records themselves: once, for a folder kept before there was one.
std::vector<TIndexEntry> IndexFromRecords(const std::string& folder) {
  std::vector<TIndexEntry> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator it(dhe::Utf8Path(folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::string record = dhe::PathUtf8(it->path().filename());
    if (!PlainRecordName(record)) continue;
    const std::optional<TKept> kept = ReadKept(dhe::PathUtf8(it->path()));
    if (kept && !kept->Marks.empty()) entries.push_back({record, kept->Key, kept->Saved});
  }
  std::sort(entries.begin(), entries.end(), [](const TIndexEntry& a, const TIndexEntry& b) { return a.Record < b.Record; });
  return entries;
}

// The index, made and kept when it is missing; the caller holds the lock.
std::vector<TIndexEntry> IndexHeld(const std::string& folder) {
  if (std::optional<std::vector<TIndexEntry>> index = ReadIndex(folder)) return std::move(*index);
  std::vector<TIndexEntry> made = IndexFromRecords(folder);
  WriteIndex(folder, made);
  return made;
}

// The index, for looking up: when it is missing, made under the lock where the lock can be had
// (kept then), else made for this look alone.
std::vector<TIndexEntry> IndexToRead(const std::string& folder) {
  if (std::optional<std::vector<TIndexEntry>> index = ReadIndex(folder)) return std::move(*index);
  std::error_code error;
  if (!std::filesystem::is_directory(dhe::Utf8Path(folder), error)) return {};
  try {
    const TFileLock lock(MarksLockOf(folder));
    return IndexHeld(folder);
  } catch (const dhe::EKError&) {
    return IndexFromRecords(folder);
  }
}

}  // namespace

TMarkFileKey KeyOfFile(const std::string& path) {
  dhe::TKFileStream stream(path, dhe::TKFileMode::OpenRead);
  TMarkFileKey key;
  key.Size = stream.Size();
  std::unique_ptr<dhe::TKHash> hash = dhe::MakeHash(dhe::TKHashAlgorithm::Sha256);
  std::vector<std::uint8_t> part(std::size_t(std::min(key.Size, kFingerprintPart)));
  stream.ReadBuffer(part.data(), std::int64_t(part.size()));
  hash->Update(part.data(), part.size());
  // The last part, where it goes past the first; a small file is read once.
  const std::int64_t from = std::max(kFingerprintPart, key.Size - kFingerprintPart);
  if (from < key.Size) {
    part.resize(std::size_t(key.Size - from));
    stream.Seek(from);
    stream.ReadBuffer(part.data(), std::int64_t(part.size()));
    hash->Update(part.data(), part.size());
  }
  key.Fingerprint = hash->Finish();
  return key;
}

std::string UserMarksFolder() { return dhe::UserDataFolder() + "/dorvane-hex-editor/marks"; }

std::string MarksFileOf(const std::string& folder, const std::string& path) {
  return folder + "/" + RecordName(CanonicalFileName(path));
}

std::string MarksIndexOf(const std::string& folder) { return folder + "/" + kIndexName; }

std::string MarksLockOf(const std::string& folder) { return folder + "/" + kLockName; }

void SaveMarks(const std::string& folder, const std::string& path, const TMarkFileKey& key,
               const std::vector<dhe::TKMark>& marks, const std::vector<dhe::TKMark>& seen,
               std::chrono::milliseconds wait) {
  if (marks.empty() && seen.empty()) return;  // nothing of this copy's to keep or to take away
  const TRecords records = RecordsOf(folder, path);
  std::error_code error;
  std::filesystem::create_directories(dhe::Utf8Path(folder), error);  // a failure shows in the lock
  const TFileLock lock(MarksLockOf(folder), wait);

  bool legacy = false;
  const std::optional<TKept> record = RecordOf(records, legacy);
  const std::vector<dhe::TKMark> kept =
      MergeMarks(marks, seen, record ? record->Marks : std::vector<dhe::TKMark>{}, record && record->Key != key, key.Size);
  const std::string saved = TimeText(std::chrono::system_clock::now());
  if (kept.empty()) {
    RemoveRecord(records.Own);
  } else {
    const OrderedJson json = {{"format", kMarksFormat}, {"version", kMarksFormatVersion},
                              {"path", records.OwnPath}, {"size", key.Size},
                              {"fingerprint", key.Fingerprint}, {"saved", saved},
                              {"marks", MarksArray(kept)}};
    ReplaceOwnFile(records.Own, Dump(json));
  }
  // The marks an earlier version kept under another name of the file are in the own record now.
  if (legacy) RemoveRecord(records.Legacy);

  const std::vector<TIndexEntry> before = IndexHeld(folder);
  std::vector<TIndexEntry> index = before;
  const std::string own = dhe::PathUtf8(dhe::Utf8Path(records.Own).filename());
  const std::string old = records.Legacy.empty() ? std::string() : dhe::PathUtf8(dhe::Utf8Path(records.Legacy).filename());
  std::erase_if(index, [&](const TIndexEntry& e) { return e.Record == own || (legacy && e.Record == old); });
  if (!kept.empty()) index.push_back({own, key, saved});
  if (index != before) WriteIndex(folder, index);
}

TRestoredMarks LoadMarks(const std::string& folder, const std::string& path, const TMarkFileKey& key) {
  const TRecords records = RecordsOf(folder, path);
  TRestoredMarks restored;
  bool legacy = false;
  if (std::optional<TKept> kept = RecordOf(records, legacy)) {
    restored.OnDisk = kept->Marks;
    const bool same = kept->Key == key;
    restored.Marks = CutTo(std::move(kept->Marks), key.Size, !same);
    if (!restored.Marks.empty()) restored.Kind = same ? TRestoredKind::Restored : TRestoredKind::Flagged;
    return restored;
  }
  // None for this name: the newest kept for another name with the same bytes, as far as the key
  // tells, found through the index.
  std::vector<TIndexEntry> candidates = IndexToRead(folder);
  const std::string own = dhe::PathUtf8(dhe::Utf8Path(records.Own).filename());
  std::erase_if(candidates, [&](const TIndexEntry& e) { return e.Key != key || e.Record == own; });
  std::sort(candidates.begin(), candidates.end(), [](const TIndexEntry& a, const TIndexEntry& b) { return a.Saved > b.Saved; });
  if (candidates.size() > kMostOffersRead) candidates.resize(kMostOffersRead);
  for (const TIndexEntry& candidate : candidates) {
    std::optional<TKept> kept = ReadKept(folder + "/" + candidate.Record);
    if (!kept || kept->Key != key || kept->Path == records.OwnPath || kept->Path == records.LegacyPath ||
        kept->Marks.empty())
      continue;
    restored.Marks = CutTo(std::move(kept->Marks), key.Size, false);
    restored.OldPath = kept->Path;
    if (!restored.Marks.empty()) restored.Kind = TRestoredKind::Offered;
    return restored;
  }
  return restored;
}

std::string ExportMarksJson(const std::vector<dhe::TKMark>& marks) {
  const OrderedJson json = {{"format", kMarksFormat}, {"version", kMarksFormatVersion}, {"marks", MarksArray(marks)}};
  return Dump(json);
}

std::vector<dhe::TKMark> ImportMarksJson(const std::string& text) {
  TMarksText read = ReadMarksText(text);
  if (!read.Why.empty()) throw dhe::EKError("Not a marks file: " + read.Why + ".");
  if (read.BadMark != 0)
    throw dhe::EKError("Not a marks file: mark " + std::to_string(read.BadMark) + " is malformed (" + read.BadWhy + ").");
  return std::move(read.Marks);
}

std::vector<dhe::TKMark> ImportMarksFile(const std::string& fileName) { return ImportMarksJson(ReadMarksFile(fileName)); }

}  // namespace app
