// Opening in place and saving on Windows: the file is held against writers while it is mapped,
// and a save replaces it whole, keeping the previous contents as the backup under a name of its
// own. Where the folder takes no new file, the file is overwritten where it lies, with a copy of
// its previous contents in the user's cache until the new bytes are on disk.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "app/core/exportsource.h"
#include "app/core/savewithbackup.h"
#include "editor/view/khexeditor.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"
#include "platform/system/kwin32text.h"
#include "support/failingallocations.h"
#include "support/immutable_win32.h"
#include "support/otherwriter_win32.h"
#include "support/sparsefile.h"
#include "tempfolder.h"

namespace {

using apptest::ReadWholeFile;
using apptest::ScopedEnvironment;
using apptest::TempFolder;
using apptest::WriteWholeFile;
using dhe::test::ImmutableFlag;

std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = char('a' + i % 26);
  return s;
}

bool InFile(const dhe::TKCustomHexEditor& e) {
  for (const dhe::TKPiece& p : e.Bytes().Pieces())
    if (p.Store->InFile()) return true;
  return false;
}

// Whether another writer could open the file now.
bool OthersMayWrite(const std::string& name) { return dhe::test::OtherWriter(name).Ok(); }

void Fill(dhe::TKHexEditor& e, std::string bytes) {
  e.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
}

// The message of the file error the call raises, or "" for none.
std::string FileErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const dhe::EKFileError& e) {
    return e.what();
  }
  return "";
}

// Every name in a folder with its bytes; a folder inside shows as "<folder>" and its own names.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(dhe::Utf8Path(folder))) {
    const std::string name = entry.path().filename().string(), path = folder + "/" + name;
    if (entry.is_directory()) {
      std::string inside = "<folder>";
      for (const auto& [n, bytes] : Contents(path)) inside += " " + n + "=" + bytes;
      contents[name] = inside;
    } else {
      contents[name] = ReadWholeFile(path).value_or("<unreadable>");
    }
  }
  return contents;
}

void MakeWritable(const std::string& name) { ::SetFileAttributesW(dhe::WideText(name).c_str(), FILE_ATTRIBUTE_NORMAL); }

bool HardLink(const std::string& name, const std::string& existing) {
  return ::CreateHardLinkW(dhe::WideText(name).c_str(), dhe::WideText(existing).c_str(), nullptr);
}

TEST(WindowsSave, AMappedFileIsHeldAndASaveReplacesItWithABackup) {
  TempFolder folder;
  const std::string name = folder.Path("big.bin"), original = Pattern(std::size_t(3) << 20);
  WriteWholeFile(name, original);
  dhe::TKHexEditor e;
  e.LoadFromFile(name);
  ASSERT_TRUE(InFile(e));
  EXPECT_FALSE(OthersMayWrite(name)) << "a writer could change the bytes under the editor";

  std::string text = "NEW";
  e.SetSelStart({10, 0});
  e.SetSelEnd({10, 0});
  e.ExecuteCommand(dhe::ecInsertString, &text);
  std::string expected = original;
  expected.insert(10, text);

  app::SaveWithBackup(e.Document(), name);
  EXPECT_EQ(ReadWholeFile(name), expected);
  EXPECT_EQ(ReadWholeFile(app::BackupFileName(name)), original);
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), expected);
  ASSERT_TRUE(e.AdoptSavedFile(name));
  EXPECT_EQ(e.Bytes().PieceCount(), 1u);
  ASSERT_TRUE(e.ExecuteCommand(dhe::ecUndo));
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), original);

  // The file adopted is held again; replacing it lets the hold go first.
  ASSERT_TRUE(InFile(e));
  e.SaveToFile(name);
  EXPECT_EQ(ReadWholeFile(name), original);
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), original);
  EXPECT_TRUE(OthersMayWrite(name));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big.bin", "big.bin.bak"}));
}

// The backup's name is replaced, never written through: whatever lies there, every other name
// keeps its bytes, and a name that cannot be replaced stops the save before anything changes.
TEST(WindowsSave, TheBackupNameIsReplacedNeverWrittenThrough) {
  struct Case {
    const char* what;
    std::function<bool(const std::string& name)> stage;  // false when it could not be staged
    std::string refusal;  // why the backup cannot be made; "" when the save goes ahead
    std::map<std::string, std::string> after;  // every name in the folder and its bytes
  };
  const Case cases[] = {
      {"an earlier backup",
       [](const std::string& name) {
         WriteWholeFile(name + ".bak", "older");
         return true;
       },
       "",
       {{"data.bin", "new"}, {"data.bin.bak", "old"}}},
      {"the backup name is another name of the file",
       [](const std::string& name) { return HardLink(name + ".bak", name); },
       "",
       {{"data.bin", "new"}, {"data.bin.bak", "old"}}},
      {"the file has another name elsewhere",
       [](const std::string& name) { return HardLink(name.substr(0, name.rfind('/')) + "/other.bin", name); },
       "",
       {{"data.bin", "new"}, {"data.bin.bak", "old"}, {"other.bin", "old"}}},
      {"the backup name is a folder",
       [](const std::string& name) {
         std::filesystem::create_directory(dhe::Utf8Path(name + ".bak"));
         WriteWholeFile(name + ".bak/kept", "kept");
         return true;
       },
       "it is a folder",
       {{"data.bin", "old"}, {"data.bin.bak", "<folder> kept=kept"}}},
      {"the backup is read-only",
       [](const std::string& name) {
         WriteWholeFile(name + ".bak", "older");
         return ::SetFileAttributesW(dhe::WideText(name + ".bak").c_str(), FILE_ATTRIBUTE_READONLY) != 0;
       },
       dhe::SystemErrorText(ERROR_ACCESS_DENIED),
       {{"data.bin", "old"}, {"data.bin.bak", "older"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string name = folder.Path("data.bin");
    WriteWholeFile(name, "old");
    ASSERT_TRUE(c.stage(name));
    dhe::TKHexEditor e;
    Fill(e, "new");
    const std::string error = FileErrorOf([&] { app::SaveWithBackup(e.Document(), name); });
    MakeWritable(name + ".bak");
    if (c.refusal.empty()) {
      EXPECT_EQ(error, "");
      // Nobody else's name: a later write through another name cannot change the backup.
      EXPECT_EQ(std::filesystem::hard_link_count(dhe::Utf8Path(name + ".bak")), 1u);
    } else {
      EXPECT_EQ(error, "Unable to create the backup file \"" + name + ".bak\": " + c.refusal + ". \"" + name +
                           "\" was left as it was.");
    }
    EXPECT_EQ(Contents(folder.Path()), c.after);
    EXPECT_EQ(e.ReadBytes(0, e.DataSize()), "new");
  }
}

// Where memory cannot take the bytes a tab shows of the file, they move to a file of the
// program's own, which goes with the tab; where neither can, the file is not written.
TEST(WindowsSave, AHeldFileWhoseBytesFitNoMemoryMovesToDiskBeforeItIsReplaced) {
  TempFolder folder, cache;
  const std::string name = folder.Path("big.bin"), original = Pattern(std::size_t(3) << 20);
  WriteWholeFile(name, original);
  WriteWholeFile(cache.Path("a file"), "");
  std::optional<dhe::TKHexEditor> e(std::in_place);
  e->LoadFromFile(name);
  ASSERT_TRUE(InFile(*e));
  std::string text = "NEW", expected = original;
  e->SetSelStart({10, 0});
  e->SetSelEnd({10, 0});
  e->ExecuteCommand(dhe::ecInsertString, &text);
  expected.insert(10, text);
  {
    const ScopedEnvironment noCache("LOCALAPPDATA", cache.Path("a file"));
    const dhe::test::FailingAllocations noMemory;
    EXPECT_EQ(FileErrorOf([&] { app::SaveWithBackup(e->Document(), name); }),
              "Unable to write file \"" + name + "\": the bytes a tab shows of it could be copied neither into memory nor to disk");
  }
  EXPECT_EQ(ReadWholeFile(name), original);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"big.bin"});
  EXPECT_TRUE(InFile(*e));

  {
    const ScopedEnvironment local("LOCALAPPDATA", cache.Path());
    const dhe::test::FailingAllocations noMemory;
    app::SaveWithBackup(e->Document(), name);
  }
  EXPECT_EQ(ReadWholeFile(name), expected);
  EXPECT_EQ(ReadWholeFile(name + ".bak"), original);
  EXPECT_EQ(e->ReadBytes(0, e->DataSize()), expected);
  EXPECT_FALSE(InFile(*e));
  EXPECT_TRUE(OthersMayWrite(name));
  EXPECT_EQ(cache.Names("dorvane-hex-editor").size(), 1u) << "the copy lives as long as the tab shows it";
  e.reset();
  EXPECT_EQ(cache.Names("dorvane-hex-editor"), std::vector<std::string>{});
}

// ---- A folder that takes no new file: the file is overwritten where it lies ----

TEST(WindowsSaveInPlace, TheFileIsOverwrittenAfterTheUserAgreedAndNothingIsLeftBehind) {
  struct Case {
    const char* what;
    std::string before, bytes;
    bool agree;
  };
  const Case cases[] = {
      {"longer than before", "old", "the new and longer bytes", true},
      {"shorter than before", Pattern(5000), "short", true},
      {"an empty file", "", "abc", true},
      {"no bytes", "old", "", true},
      {"declined", "old", "new", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder, cache;
    const ScopedEnvironment local("LOCALAPPDATA", cache.Path());
    const std::string name = folder.Path("data.bin");
    WriteWholeFile(name, c.before);
    const ImmutableFlag takesNoFile(folder.Path());
    if (!takesNoFile.Ok()) GTEST_SKIP() << ImmutableFlag::kWhyNot;
    dhe::TKHexEditor e;
    Fill(e, c.bytes);
    std::vector<std::string> asked;
    app::TSaveHooks hooks;
    hooks.ConfirmNoBackup = [&asked, &c](const std::string& title, const std::string&) {
      asked.push_back(title);
      return c.agree;
    };
    if (c.agree) {
      app::SaveWithBackup(e.Document(), name, hooks);
    } else {
      EXPECT_THROW(app::SaveWithBackup(e.Document(), name, hooks), dhe::EKCancelled);
    }
    EXPECT_EQ(asked, std::vector<std::string>{"No backup of \"" + name + "\""});
    EXPECT_EQ(ReadWholeFile(name), c.agree ? c.bytes : c.before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});
    EXPECT_EQ(cache.Names("dorvane-hex-editor"), std::vector<std::string>{}) << "the copy of the previous contents stays";
  }
}

TEST(WindowsSaveInPlace, AHeldFileLetsItsBytesGoBeforeItIsOverwritten) {
  TempFolder folder, cache;
  const ScopedEnvironment local("LOCALAPPDATA", cache.Path());
  const std::string name = folder.Path("big.bin"), original = Pattern(std::size_t(3) << 20);
  WriteWholeFile(name, original);
  const ImmutableFlag takesNoFile(folder.Path());
  if (!takesNoFile.Ok()) GTEST_SKIP() << ImmutableFlag::kWhyNot;
  dhe::TKHexEditor e;
  e.LoadFromFile(name);
  ASSERT_TRUE(InFile(e));
  std::string text = "front", expected = original;
  e.SetSelStart({10, 0});
  e.SetSelEnd({10, 0});
  e.ExecuteCommand(dhe::ecInsertString, &text);
  expected.insert(10, text);

  app::SaveCopy(e.Document(), name);
  EXPECT_EQ(ReadWholeFile(name), expected);
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), expected);
  EXPECT_FALSE(InFile(e));
  EXPECT_TRUE(OthersMayWrite(name));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"big.bin"});
  EXPECT_EQ(cache.Names("dorvane-hex-editor"), std::vector<std::string>{});
}

TEST(WindowsSaveInPlace, OnceTheFileIsBeingOverwrittenTheSaveCannotBeStopped) {
  TempFolder folder, cache;
  const ScopedEnvironment local("LOCALAPPDATA", cache.Path());
  const std::string name = folder.Path("data.bin");
  WriteWholeFile(name, "old");
  const ImmutableFlag takesNoFile(folder.Path());
  if (!takesNoFile.Ok()) GTEST_SKIP() << ImmutableFlag::kWhyNot;
  dhe::TKHexEditor e;
  const std::string bytes(std::size_t(40) << 20, 'n');  // two parts of 32 MiB
  Fill(e, bytes);
  int told = 0;
  e.Document().OnProgress = [&told](std::int64_t, std::int64_t) { return ++told < 0; };  // "stop" every time
  app::SaveCopy(e.Document(), name);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(ReadWholeFile(name), bytes);
  EXPECT_EQ(cache.Names("dorvane-hex-editor"), std::vector<std::string>{});
}

// The worst case: the file refuses writes half-way and cannot be put back. The message names
// the copy that holds its previous contents, and the copy is complete.
TEST(WindowsSaveInPlace, AWriteThatFailsHalfWayNamesTheCopyOfThePreviousContents) {
  TempFolder folder, cache;
  const ScopedEnvironment local("LOCALAPPDATA", cache.Path());
  const std::string name = folder.Path("data.bin"), before = Pattern(5000);
  WriteWholeFile(name, before);
  const ImmutableFlag takesNoFile(folder.Path());
  if (!takesNoFile.Ok()) GTEST_SKIP() << ImmutableFlag::kWhyNot;
  dhe::TKHexEditor e;
  const std::string bytes(std::size_t(40) << 20, 'n');
  Fill(e, bytes);
  std::optional<ImmutableFlag> refusesWrites;
  e.Document().OnProgress = [&](std::int64_t, std::int64_t) {
    if (!refusesWrites) refusesWrites.emplace(name);
    return true;
  };
  const std::string error = FileErrorOf([&] { app::SaveCopy(e.Document(), name); });
  ASSERT_TRUE(refusesWrites && refusesWrites->Ok()) << ImmutableFlag::kWhyNot;
  refusesWrites->Clear();

  const std::vector<std::string> kept = cache.Names("dorvane-hex-editor");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].rfind("data.bin.previous-", 0), 0u) << kept[0];
  const std::string copy = cache.Path("dorvane-hex-editor/" + kept[0]);
  EXPECT_EQ(error, "Unable to write file \"" + name + "\": " + dhe::SystemErrorText(ERROR_ACCESS_DENIED) +
                       ". Its previous contents are kept in \"" + copy + "\"");
  EXPECT_EQ(ReadWholeFile(copy), before);
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), bytes);
}

// A write that failed part-way takes nothing more: no later write or commit passes the partial
// file for a whole one, nor cuts it to the bytes written before the failure.
TEST(WindowsSaveInPlace, AWriteThatFailedIsNeverCommitted) {
  TempFolder folder, cache;
  const ScopedEnvironment local("LOCALAPPDATA", cache.Path());
  const std::string name = folder.Path("data.bin"), before = Pattern(5000);
  WriteWholeFile(name, before);
  const ImmutableFlag takesNoFile(folder.Path());
  if (!takesNoFile.Ok()) GTEST_SKIP() << ImmutableFlag::kWhyNot;
  dhe::TKWriteOptions options;
  options.MayWriteInPlace = true;
  dhe::TKFileWrite file(name, options);
  ASSERT_TRUE(file.InPlace());
  file.WriteBuffer("0123456789", 10);
  std::optional<ImmutableFlag> refusesWrites;
  refusesWrites.emplace(name);
  ASSERT_TRUE(refusesWrites->Ok()) << ImmutableFlag::kWhyNot;
  EXPECT_NE(FileErrorOf([&] { file.WriteBuffer("abcdefghij", 10); }), "") << "a refused write reported success";
  refusesWrites.reset();
  const std::optional<std::string> afterFailure = ReadWholeFile(name);
  const std::string refused = "Unable to write file \"" + name + "\": an earlier write to it failed";
  EXPECT_EQ(FileErrorOf([&] { file.WriteBuffer("more", 4); }), refused);
  EXPECT_EQ(FileErrorOf([&] { file.Commit(); }), refused);
  EXPECT_TRUE(ReadWholeFile(name) == afterFailure) << "the file changed after the failed write";
}

TEST(WindowsSaveInPlace, AWriteNotCommittedPutsThePreviousContentsBack) {
  TempFolder folder, cache;
  const ScopedEnvironment local("LOCALAPPDATA", cache.Path());
  const std::string name = folder.Path("data.bin"), before = Pattern(5000);
  WriteWholeFile(name, before);
  const ImmutableFlag takesNoFile(folder.Path());
  if (!takesNoFile.Ok()) GTEST_SKIP() << ImmutableFlag::kWhyNot;
  {
    dhe::TKWriteOptions options;
    options.MayWriteInPlace = true;
    options.FinalSize = 100000;
    dhe::TKFileWrite file(name, options);
    EXPECT_TRUE(file.InPlace());
    EXPECT_FALSE(file.BackupPossible());
    EXPECT_EQ(file.NewFileName(), "");
    EXPECT_TRUE(file.Cancellable());
    EXPECT_EQ(ReadWholeFile(name), before) << "nothing changes before the first write";
    file.WriteBuffer("0123456789", 10);
    EXPECT_FALSE(file.Cancellable());
    EXPECT_EQ(ReadWholeFile(name).value_or("").substr(0, 10), "0123456789");
    EXPECT_EQ(cache.Names("dorvane-hex-editor").size(), 1u);
  }
  EXPECT_EQ(ReadWholeFile(name), before);
  EXPECT_EQ(cache.Names("dorvane-hex-editor"), std::vector<std::string>{});
}

// Refusals that come before any byte of the file changes: the file stays as it was and no copy
// is left in the cache.
TEST(WindowsSaveInPlace, AWriteRefusedBeforeItBeginsLeavesTheFileAsItWas) {
  TempFolder cache;
  WriteWholeFile(cache.Path("a file"), "");
  struct Case {
    const char* what;
    std::string target;  // in the folder, beside data.bin
    std::int64_t finalSize;
    bool noCache, otherWriter;
    std::string action;
    std::string reason;  // "" for the system's, whatever it is
  };
  const Case cases[] = {
      {"a new file", "new.bin", 10, false, false, "create", dhe::SystemErrorText(ERROR_ACCESS_DENIED)},
      {"another program writes the file", "data.bin", 10, false, true, "create",
       dhe::SystemErrorText(ERROR_SHARING_VIOLATION)},
      {"no room for the new size", "data.bin", std::int64_t(17) << 40, false, false, "write", ""},
      {"no cache for the copy", "data.bin", 10, true, false, "write",
       "no copy of its previous contents could be kept in \"" + cache.Path("a file") +
           "\": " + dhe::SystemErrorText(ERROR_PATH_NOT_FOUND)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const ScopedEnvironment local("LOCALAPPDATA", c.noCache ? cache.Path("a file") : cache.Path());
    const std::string name = folder.Path(c.target), before = Pattern(5000);
    WriteWholeFile(folder.Path("data.bin"), before);
    const ImmutableFlag takesNoFile(folder.Path());
    if (!takesNoFile.Ok()) GTEST_SKIP() << ImmutableFlag::kWhyNot;
    std::optional<dhe::test::OtherWriter> other;
    if (c.otherWriter) other.emplace(name);
    dhe::TKWriteOptions options;
    options.MayWriteInPlace = true;
    options.FinalSize = c.finalSize;
    std::string error;
    {
      dhe::TKFileWrite file(name, options);
      error = FileErrorOf([&] { file.WriteBuffer("0123456789", 10); });
      EXPECT_TRUE(file.Cancellable());
    }
    const std::string prefix = "Unable to " + c.action + " file \"" + name + "\": ";
    if (c.reason.empty()) {
      EXPECT_EQ(error.substr(0, prefix.size()), prefix);
      EXPECT_GT(error.size(), prefix.size()) << "no reason given";
    } else {
      EXPECT_EQ(error, prefix + c.reason);
    }
    other.reset();
    EXPECT_EQ(ReadWholeFile(folder.Path("data.bin")), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});
    EXPECT_EQ(cache.Names("dorvane-hex-editor"), std::vector<std::string>{});
  }
}

}  // namespace
