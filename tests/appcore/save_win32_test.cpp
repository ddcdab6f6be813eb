// Opening in place and saving on Windows: the file is held against writers while it is mapped,
// and a save replaces it whole, keeping the previous contents as the backup.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "app/core/exportsource.h"
#include "app/core/savewithbackup.h"
#include "editor/khexeditor.h"
#include "support/otherwriter_win32.h"
#include "support/sparsefile.h"
#include "tempfolder.h"

namespace {

using apptest::ReadWholeFile;
using apptest::TempFolder;
using apptest::WriteWholeFile;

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

  app::SaveWithBackup(e, name);
  EXPECT_EQ(ReadWholeFile(name), expected);
  EXPECT_EQ(ReadWholeFile(app::BackupFileName(name)), original);
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), expected);
  ASSERT_TRUE(e.AdoptSavedFile(name));
  EXPECT_EQ(e.Bytes().PieceCount(), 1u);
  ASSERT_TRUE(e.ExecuteCommand(dhe::ecUndo));
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), original);

  // Writing it in place lets the hold go first.
  e.SaveToFile(name);
  EXPECT_EQ(ReadWholeFile(name), original);
  EXPECT_TRUE(OthersMayWrite(name));
}

TEST(WindowsSave, AFileAnotherProgramWritesIsReadWhole) {
  TempFolder folder;
  const std::string name = folder.Path("log.bin"), original = Pattern(std::size_t(3) << 20);
  WriteWholeFile(name, original);
  std::optional<dhe::test::OtherWriter> writer(std::in_place, name);
  ASSERT_TRUE(writer->Ok());
  dhe::TKHexEditor e;
  e.LoadFromFile(name);
  EXPECT_FALSE(InFile(e)) << "a file another program writes cannot be held in place";
  EXPECT_EQ(e.ReadBytes(0, e.DataSize()), original);
  // What the other program writes now does not reach the editor's bytes.
  DWORD written = 0;
  EXPECT_TRUE(::WriteFile(writer->Handle(), "XYZ", 3, &written, nullptr));
  writer.reset();
  EXPECT_EQ(e.ReadBytes(0, 3), original.substr(0, 3));
}

TEST(WindowsSave, NamesBeyondAsciiAndOffsetsBeyond4GiB) {
  TempFolder folder;
  const std::string name = folder.Path("d\xC3\xA4ta \xE2\x82\xAC.bin");  // "däta €.bin"
  WriteWholeFile(name, "abc");
  dhe::TKHexEditor e;
  e.LoadFromFile(name);
  EXPECT_EQ(e.ReadBytes(0, 3), "abc");

  // A sparse file of 5 GiB opened in place, read at its end.
  const dhe::test::SparseFile huge(std::int64_t(5) << 30, (std::int64_t(5) << 30) - 4, "tail");
  ASSERT_TRUE(huge.Ok());
  dhe::TKHexEditor big;
  big.LoadFromFile(huge.Name());
  if (!InFile(big)) GTEST_SKIP() << "5 GiB could not be mapped here";
  EXPECT_EQ(big.DataSize(), std::int64_t(5) << 30);
  EXPECT_EQ(big.ReadBytes(big.DataSize() - 4, big.DataSize()), "tail");
}

TEST(WindowsSave, AnExportReplacesTheFileWholeAndLeavesNothingBehind) {
  TempFolder folder;
  const std::string source = folder.Path("in.bin"), target = folder.Path("out.c");
  WriteWholeFile(source, std::string("\x01\x0A\xFF", 3));
  WriteWholeFile(target, std::string(5000, 'x'));
  dhe::TKHexEditor e;
  e.LoadFromFile(source);
  app::ExportSource(e, target);
  EXPECT_EQ(ReadWholeFile(target), "unsigned char Data[3] = {\r\n  0x01, 0x0A, 0xFF\r\n};\r\n");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"in.bin", "out.c"}));
}

}  // namespace
