// A large file stays in the file it came from until another program is about to change it:
// then its bytes move into memory first, and the user's edits and their save are unharmed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/core/savewithbackup.h"
#include "appcore/tempfolder.h"
#include "editor/view/khexeditor.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilemapping.h"

namespace {

using apptest::TempFolder;

constexpr std::size_t kSize = std::size_t(3) << 20;  // large enough to be mapped

std::string Pattern(char seed) {
  std::string s(kSize, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = char(seed + i % 251);
  return s;
}

void Write(const std::string& name, const std::string& bytes) { apptest::WriteWholeFile(name, bytes); }

std::string Read(const std::string& name) { return apptest::ReadWholeFile(name).value_or("(missing)"); }

bool InFile(const dhe::TKCustomHexEditor& e) {
  for (const dhe::TKPiece& p : e.Bytes().Pieces())
    if (p.Store->InFile()) return true;
  return false;
}

// Another process that writes the file (truncating it first, or rewriting it in place). Its open
// waits until this process lets the file go, which the loop here does as the event loop would.
void ChangeInAnotherProcess(const std::string& name, bool truncate) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(name.c_str(), O_WRONLY | (truncate ? O_TRUNC : 0));
    if (fd < 0) ::_exit(2);
    const char other[] = "written by another program";
    const bool ok = ::write(fd, other, sizeof other) == ssize_t(sizeof other);
    ::close(fd);
    ::_exit(ok ? 0 : 3);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the other process was held too long";
    dhe::ServiceFileChangeNotices();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

class MappedFile : public ::testing::TestWithParam<bool> {};

TEST_P(MappedFile, AnotherProgramChangingItCostsNoEdit) {
  TempFolder folder;
  const std::string name = folder.Path("big.bin"), original = Pattern('a');
  Write(name, original);
  dhe::TKHexEditor e;
  e.LoadFromFile(name);
  if (!InFile(e)) GTEST_SKIP() << "this file system gives no lease on " << name << "; the file was read instead";
  // An edit at each end.
  std::string expected = original;
  e.SetSelStart({0, 0});
  e.SetSelEnd({0, 0});
  std::string front = "FRONT";
  e.ExecuteCommand(dhe::ecInsertString, &front);
  expected.insert(0, front);
  e.SetSelStart({e.DataSize() - 3, 0});
  e.SetSelEnd({e.DataSize(), 0});
  e.ExecuteCommand(dhe::ecClearSelectedBytes);
  expected.resize(expected.size() - 3);

  ChangeInAnotherProcess(name, GetParam());
  EXPECT_FALSE(InFile(e)) << "the bytes stayed in the changed file";
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), expected);
  EXPECT_NE(Read(name), original);

  // The save writes the user's bytes, and undo still leads back to what was opened.
  app::SaveWithBackup(e.Document(), name);
  EXPECT_EQ(Read(name), expected);
  while (e.ExecuteCommand(dhe::ecUndo)) {
  }
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), original);
}

INSTANTIATE_TEST_SUITE_P(TruncatedOrRewritten, MappedFile, ::testing::Bool());

TEST(MappedFileSave, WritingItsOwnFileKeepsTheBytesAndTheHistory) {
  TempFolder folder;
  const std::string name = folder.Path("own.bin"), original = Pattern('k');
  Write(name, original);
  dhe::TKHexEditor e;
  e.LoadFromFile(name);
  if (!InFile(e)) GTEST_SKIP() << "this file system gives no lease on " << name;
  std::string text = "xyz";
  e.SetSelStart({100, 0});
  e.SetSelEnd({100, 0});
  e.ExecuteCommand(dhe::ecInsertString, &text);
  std::string expected = original;
  expected.insert(100, text);

  // A new file takes the name's place; the bytes shown stay in the old one, which nobody changes.
  e.SaveToFile(name);
  EXPECT_EQ(Read(name), expected);
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), expected);

  // Through a new file, which then becomes the bytes' base: one piece, the history kept.
  app::SaveCopy(e.Document(), name);
  ASSERT_TRUE(e.AdoptSavedFile(name));
  EXPECT_TRUE(InFile(e));
  EXPECT_EQ(e.Bytes().PieceCount(), 1u);
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), expected);
  ASSERT_TRUE(e.ExecuteCommand(dhe::ecUndo));
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), original);
}

TEST(MappedFileSave, WritingAFileAnotherTabHoldsLetsThatTabKeepItsBytes) {
  TempFolder folder;
  const std::string name = folder.Path("shared.bin"), original = Pattern('s');
  Write(name, original);
  dhe::TKHexEditor holder, writer;
  holder.LoadFromFile(name);
  if (!InFile(holder)) GTEST_SKIP() << "this file system gives no lease on " << name;
  std::string other = "other bytes";
  writer.SetData({reinterpret_cast<std::uint8_t*>(other.data()), std::int64_t(other.size())});

  // The write never opens the held file, so it does not wait for its own program's hold.
  const auto start = std::chrono::steady_clock::now();
  writer.SaveToFile(name);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Read(name), other);
  EXPECT_EQ(holder.ReadBytes(0, holder.DataSize()), original);
}

// A file cut short behind its hold (the hold let go by its own open file, as a file system that
// lets a write through would, while the store counts a copy from it so that the program's own
// thread does not copy the bytes out in between): the bytes past the new end fault no read, and
// no save writes them, whether a view read them first or the save is the first to.
TEST(MappedFileCutShort, ItsBytesReadAsZerosAndNoSaveWritesThem) {
  for (const bool readFirst : {true, false}) {
    SCOPED_TRACE(readFirst ? "shown before the save" : "saved at once");
    TempFolder folder;
    const std::string name = folder.Path("cut.bin"), copy = folder.Path("copy.bin"), original = Pattern('c');
    Write(name, original);
    dhe::TKHexEditor e;
    e.LoadFromFile(name);
    if (!InFile(e)) GTEST_SKIP() << "this file system gives no lease on " << name;
    std::string text = "EDIT";
    e.SetSelStart({0, 0});
    e.SetSelEnd({0, 0});
    e.ExecuteCommand(dhe::ecInsertString, &text);
    bool cutShort = false;
    for (const dhe::TKPiece& p : e.Bytes().Pieces())
      cutShort = cutShort || p.Store->WithCopySource([&](std::intptr_t fd) {
        return ::fcntl(int(fd), F_SETLEASE, F_UNLCK) == 0 && ::truncate(name.c_str(), 4096) == 0;
      });
    ASSERT_TRUE(cutShort);
    const std::string cut = Read(name);

    if (readFirst) {
      // The read that meets the new end goes on with zeros; from then on every byte of the file is.
      const std::string shown = e.ReadBytes(0, e.DataSize());
      EXPECT_EQ(shown.substr(0, 4), "EDIT");
      EXPECT_TRUE(shown.substr(4 + 4096) == std::string(kSize - 4096, '\0')) << "bytes past the new end show";
      EXPECT_TRUE(e.ReadBytes(4, e.DataSize()) == std::string(kSize, '\0')) << "bytes of a lost file still show";
    }
    for (const auto& save : {std::function<void()>([&] { app::SaveCopy(e.Document(), copy); }),
                             std::function<void()>([&] { app::SaveWithBackup(e.Document(), name); })}) {
      try {
        save();
        ADD_FAILURE() << "a save wrote the lost bytes";
      } catch (const dhe::EKError& error) {
        EXPECT_EQ(std::string(error.what()), "The bytes of \"" + name +
                                                 "\" that were not changed here were lost when another program changed "
                                                 "the file: they cannot be saved.");
      }
    }
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(name + ".bak"));
    EXPECT_EQ(Read(name), cut);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"cut.bin"}) << "a temporary file stayed";
  }
}

}  // namespace
