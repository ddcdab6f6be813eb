// Saving on Windows when something goes wrong: a read-only file, a backup that cannot be made,
// a file with a second name, and a save stopped part-way.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "app/core/savewithbackup.h"
#include "editor/khexeditor.h"
#include "platform/kerrors.h"
#include "platform/kwin32text.h"
#include "tempfolder.h"

namespace {

using apptest::ReadWholeFile;
using apptest::TempFolder;
using apptest::WriteWholeFile;

void Fill(dhe::TKHexEditor& e, std::string bytes) {
  e.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
}

TEST(WindowsSaveFaults, AReadOnlyFileIsRefusedAndKeptAsItWas) {
  TempFolder dir;
  const std::string file = dir.Path("data.bin");
  WriteWholeFile(file, "on disk");
  dhe::TKHexEditor editor;
  Fill(editor, "edited");
  ASSERT_TRUE(::SetFileAttributesW(dhe::WideText(file).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_THROW(app::SaveWithBackup(editor, file), dhe::EKFileError);
  ::SetFileAttributesW(dhe::WideText(file).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadWholeFile(file), "on disk");
  EXPECT_EQ(editor.ReadBytes(0, editor.DataSize()), "edited");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"data.bin"}) << "a temporary file was left behind";
}

TEST(WindowsSaveFaults, ABackupThatCannotBeMadeDoesNotStopTheSave) {
  TempFolder dir;
  const std::string file = dir.Path("data.bin");
  WriteWholeFile(file, "old");
  std::filesystem::create_directory(dhe::Utf8Path(file + ".bak"));  // no file can be written there
  dhe::TKHexEditor editor;
  Fill(editor, "new");
  app::SaveWithBackup(editor, file);
  EXPECT_EQ(ReadWholeFile(file), "new");
  EXPECT_TRUE(std::filesystem::is_directory(dhe::Utf8Path(file + ".bak")));
}

TEST(WindowsSaveFaults, AFileWithASecondNameGetsACopyAsItsBackup) {
  TempFolder dir;
  const std::string real = dir.Path("real.bin"), other = dir.Path("other.bin");
  WriteWholeFile(real, "old");
  ASSERT_TRUE(::CreateHardLinkW(dhe::WideText(other).c_str(), dhe::WideText(real).c_str(), nullptr));
  dhe::TKHexEditor editor;
  Fill(editor, "new");
  app::SaveWithBackup(editor, real);
  EXPECT_EQ(ReadWholeFile(real), "new");
  EXPECT_EQ(ReadWholeFile(real + ".bak"), "old");
  EXPECT_EQ(std::filesystem::hard_link_count(dhe::Utf8Path(real + ".bak")), 1u);
}

TEST(WindowsSaveFaults, ASaveStoppedPartWayLeavesTheFileAndNoTemporaryFile) {
  TempFolder dir;
  const std::string file = dir.Path("data.bin");
  WriteWholeFile(file, "old");
  dhe::TKHexEditor editor;
  Fill(editor, std::string(std::size_t(100) << 20, 'n'));  // several parts of 32 MiB
  int told = 0;
  editor.OnProgress = [&told](std::int64_t, std::int64_t) { return ++told < 2; };
  EXPECT_THROW(app::SaveWithBackup(editor, file), dhe::EKCancelled);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(ReadWholeFile(file), "old");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"data.bin"});
}

}  // namespace
