// Marks kept between runs and exported: what is kept, what comes back for the same file, a changed
// file and a renamed copy, what damaged or foreign kept files come to, and the export's round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/core/markstore.h"
#include "app/core/usersettings.h"
#include "appcore/tempfolder.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilepath.h"
#include "platform/system/khash.h"

namespace dhe {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in dhe, the namespace of
// TKMark; a failed comparison of marks then shows ranges, names and flags instead of raw bytes.
// The colour switches the stream to hex, so decimal is set again before anything else is written
// to it.
inline void PrintTo(const TKMark& m, std::ostream* os) {
  *os << "[" << m.Start << ", " << m.End << ") \"" << m.Name << "\" " << std::hex << m.Color << std::dec << " \""
      << m.Note << "\"" << (m.Flagged ? " flagged" : "");
}
}  // namespace dhe

namespace app {
namespace {

using dhe::TKMark;

// Builds a mark in one expression for the tables below. It leaves Flagged at the default of
// TKMark; a test that needs a flagged mark sets the field afterwards.
TKMark Mark(std::int64_t start, std::int64_t end, const std::string& name, std::uint32_t color = 0xFFD54F,
            const std::string& note = "") {
  TKMark m;
  m.Start = start;
  m.End = end;
  m.Name = name;
  m.Color = color;
  m.Note = note;
  return m;
}

// A text as a JSON string.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Only quotes and backslashes are escaped, which is enough for the paths the tests make. A
    // control character would go through raw and make the JSON invalid.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// size bytes that differ from place to place.
std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  // The first term alone repeats every 256 bytes; adding i / 251 shifts each later stretch, so
  // byte 0 is 0 and byte 256 is 1. A byte depends on its position and not on size, so a shorter
  // result is the start of a longer one.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Each test gets a fresh folder and so starts with no marks kept. The folder must be declared
// before marks: members are initialised in the order they are declared, and marks takes its path
// from the folder.
struct MarkStore : ::testing::Test {
  std::string File(const std::string& name, std::size_t size) {
    const std::string path = folder.Path(name);
    apptest::WriteWholeFile(path, Bytes(size));
    return path;
  }
  apptest::TempFolder folder;
  const std::string marks = folder.Path("data/marks");  // made by the first save
};

TEST_F(MarkStore, SavedMarksComeBackForTheSameFile) {
  const std::string file = File("a.bin", 1000);
  const TMarkFileKey key = KeyOfFile(file);
  EXPECT_EQ(key.Size, 1000);
  EXPECT_EQ(key.Fingerprint.size(), 64u);
  // Both ranges lie inside the 1000 bytes of the file, so nothing is cut on the way back and the
  // loaded list can be compared with the saved one as a whole, flag included.
  std::vector<TKMark> kept = {Mark(0, 4, "magic", 0x81C784, "file signature"), Mark(16, 600, "body", 0x4FC3F7)};
  kept[1].Flagged = true;
  SaveMarks(marks, file, key, kept);

  const TRestoredMarks back = LoadMarks(marks, file, KeyOfFile(file));
  EXPECT_EQ(back.Kind, TRestoredKind::Restored);
  EXPECT_EQ(back.Marks, kept);

  // What the file holds, for whoever reads it.
  const std::optional<std::string> text = apptest::ReadWholeFile(MarksFileOf(marks, file));
  ASSERT_TRUE(text.has_value());
  for (const std::string& part : {"\"path\": " + Quoted(dhe::AbsoluteFileName(file)),
                                  std::string("\"size\": 1000"), "\"fingerprint\": \"" + key.Fingerprint + "\"",
                                  std::string("\"saved\": \"20"), std::string("\"color\": \"#81C784\""),
                                  std::string("\"version\": 1")})
    EXPECT_NE(text->find(part), std::string::npos) << part;

  // No marks left of those kept: nothing is kept.
  SaveMarks(marks, file, key, {}, kept);
  EXPECT_FALSE(std::filesystem::exists(dhe::Utf8Path(MarksFileOf(marks, file))));
  EXPECT_EQ(LoadMarks(marks, file, key).Kind, TRestoredKind::None);
  SaveMarks(marks, file, key, {});  // nothing to remove
}

TEST_F(MarkStore, AChangedFileGetsItsMarksFlaggedAndCutToItsSize) {
  // At 300 KiB the two 64 KiB ends that the fingerprint reads leave a gap of 172 KiB between them.
  // Offset 153600, the middle, falls in that gap, while 10 and kSize - 10 fall in the ends.
  constexpr std::size_t kSize = 300 * 1024;
  const struct {
    const char* what;
    std::int64_t changedAt;  // one byte changed there, or -1
    std::size_t newSize;
    TRestoredKind kind;
  } cases[] = {
      {"the same bytes", -1, kSize, TRestoredKind::Restored},
      {"a byte changed in the first 64 KiB", 10, kSize, TRestoredKind::Flagged},
      {"a byte changed in the last 64 KiB", kSize - 10, kSize, TRestoredKind::Flagged},
      // The fingerprint reads only the ends, to stay quick on large files.
      {"a byte changed in the middle goes unnoticed", kSize / 2, kSize, TRestoredKind::Restored},
      {"grown", -1, kSize + 1, TRestoredKind::Flagged},
      {"shrunk", -1, 250 * 1024, TRestoredKind::Flagged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is written anew for each case, because the case before may have changed a byte or
    // the length.
    const std::string file = File("changing.bin", kSize);
    const std::vector<TKMark> kept = {Mark(100, 200, "head"), Mark(200 * 1024, 260 * 1024, "across the new end"),
                                      Mark(280 * 1024, 290 * 1024, "past the new end")};
    // The record of the case before is still there. Saving the same three marks under the same key
    // adds no duplicates, since equal marks count once, so each case starts from the same record.
    SaveMarks(marks, file, KeyOfFile(file), kept);
    std::string bytes = Bytes(c.newSize);
    // XOR with a value other than zero is certain to change the byte, whatever the pattern put
    // there. The grown and shrunk cases skip this, so they differ from the original in length
    // alone.
    if (c.changedAt >= 0) bytes[std::size_t(c.changedAt)] ^= 0x5A;
    apptest::WriteWholeFile(file, bytes);

    const TRestoredMarks back = LoadMarks(marks, file, KeyOfFile(file));
    EXPECT_EQ(back.Kind, c.kind);
    if (c.kind == TRestoredKind::Restored) {
      EXPECT_EQ(back.Marks, kept);
      continue;
    }
    // Shrinking to 250 KiB drops the mark that starts at 280 KiB and keeps the one from 200 to 260
    // KiB, which is cut to end at 250 KiB. When the file grows or keeps its size, all three stay
    // as long as they were and are merely flagged.
    const std::size_t left = c.newSize < kSize ? 2 : 3;
    ASSERT_EQ(back.Marks.size(), left);
    for (const TKMark& m : back.Marks) EXPECT_TRUE(m.Flagged) << m.Name;
    EXPECT_EQ(back.Marks[1].End, std::min<std::int64_t>(260 * 1024, std::int64_t(c.newSize)));
  }
}

TEST_F(MarkStore, ARenamedCopyIsOfferedTheNewestMarksKeptForTheSameBytes) {
  const std::string original = File("original.bin", 5000);
  const TMarkFileKey key = KeyOfFile(original);
  SaveMarks(marks, original, key, {Mark(1, 2, "one")});
  File("unrelated.bin", 4000);
  SaveMarks(marks, folder.Path("unrelated.bin"), KeyOfFile(folder.Path("unrelated.bin")), {Mark(3, 4, "other")});
  // A file in the marks folder that does not parse must neither stop the search nor be offered.
  apptest::WriteWholeFile(folder.Path("data/marks/not-json.json"), "{{{");

  std::filesystem::rename(dhe::Utf8Path(original), dhe::Utf8Path(folder.Path("renamed.bin")));
  const std::string renamed = folder.Path("renamed.bin");
  // No record exists under the new name, so the match is made by size and fingerprint. The result
  // is Offered and not Restored, and OldPath tells which file the marks were made for, so that a
  // caller can tell the two cases apart.
  TRestoredMarks back = LoadMarks(marks, renamed, KeyOfFile(renamed));
  EXPECT_EQ(back.Kind, TRestoredKind::Offered);
  EXPECT_EQ(back.OldPath, dhe::AbsoluteFileName(original));
  EXPECT_EQ(back.Marks, std::vector<TKMark>{Mark(1, 2, "one")});

  // Of two kept for the same bytes, the one saved last.
  const std::string older = std::string(R"({"format": "dorvane-hex-editor marks", "version": 1, "path": "/elsewhere/old.bin",)") +
                            R"("size": 5000, "fingerprint": ")" + key.Fingerprint +
                            R"(", "saved": "2001-01-01T00:00:00Z", "marks": [{"start": 7, "end": 9, "name": "old"}]})";
  apptest::WriteWholeFile(folder.Path("data/marks/older.json"), older);
  back = LoadMarks(marks, renamed, KeyOfFile(renamed));
  EXPECT_EQ(back.OldPath, dhe::AbsoluteFileName(original));

  // Once the new name has marks of its own, those come back and nothing is offered.
  SaveMarks(marks, renamed, key, {Mark(2, 3, "mine")});
  back = LoadMarks(marks, renamed, key);
  EXPECT_EQ(back.Kind, TRestoredKind::Restored);
  EXPECT_EQ(back.Marks, std::vector<TKMark>{Mark(2, 3, "mine")});
  EXPECT_TRUE(back.OldPath.empty());
}

TEST_F(MarkStore, AMissingFileOrFolder) {
  EXPECT_THROW(KeyOfFile(folder.Path("missing.bin")), dhe::EKFileError);
  // The key is made by hand because KeyOfFile throws for a file that is not there. LoadMarks takes
  // the key as given and answers None for a missing folder instead of throwing.
  const TMarkFileKey key{10, std::string(64, '0')};
  EXPECT_EQ(LoadMarks(folder.Path("no such folder"), folder.Path("missing.bin"), key).Kind, TRestoredKind::None);
  EXPECT_EQ(LoadMarks(folder.Path(""), folder.Path("missing.bin"), key).Kind, TRestoredKind::None);
  // A folder where the marks file would go cannot be written.
  const std::string file = File("f.bin", 10);
  std::filesystem::create_directories(dhe::Utf8Path(MarksFileOf(marks, file)));
  EXPECT_THROW(SaveMarks(marks, file, KeyOfFile(file), {Mark(0, 1, "x")}), dhe::EKFileError);
}

TEST_F(MarkStore, DamagedOrForeignKeptFilesCountAsNoneAndBadMarksAreDropped) {
  const std::string file = File("target.bin", 100);
  const TMarkFileKey key = KeyOfFile(file);
  // The head carries the right path, size and fingerprint and stops just before the value of
  // "marks". Each case that uses it adds that value and the closing brace, so the outcome depends
  // on that part alone.
  const std::string head = R"({"format": "dorvane-hex-editor marks", "version": 1, "path": )" +
                           Quoted(dhe::AbsoluteFileName(file)) + R"(, "size": 100, "fingerprint": ")" +
                           key.Fingerprint + R"(", "marks": )";
  const std::string good = R"({"start": 1, "end": 5, "name": "good", "color": "#00FF00"})";
  // Damage to the record as a whole restores nothing, while a bad mark costs only itself and its
  // good neighbour still comes back. The limits differ by kind: an end of 20 digits drops its
  // mark, but 1e400, which is too large for a double, loses the whole record. A start of 100 in a
  // file of 100 bytes is already outside and dropped, while 90 to 200 is cut to 90 to 100.
  const struct {
    const char* what;
    std::string text;
    std::size_t marksLeft;  // 0: nothing restored
  } cases[] = {
      {"empty", "", 0},
      {"truncated", (head + "[" + good).substr(0, head.size() + 20), 0},
      {"not JSON", "\x01\x02\xff binary", 0},
      {"a list, not an object", "[" + good + "]", 0},
      {"marks not a list", head + "{}}", 0},
      {"another format", R"({"format": "something else", "marks": []})", 0},
      {"a newer version", R"({"format": "dorvane-hex-editor marks", "version": 2, "path": "x", "size": 100, "fingerprint": "", "marks": []})", 0},
      {"size a text", R"({"path": )" + Quoted(dhe::AbsoluteFileName(file)) + R"(, "size": "100", "fingerprint": ")" + key.Fingerprint + R"(", "marks": [)" + good + "]}", 0},
      {"the path a number", R"({"path": 7, "size": 100, "fingerprint": ")" + key.Fingerprint + R"(", "marks": [)" + good + "]}", 0},
      {"deeply nested", head + std::string(100000, '[') + std::string(100000, ']') + "}", 0},
      {"good", head + "[" + good + "]}", 1},
      {"start a text", head + "[" + good + R"(, {"start": "1", "end": 5}])" + "}", 1},
      {"a negative start", head + "[" + good + R"(, {"start": -4, "end": 5}])" + "}", 1},
      {"an empty range", head + "[" + good + R"(, {"start": 5, "end": 5}])" + "}", 1},
      {"end before start", head + "[" + good + R"(, {"start": 9, "end": 3}])" + "}", 1},
      {"a fraction", head + "[" + good + R"(, {"start": 1.5, "end": 3}])" + "}", 1},
      {"beyond 64 bits", head + "[" + good + R"(, {"start": 1, "end": 99999999999999999999}])" + "}", 1},
      {"2^64 - 1", head + "[" + good + R"(, {"start": 1, "end": 18446744073709551615}])" + "}", 1},
      {"out of range as a float", head + "[" + good + R"(, {"start": 1, "end": 1e400}])" + "}", 0},
      {"wholly past the file's end", head + "[" + good + R"(, {"start": 100, "end": 9223372036854775807}])" + "}", 1},
      {"a colour without #", head + "[" + good + R"(, {"start": 1, "end": 3, "color": "FF0000"}])" + "}", 1},
      {"a colour a number", head + "[" + good + R"(, {"start": 1, "end": 3, "color": 16711680}])" + "}", 1},
      {"a name a list", head + "[" + good + R"(, {"start": 1, "end": 3, "name": ["x"]}])" + "}", 1},
      {"a flag a text", head + "[" + good + R"(, {"start": 1, "end": 3, "flagged": "yes"}])" + "}", 1},
      {"a mark a number", head + "[" + good + ", 42]}", 1},
      {"an end past the file's end is cut", head + R"([{"start": 90, "end": 200}])" + "}", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is written directly and not through SaveMarks, so the folder that the first save
    // would make has to be made here.
    std::filesystem::create_directories(dhe::Utf8Path(marks));
    apptest::WriteWholeFile(MarksFileOf(marks, file), c.text);
    TRestoredMarks back;
    // Opening a file must not fail because of its kept marks: damage is reported as None or as
    // fewer marks, not as an exception. This is the opposite of an import, which throws.
    ASSERT_NO_THROW(back = LoadMarks(marks, file, key));
    EXPECT_EQ(back.Marks.size(), c.marksLeft);
    EXPECT_EQ(back.Kind, c.marksLeft > 0 ? TRestoredKind::Restored : TRestoredKind::None);
    // Whatever the record said, each restored mark satisfies 0 <= Start < End <= file size, so
    // code that uses the marks can rely on a range that is not empty and lies inside the file.
    for (const TKMark& m : back.Marks) {
      EXPECT_GE(m.Start, 0);
      EXPECT_GT(m.End, m.Start);
      EXPECT_LE(m.End, 100);
    }
  }
}

TEST(MarksExport, ImportGivesBackWhatWasExported) {
  // The third mark ends at 4000000000000, which needs more than 32 bits, and its note is given
  // with a length of 12 because the plain constructor would stop at the NUL. The last mark starts
  // before the third: the lists are compared in order, so neither export nor import may sort them.
  std::vector<TKMark> marks = {
      Mark(0, 1, R"(quoted "name" with \ backslash)", 0x000000),
      Mark(5, 9, "Zürich ✓ 日本語 🙂", 0xFFFFFF, "line one\nline two\ttabbed\r\n"),
      Mark(100, 4000000000000, "", 0x123456, std::string("nul \0 inside", 12)),
      Mark(7, 8, "{\"marks\": []}", 0xABCDEF),
  };
  marks[2].Flagged = true;
  const std::string text = ExportMarksJson(marks);
  EXPECT_EQ(ImportMarksJson(text), marks);
  EXPECT_EQ(ImportMarksJson(ExportMarksJson({})), std::vector<TKMark>{});
  // Bytes that are not UTF-8 do not stop the export; they come back replaced.
  const std::vector<TKMark> back = ImportMarksJson(ExportMarksJson({Mark(0, 1, "bad \xff byte")}));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Name, "bad \xEF\xBF\xBD byte");
}

TEST(MarksExport, ImportRefusesWhatIsNotAMarksFileAndSaysWhy) {
  // An import is all or nothing: one bad mark refuses the whole text, and the message counts marks
  // from 1, so the bad second entry is "mark 2". Texts without a format or version still get as
  // far as the check of their marks, so both keys may be absent; they are refused when present
  // with a value that does not fit.
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "not JSON"},
      {R"({"marks": [{"start": 1, "end": 2})", "not JSON"},
      {"[]", "no object"},
      {R"({"format": "dorvane-hex-editor marks"})", "no list of marks"},
      {R"({"marks": {"start": 1}})", "no list of marks"},
      {R"({"format": "bookmarks", "marks": []})", "another kind"},
      {R"({"version": 99, "marks": []})", "version"},
      {R"({"marks": [{"start": 1, "end": 2}, {"start": -1, "end": 2}]})", "mark 2"},
      {R"({"marks": [{"start": 1, "end": 99999999999999999999}]})", "mark 1"},
      {R"({"marks": [{"start": 4, "end": 2}]})", "empty or negative"},
      {R"({"marks": [{"start": 1, "end": 2, "color": "#12345"}]})", "#RRGGBB"},
      {R"({"marks": [{"start": 1, "end": 2, "note": 5}]})", "note"},
      {R"({"marks": [{"end": 2}]})", "whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ImportMarksJson(c.text);
      // ADD_FAILURE records the failure without throwing, so the handler below does not catch it
      // and the remaining cases still run.
      ADD_FAILURE() << "imported";
    } catch (const dhe::EKError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match only at the very start, so this tests that
      // the message begins with the prefix.
      EXPECT_EQ(message.rfind("Not a marks file: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace app

// ---- The program's own files, two running copies, and hostile texts ----

namespace app {
namespace {

namespace fs = std::filesystem;

// Sorting makes the comparison independent of the order in which a merge leaves the marks, and the
// suffix lets one list of strings check names and flags together.
std::vector<std::string> NamesOf(const std::vector<TKMark>& marks) {
  std::vector<std::string> names;
  for (const TKMark& m : marks) names.push_back(m.Name + (m.Flagged ? " (flagged)" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

// Marks, settings and the lock are replaced where a link, a dangling link or a pipe sits at their
// name: the file the link leads to keeps its bytes, and a dangling link makes no file.
TEST_F(MarkStore, TheProgramsOwnFilesAreReplacedNeverWrittenThrough) {
  const std::string file = File("f.bin", 100);
  const TMarkFileKey key = KeyOfFile(file);
  const std::string settings = folder.Path("config/settings.ini");
  const std::string victim = folder.Path("victim.txt"), nowhere = folder.Path("nowhere.txt");
  enum class TStaged : std::uint8_t { Link, DanglingLink, Pipe };
  // Each case puts one obstacle at one of the names that a save replaces. A pipe matters for a
  // reason of its own: opening one with nobody at the other end can block, so a save that simply
  // opened the name could hang.
  const struct {
    const char* what;
    std::string name;
    TStaged staged;
  } cases[] = {
      {"a marks record linked to another file", MarksFileOf(marks, file), TStaged::Link},
      {"a marks record linked nowhere", MarksFileOf(marks, file), TStaged::DanglingLink},
      {"a marks record that is a pipe", MarksFileOf(marks, file), TStaged::Pipe},
      {"the index linked to another file", MarksIndexOf(marks), TStaged::Link},
      {"the lock linked nowhere", MarksLockOf(marks), TStaged::DanglingLink},
      {"the lock a pipe", MarksLockOf(marks), TStaged::Pipe},
      {"the settings linked to another file", settings, TStaged::Link},
      {"the settings linked nowhere", settings, TStaged::DanglingLink},
      {"the settings a pipe", settings, TStaged::Pipe},
  };
  TUserSettings s;
  s.RecentFiles = {file};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders are removed so that no obstacle or record of the case before remains. Removing
    // a link takes away the link and not its target; the victim is written again below all the
    // same, so each case starts from known bytes.
    fs::remove_all(dhe::Utf8Path(marks));
    fs::remove_all(dhe::Utf8Path(folder.Path("config")));
    fs::remove(dhe::Utf8Path(nowhere));
    fs::create_directories(dhe::Utf8Path(marks));
    fs::create_directories(dhe::Utf8Path(folder.Path("config")));
    apptest::WriteWholeFile(victim, "the user's own bytes");
    std::error_code error;
    switch (c.staged) {
      case TStaged::Link: fs::create_symlink(dhe::Utf8Path(victim), dhe::Utf8Path(c.name), error); break;
      case TStaged::DanglingLink: fs::create_symlink(dhe::Utf8Path(nowhere), dhe::Utf8Path(c.name), error); break;
      case TStaged::Pipe: error = apptest::MakePipe(c.name); break;
    }
    // Some systems refuse links or pipes. GTEST_SKIP would return from the whole test, so the case
    // is reported by hand and the loop goes on to the others.
    if (error) {
      std::cout << "[  SKIPPED ] " << c.what << ": " << error.message() << "\n";
      continue;
    }

    // Marks and settings are both saved in each case, whichever of the names has the obstacle, so
    // the checks below can be the same for all cases.
    ASSERT_NO_THROW(SaveMarks(marks, file, key, {Mark(0, 4, "kept")}));
    EXPECT_TRUE(SaveUserSettings(settings, s));

    EXPECT_EQ(apptest::ReadWholeFile(victim), "the user's own bytes");
    EXPECT_FALSE(fs::exists(dhe::Utf8Path(nowhere)));
    // symlink_status looks at the name itself. A plain status would follow a link that was still
    // there and report its target as a regular file, hiding the failure.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dhe::Utf8Path(c.name))));
    EXPECT_EQ(LoadMarks(marks, file, key).Marks, std::vector<TKMark>{Mark(0, 4, "kept")});
    EXPECT_EQ(LoadUserSettings(settings).RecentFiles, s.RecentFiles);
  }
}

// Two running copies of the program with one file open, each with what it last read from the
// record or wrote to it: each step changes one copy's marks or keeps them.
TEST_F(MarkStore, TwoRunningCopiesKeepEachOthersMarks) {
  // Marks is what the copy shows now, Seen what it last read or wrote, and Key the bytes it
  // believes the file has. A save compares the first two to learn what this copy changed, and
  // applies just that to the record.
  struct TCopy {
    std::vector<TKMark> Marks, Seen;
    TMarkFileKey Key;
  };
  struct TStep {
    char Copy;  // 'A' or 'B'
    enum TDo : std::uint8_t { Add, Remove, Rename, Keep, SaveNewBytes } Do;
    std::string Name, NewName;
  };
  using S = TStep;
  // Take the third case. Both copies start with X; A keeps X and AAA. B then removes X, so its
  // Marks are empty and its Seen holds X. X is in Seen but not in Marks, so it is removed; AAA is
  // in the record but not in B's Seen, so it belongs to the other copy and stays. The record ends
  // as AAA.
  const struct {
    const char* what;
    std::vector<std::string> before;  // kept before both opened the file
    std::vector<TStep> steps;
    std::vector<std::string> after;   // what the file's record holds at the end
  } cases[] = {
      {"each makes one", {}, {{'A', S::Add, "AAA", ""}, {'B', S::Add, "BBB", ""}, {'A', S::Keep, "", ""}, {'B', S::Keep, "", ""}}, {"AAA", "BBB"}},
      {"one removes a mark both had, the other makes one",
       {"X"},
       {{'A', S::Remove, "X", ""}, {'A', S::Keep, "", ""}, {'B', S::Add, "BBB", ""}, {'B', S::Keep, "", ""}},
       {"BBB"}},
      {"one removes a mark after the other kept it unchanged",
       {"X"},
       {{'A', S::Add, "AAA", ""}, {'A', S::Keep, "", ""}, {'B', S::Remove, "X", ""}, {'B', S::Keep, "", ""}},
       {"AAA"}},
      {"a mark removed here stays removed though the other still has it",
       {"X", "Y"},
       {{'B', S::Add, "BBB", ""}, {'B', S::Keep, "", ""}, {'A', S::Remove, "X", ""}, {'A', S::Keep, "", ""}},
       {"BBB", "Y"}},
      {"both make the same mark: it counts once", {}, {{'A', S::Add, "M", ""}, {'B', S::Add, "M", ""}, {'A', S::Keep, "", ""}, {'B', S::Keep, "", ""}}, {"M"}},
      {"one renames a mark, the other makes one",
       {"X"},
       {{'A', S::Rename, "X", "X2"}, {'A', S::Keep, "", ""}, {'B', S::Add, "BBB", ""}, {'B', S::Keep, "", ""}},
       {"BBB", "X2"}},
      {"a copy that keeps again keeps the other's marks it never saw",
       {},
       {{'A', S::Add, "AAA", ""}, {'A', S::Keep, "", ""}, {'B', S::Add, "BBB", ""}, {'B', S::Keep, "", ""}, {'A', S::Add, "AAA2", ""}, {'A', S::Keep, "", ""}},
       {"AAA", "AAA2", "BBB"}},
      {"the other's marks made for bytes this copy then saved anew are flagged",
       {},
       {{'B', S::Add, "BBB", ""}, {'B', S::Keep, "", ""}, {'A', S::SaveNewBytes, "", ""}, {'A', S::Add, "AAA", ""}, {'A', S::Keep, "", ""}},
       {"AAA", "BBB (flagged)"}},
  };
  const std::string file = File("shared.bin", 4000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dhe::Utf8Path(marks));
    // The last case changes the file, so the original bytes are put back before the key is taken.
    apptest::WriteWholeFile(file, Bytes(4000));
    const TMarkFileKey key = KeyOfFile(file);
    std::vector<TKMark> before;
    // These marks take ranges from 0 upwards, while marks added by a step start at 100, or at 50
    // for "M", so no two differ in name alone.
    for (std::size_t i = 0; i < c.before.size(); ++i) before.push_back(Mark(std::int64_t(i), std::int64_t(i) + 1, c.before[i]));
    SaveMarks(marks, file, key, before);
    TCopy copies[2];
    // Both copies load before any step runs, so each begins with the same view. Seen comes from
    // OnDisk, what the record held, as the base for the first save.
    for (TCopy& copy : copies) {
      const TRestoredMarks restored = LoadMarks(marks, file, key);
      copy = {restored.Marks, restored.OnDisk, key};
    }
    std::int64_t next = 100;
    for (const TStep& step : c.steps) {
      TCopy& copy = copies[step.Copy - 'A'];
      // Looks in the marks of the copy whose step it is. It returns the end iterator when the name
      // is absent, which is why Remove and Rename assert first: a mistake in the table then fails
      // the test instead of going through an invalid iterator.
      const auto named = [&](const std::string& name) {
        return std::find_if(copy.Marks.begin(), copy.Marks.end(), [&](const TKMark& m) { return m.Name == name; });
      };
      switch (step.Do) {
        case S::Add: {
          // "M" is made alike by both; every other mark has bytes of its own.
          const std::int64_t start = step.Name == "M" ? 50 : next++;
          copy.Marks.push_back(Mark(start, start + 1, step.Name));
          break;
        }
        case S::Remove: ASSERT_NE(named(step.Name), copy.Marks.end()); copy.Marks.erase(named(step.Name)); break;
        case S::Rename: ASSERT_NE(named(step.Name), copy.Marks.end()); named(step.Name)->Name = step.NewName; break;
        case S::Keep:
          SaveMarks(marks, file, copy.Key, copy.Marks, copy.Seen);
          // Seen becomes this copy's own marks, not the merged record. After A keeps AAA and B
          // adds BBB, A has still not seen BBB. Were BBB put into A's Seen without being in its
          // Marks, A's next save would take it for a mark removed by A and delete it.
          copy.Seen = copy.Marks;
          break;
        case S::SaveNewBytes: {
          // One changed byte at the start gives a new fingerprint. Only this copy takes the new
          // key; the record still has the old one, so at the next save the marks already in it
          // were made for other bytes and get flagged, while this copy's own marks do not.
          std::string bytes = Bytes(4000);
          bytes[0] ^= 1;
          apptest::WriteWholeFile(file, bytes);
          copy.Key = KeyOfFile(file);
          break;
        }
      }
    }
    // The key is taken from the file as it is now. In the last case it matches the key of A's
    // final save, so the flag on BBB comes from the merge and not from this load.
    const TRestoredMarks kept = LoadMarks(marks, file, KeyOfFile(file));
    EXPECT_EQ(NamesOf(kept.Marks), c.after);
  }
}

TEST_F(MarkStore, AHeldLockIsWaitedForThenRefusedAndTheRecordIsLeftAsItWas) {
  const std::string file = File("f.bin", 100);
  const TMarkFileKey key = KeyOfFile(file);
  SaveMarks(marks, file, key, {Mark(0, 1, "first")});
  {
    // One process plays both copies, which works because a second attempt to take the lock is
    // refused even in the process that holds it. The inner scope matters: its end releases the
    // lock, and the same save then succeeds.
    const TFileLock held(MarksLockOf(marks));
    try {
      // A wait of zero makes the save give up at the first refusal instead of holding up the test.
      SaveMarks(marks, file, key, {Mark(0, 1, "first"), Mark(2, 3, "second")}, {Mark(0, 1, "first")},
                std::chrono::milliseconds(0));
      ADD_FAILURE() << "kept while another copy held the lock";
    } catch (const dhe::EKFileError& e) {
      EXPECT_NE(std::string(e.what()).find("another copy of the program holds it"), std::string::npos) << e.what();
    }
    // Loading works while the lock is held, and shows that the refused save changed nothing.
    EXPECT_EQ(NamesOf(LoadMarks(marks, file, key).Marks), std::vector<std::string>{"first"});
  }
  SaveMarks(marks, file, key, {Mark(0, 1, "first"), Mark(2, 3, "second")}, {Mark(0, 1, "first")});
  EXPECT_EQ(NamesOf(LoadMarks(marks, file, key).Marks), (std::vector<std::string>{"first", "second"}));
}

// A plain file where the marks folder should be: there is nothing to remove, and what cannot be
// written says so; nothing to keep asks nothing of the folder.
TEST_F(MarkStore, AFileWhereTheFolderShouldBe) {
  const std::string file = File("f.bin", 100);
  const TMarkFileKey key = KeyOfFile(file);
  // Only the parent is made, so that a plain file can take the name of the marks folder itself.
  fs::create_directories(dhe::Utf8Path(folder.Path("data")));
  apptest::WriteWholeFile(marks, "not a folder");
  EXPECT_NO_THROW(SaveMarks(marks, file, key, {}));
  EXPECT_EQ(LoadMarks(marks, file, key).Kind, TRestoredKind::None);
  EXPECT_THROW(SaveMarks(marks, file, key, {Mark(0, 1, "x")}), dhe::EKFileError);
  EXPECT_EQ(apptest::ReadWholeFile(marks), "not a folder");
}

// A file with no marks of its own finds those kept for its bytes through the index, never by
// reading the other records; an index that is missing (a folder kept by an earlier version) is
// made once from the records.
TEST_F(MarkStore, ARenamedCopyIsFoundThroughTheIndexNotByReadingEveryRecord) {
  const std::string original = File("original.bin", 5000);
  const TMarkFileKey key = KeyOfFile(original);
  SaveMarks(marks, original, key, {Mark(1, 2, "one")});
  // A record of the same bytes that the index does not list, newer than the one it does.
  const std::string stranger = std::string(R"({"format": "dorvane-hex-editor marks", "path": "/elsewhere/x.bin",)") +
                               R"("size": 5000, "fingerprint": ")" + key.Fingerprint +
                               R"(", "saved": "2999-01-01T00:00:00Z", "marks": [{"start": 7, "end": 9, "name": "x"}]})";
  apptest::WriteWholeFile(marks + "/stranger.json", stranger);
  const std::string renamed = folder.Path("renamed.bin");
  fs::rename(dhe::Utf8Path(original), dhe::Utf8Path(renamed));

  TRestoredMarks back = LoadMarks(marks, renamed, key);
  EXPECT_EQ(back.Kind, TRestoredKind::Offered);
  EXPECT_EQ(back.OldPath, dhe::AbsoluteFileName(original)) << "a record the index does not list was read";

  // Without an index the next load goes through the records and builds one. The stranger is now
  // found and, being newest, is offered in place of the original.
  fs::remove(dhe::Utf8Path(MarksIndexOf(marks)));
  back = LoadMarks(marks, renamed, key);
  EXPECT_EQ(back.OldPath, "/elsewhere/x.bin") << "the index was not made from the records";
  const std::optional<std::string> index = apptest::ReadWholeFile(MarksIndexOf(marks));
  ASSERT_TRUE(index.has_value());
  // An index line holds the record's file name, the size and the fingerprint, separated by tabs,
  // so a match by content needs no record to be opened.
  EXPECT_NE(index->find("stranger.json\t5000\t" + key.Fingerprint), std::string::npos) << *index;

  // The renamed file's own marks come and go from the index with its record.
  const std::string own = dhe::PathUtf8(dhe::Utf8Path(MarksFileOf(marks, renamed)).filename());
  SaveMarks(marks, renamed, key, {Mark(3, 4, "mine")});
  EXPECT_NE(apptest::ReadWholeFile(MarksIndexOf(marks))->find(own), std::string::npos);
  // The mark is passed as seen, which makes its absence from the new list a removal. With no marks
  // left, the record and its index line both go.
  SaveMarks(marks, renamed, key, {}, {Mark(3, 4, "mine")});
  EXPECT_EQ(apptest::ReadWholeFile(MarksIndexOf(marks))->find(own), std::string::npos);
  EXPECT_FALSE(fs::exists(dhe::Utf8Path(MarksFileOf(marks, renamed))));
}

// Earlier versions named a record by the absolute name the file was opened by; through a link
// that is not the name kept now. Those marks come back, and move to the file's own record.
TEST_F(MarkStore, MarksKeptUnderTheNameAFileWasOpenedByComeBackAndMove) {
  const std::string real = File("real.bin", 300);
  const std::string link = folder.Path("link.bin");
  std::error_code error;
  fs::create_symlink(dhe::Utf8Path(real), dhe::Utf8Path(link), error);
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  const TMarkFileKey key = KeyOfFile(real);
  // This rebuilds the older record name: the SHA-256 of the absolute name, with the link left
  // unresolved, followed by ".json".
  const std::string absolute = dhe::AbsoluteFileName(link);
  std::unique_ptr<dhe::TKHash> hash = dhe::MakeHash(dhe::TKHashAlgorithm::Sha256);
  hash->Update(reinterpret_cast<const std::uint8_t*>(absolute.data()), absolute.size());
  const std::string legacy = marks + "/" + hash->Finish() + ".json";
  fs::create_directories(dhe::Utf8Path(marks));
  apptest::WriteWholeFile(legacy, R"({"format": "dorvane-hex-editor marks", "version": 1, "path": )" + Quoted(absolute) +
                                      R"(, "size": 300, "fingerprint": ")" + key.Fingerprint +
                                      R"(", "marks": [{"start": 1, "end": 2, "name": "old"}]})");
  // If both naming schemes gave the same file, the rest would pass without testing the move.
  ASSERT_NE(legacy, MarksFileOf(marks, link));

  const TRestoredMarks back = LoadMarks(marks, link, key);
  EXPECT_EQ(back.Kind, TRestoredKind::Restored);
  EXPECT_EQ(NamesOf(back.Marks), std::vector<std::string>{"old"});
  // Passing OnDisk tells the save that "old" came from the kept marks. The save writes the current
  // record and removes the older one, so the marks do not exist twice.
  SaveMarks(marks, link, key, {Mark(1, 2, "old"), Mark(5, 6, "new")}, back.OnDisk);
  EXPECT_FALSE(fs::exists(dhe::Utf8Path(legacy)));
  // Loading by the real name finds what was saved through the link: both names lead to one record.
  EXPECT_EQ(NamesOf(LoadMarks(marks, real, key).Marks), (std::vector<std::string>{"new", "old"}));
}

// Texts built to cost time and memory are refused at once, with the reason; what stays within
// the limits is read as ever.
TEST(MarksText, HostileTextsAreRefusedBeforeTheyCostAnything) {
  // Each string has 64 brackets, and the enclosing object makes the 65th level. Dropping one
  // bracket gives exactly 64, which is still read. Inside a mark's name 62 are enough, because the
  // object, the list and the mark already make three levels.
  const std::string deep65(64, '['), close65(64, ']');  // 64 inside the outer object: 65 deep
  const std::string good = R"({"start": 1, "end": 2, "name": "good"})";
  // Fills up with spaces after the opening brace, where JSON allows them, so the text stays valid
  // and is exactly size bytes long. The size must be at least that of the bare text, or the
  // unsigned subtraction wraps round.
  const auto padded = [&](std::size_t size) {
    std::string text = R"({"marks": [)" + good + "]}";
    text.insert(1, size - text.size(), ' ');
    return text;
  };
  // The cases also show the order of the checks: size first, then whether the text is an object,
  // then depth. 8 MiB of brackets passes the size check and is refused as no object. The next case
  // gives up 6 bytes to its opening so that it too is exactly 8 MiB and gets as far as the depth
  // check.
  const struct {
    const char* what;
    std::string text;
    const char* refusal;  // nullptr: read
    std::size_t marks;
  } cases[] = {
      {"60 MB of [", std::string(std::size_t(60) << 20, '['), "larger than 8 MiB", 0},
      {"8 MiB of [", std::string(std::size_t(8) << 20, '['), "holds no object", 0},
      {"8 MiB of [ in a key of no meaning", R"({"x": )" + std::string((std::size_t(8) << 20) - 6, '['),
       "nested deeper than 64 levels", 0},
      {"nested 65 deep in a key of no meaning", R"({"x": )" + deep65 + close65 + R"(, "marks": [)" + good + "]}",
       "nested deeper than 64 levels", 0},
      {"nested 64 deep in a key of no meaning", R"({"x": )" + deep65.substr(1) + close65.substr(1) + R"(, "marks": [)" + good + "]}",
       nullptr, 1},
      {"nested 65 deep in a mark's name",
       R"({"marks": [{"start": 1, "end": 2, "name": )" + std::string(62, '[') + std::string(62, ']') + "}]}",
       "nested deeper than 64 levels", 0},
      {"one byte over the size", padded(std::size_t(8) << 20) + " ", "larger than 8 MiB", 0},
      {"at the size", padded(std::size_t(8) << 20), nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.refusal) {
      EXPECT_EQ(ImportMarksJson(c.text).size(), c.marks);
      continue;
    }
    try {
      ImportMarksJson(c.text);
      ADD_FAILURE() << "imported";
    } catch (const dhe::EKError& e) {
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
  }
}

TEST(MarksText, AFileLargerThanTheLimitIsRefusedUnread) {
  apptest::TempFolder folder;
  const std::string name = folder.Path("huge.json");
  apptest::WriteWholeFile(name, std::string(std::size_t(60) << 20, '['));
  try {
    ImportMarksFile(name);
    ADD_FAILURE() << "imported";
  } catch (const dhe::EKError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than 8 MiB"), std::string::npos) << e.what();
    // ImportMarksJson sees only a text, so the file name in the message has to come from
    // ImportMarksFile.
    EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace app
