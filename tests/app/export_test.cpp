// The Export button: the save dialog, the file it writes, and its failures.
#include <QToolButton>

#include <filesystem>

#include "appfixture.h"
#include "editor/view/keditcommon.h"
#include "systemreasons.h"

namespace apptest {
namespace {

// The tests queue an answer for the save dialog, click the Export button, and compare the written
// file or the error shown. The name's extension picks the format: out.c gives a C array, out.CS a
// C# one, and both out.h and a name without extension a Pascal one. An answer has to be queued
// before each click that opens the dialog.
TEST_F(AppTest, ExportWritesTheEditorsBytesWithItsEditsAndChangesNothing) {
  Start({MakeFile("data.bin", "\x01\xFF")});
  app::TKHexEditor& editor = Editor(0);
  // Makes the editor differ from the file on disk, so the 0x0A in the output can only come from
  // the unsaved edit.
  std::string inserted = "\x0A";
  ASSERT_TRUE(editor.ExecuteCommand(dhe::ecInsertString, &inserted));
  const std::string before = Bytes(editor);
  ASSERT_EQ(before, "\x0A\x01\xFF");
  // Compared after the exports, to show that they leave the undo state alone.
  const bool changed = editor.CommandEnabled(dhe::ecUndo);

  // The Pascal upper bound is the count less one, so three bytes give 0..2.
  const std::pair<std::string, std::string> cases[] = {
      {"out.c", "unsigned char Data[3] = {\r\n  0x0A, 0x01, 0xFF\r\n};\r\n"},
      {"out.CS", "byte[] Data = {\r\n  0x0A, 0x01, 0xFF\r\n};\r\n"},
      {"out.h", "Data: array[0..2] of Byte = (\r\n  $0A, $01, $FF\r\n);\r\n"},
      {"out", "Data: array[0..2] of Byte = (\r\n  $0A, $01, $FF\r\n);\r\n"},
  };
  for (const auto& [name, text] : cases) {
    modal.ExportAnswers.push_back(Path(name));
    Act([&] { Form().SpeedButton15->click(); });
    EXPECT_EQ(ReadFile(Path(name)), text) << name;
  }
  EXPECT_EQ(modal.ExportDialogs, 4);
  EXPECT_EQ(Bytes(editor), before);
  EXPECT_EQ(editor.CommandEnabled(dhe::ecUndo), changed);
  // The tab still belongs to data.bin; exporting does not rename it as Save as would.
  EXPECT_EQ(FileNames(), std::vector<std::string>{Path("data.bin")});
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(AppTest, ExportDoesNothingWithoutATabOrWhenCancelled) {
  Start();
  Act([&] { Form().SpeedButton15->click(); });
  EXPECT_EQ(modal.ExportDialogs, 0);
  Form().OpenFile(MakeFile("data.bin", "x"));
  // An empty optional stands for the user cancelling the dialog.
  modal.ExportAnswers.push_back(std::nullopt);
  Act([&] { Form().SpeedButton15->click(); });
  EXPECT_EQ(modal.ExportDialogs, 1);
  // data.bin, and the settings folder that keeps it among the recent files
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("")), {}), 2) << "no file was written";
  EXPECT_TRUE(modal.Errors.empty());
}

TEST_F(AppTest, ExportIntoAMissingFolderShowsTheErrorNamingTheFile) {
  Start({MakeFile("data.bin", "x")});
  const std::string target = Path("no such folder/out.c");
  modal.ExportAnswers.push_back(target);
  Act([&] { Form().SpeedButton15->click(); });
  EXPECT_EQ(modal.Errors, std::vector<std::string>{"Unable to create file \"" + target + "\": " +
                                                   SystemReason(TStagedFailure::MissingFolder)});
}

}  // namespace
}  // namespace apptest
