// Writing the export's file on Windows when something goes wrong: a target that cannot be
// created names the chosen file with the system's reason, a read-only file is refused, an export
// is never written over the file where it lies, and an export stopped part-way leaves the
// existing file and nothing else.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "app/core/exportsource.h"
#include "editor/view/khexeditor.h"
#include "platform/system/kerrors.h"
#include "platform/system/kwin32text.h"
#include "support/immutable_win32.h"
#include "tempfolder.h"

namespace {

using apptest::ReadWholeFile;
using apptest::TempFolder;
using apptest::WriteWholeFile;

// The message of the file error the export raises, or "" for none.
std::string ExportError(const std::string& bytes, const std::string& name) {
  try {
    app::ExportSourceBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::int64_t(bytes.size()), name);
  } catch (const dhe::EKFileError& e) {
    return e.what();
  }
  return "";
}

// "Unable to create file "NAME": " and a reason after it.
void ExpectCreateError(const std::string& message, const std::string& name) {
  const std::string prefix = "Unable to create file \"" + name + "\": ";
  EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
  EXPECT_GT(message.size(), prefix.size() + 3) << "no reason given: " << message;
  EXPECT_EQ(message.find('\r'), std::string::npos) << "the system's line end stays out of the message";
}

TEST(WindowsExportFaults, ATargetThatCannotBeCreatedNamesTheChosenFile) {
  TempFolder folder;
  const std::string missing = folder.Path("no such folder/out.c");
  ExpectCreateError(ExportError("\x01", missing), missing);

  std::filesystem::create_directory(dhe::Utf8Path(folder.Path("sub.c")));
  WriteWholeFile(folder.Path("sub.c/keep"), "kept");
  ExpectCreateError(ExportError("\x01", folder.Path("sub.c")), folder.Path("sub.c"));
  EXPECT_EQ(ReadWholeFile(folder.Path("sub.c/keep")), "kept");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"sub.c"});
}

TEST(WindowsExportFaults, AReadOnlyFileIsRefusedAndKept) {
  TempFolder folder;
  const std::string name = folder.Path("out.pas");
  WriteWholeFile(name, "previous contents");
  ASSERT_TRUE(::SetFileAttributesW(dhe::WideText(name).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string error = ExportError("\x42", name);
  ::SetFileAttributesW(dhe::WideText(name).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_NE(error.find("\"" + name + "\""), std::string::npos) << error;
  EXPECT_EQ(ReadWholeFile(name), "previous contents");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pas"});
}

// Only a save may overwrite a file where it lies; an export can be written elsewhere instead.
TEST(WindowsExportFaults, AFolderThatTakesNoNewFileRefusesTheExport) {
  TempFolder folder;
  const std::string name = folder.Path("out.c");
  WriteWholeFile(name, "previous contents");
  const dhe::test::ImmutableFlag takesNoFile(folder.Path());
  if (!takesNoFile.Ok()) GTEST_SKIP() << dhe::test::ImmutableFlag::kWhyNot;
  EXPECT_EQ(ExportError("\x42", name), "Unable to create file \"" + name + "\": " + dhe::SystemErrorText(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadWholeFile(name), "previous contents");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.c"});
}

TEST(WindowsExportFaults, AnExportStoppedPartWayLeavesTheExistingFile) {
  TempFolder folder;
  const std::string name = folder.Path("out.cs");
  WriteWholeFile(name, "previous contents");
  dhe::TKHexEditor editor;
  std::string bytes(std::size_t(4) << 20, 'b');  // several parts read one after another
  editor.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
  int told = 0;
  editor.Document().OnProgress = [&told](std::int64_t, std::int64_t) { return ++told < 2; };
  EXPECT_THROW(app::ExportSource(editor.Document(), name), dhe::EKCancelled);
  EXPECT_EQ(told, 2);
  EXPECT_EQ(ReadWholeFile(name), "previous contents");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.cs"}) << "the temporary file is removed";
}

}  // namespace
