// Saving on Windows when something goes wrong: a read-only file, a file made read-only after it
// was opened, and a save stopped part-way. What lies at the backup's name is in save_win32_test.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/core/savewithbackup.h"
#include "editor/view/khexeditor.h"
#include "platform/system/kerrors.h"
#include "platform/system/kwin32text.h"
#include "tempfolder.h"

namespace {

using apptest::ReadWholeFile;
using apptest::TempFolder;
using apptest::WriteWholeFile;

void Fill(dhe::TKHexEditor& e, std::string bytes) {
  e.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
}

// Replacing a file that could not be written would go around its protection, whether it was
// read-only before or was made so while a tab shows it where it lies.
TEST(WindowsSaveFaults, AReadOnlyFileIsRefusedAndKeptAsItWas) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "made read-only while shown in place" : "read-only before");
    TempFolder dir;
    const std::string file = dir.Path("data.bin");
    const std::string before = shown ? std::string(std::size_t(2) << 20, 'o') : "on disk";
    WriteWholeFile(file, before);
    dhe::TKHexEditor editor;
    if (shown) {
      editor.LoadFromFile(file);
      std::string text = "edited";
      editor.ExecuteCommand(dhe::ecInsertString, &text);
    } else {
      Fill(editor, "edited");
    }
    const std::string edited = editor.ReadBytes(0, editor.DataSize());
    ASSERT_TRUE(::SetFileAttributesW(dhe::WideText(file).c_str(), FILE_ATTRIBUTE_READONLY));
    try {
      app::SaveWithBackup(editor.Document(), file);
      ADD_FAILURE() << "a read-only file was replaced";
    } catch (const dhe::EKFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to create file \"" + file + "\": " + dhe::SystemErrorText(ERROR_ACCESS_DENIED));
    }
    ::SetFileAttributesW(dhe::WideText(file).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadWholeFile(file), before);
    EXPECT_EQ(editor.ReadBytes(0, editor.DataSize()), edited);
    EXPECT_EQ(edited.substr(0, 6), "edited");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"data.bin"}) << "a temporary file was left behind";
  }
}

TEST(WindowsSaveFaults, ASaveStoppedPartWayLeavesTheFileAndNoTemporaryFile) {
  TempFolder dir;
  const std::string file = dir.Path("data.bin");
  WriteWholeFile(file, "old");
  dhe::TKHexEditor editor;
  Fill(editor, std::string(std::size_t(100) << 20, 'n'));  // several parts of 32 MiB
  int told = 0;
  editor.Document().OnProgress = [&told](std::int64_t, std::int64_t) { return ++told < 2; };
  EXPECT_THROW(app::SaveWithBackup(editor.Document(), file), dhe::EKCancelled);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(ReadWholeFile(file), "old");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"data.bin"});
}

}  // namespace
