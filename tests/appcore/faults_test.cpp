// Saving when the disk says no: a write that stops part-way, a backup that cannot be made, a
// file made read-only. The user's bytes survive in the file, its backup or the editor.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/savewithbackup.h"
#include "editor/view/khexeditor.h"
#include "platform/system/kerrors.h"
#include "tempfolder.h"

namespace app {
namespace {

using apptest::TempFolder;

std::string Read(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

std::string Contents(const dhe::TKHexEditor& e) {
  const dhe::TKDataBlock b = e.Data();
  return std::string(reinterpret_cast<const char*>(b.Data), std::size_t(b.Size));
}

void Fill(dhe::TKHexEditor& e, std::string bytes) {
  e.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
}

// Files written while this lives may grow to `bytes` at most, as with a full disk; a write past
// it fails with "File too large" instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST(SaveFaults, AWriteThatStopsPartWayRaisesAndTheBackupAndTheEditorKeepTheBytes) {
  TempFolder dir;
  const std::string file = dir.Path() + "/data.bin";
  const std::string before(3000, 'o');
  Write(file, before);
  dhe::TKHexEditor editor;
  const std::string after(9000, 'n');
  Fill(editor, after);
  {
    FileSizeLimit limit(5000);
    try {
      SaveWithBackup(editor.Document(), file);
      ADD_FAILURE() << "the save reported success";
    } catch (const dhe::EKFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write file \"" + file + "\": File too large");
    }
  }
  // The file is untouched, no half-written file is left beside it, and the editor keeps the bytes.
  EXPECT_EQ(Read(file), before);
  EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  EXPECT_EQ(Contents(editor), after);
}

TEST(Save, ReplacesTheFileWholeAndKeepsItsModeAndThePreviousContents) {
  TempFolder dir;
  const std::string file = dir.Path() + "/data.bin";
  Write(file, "old");
  Write(file + ".bak", "older");
  ::chmod(file.c_str(), 0640);
  struct stat before{};
  ::stat(file.c_str(), &before);
  dhe::TKHexEditor editor;
  Fill(editor, "new bytes");
  SaveWithBackup(editor.Document(), file);
  EXPECT_EQ(Read(file), "new bytes");
  EXPECT_EQ(Read(file + ".bak"), "old");
  struct stat after{};
  ::stat(file.c_str(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the old one's place";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(Save, WritesThroughALinkAndKeepsOtherNamesOfTheFile) {
  TempFolder dir;
  const std::string real = dir.Path() + "/real.bin", link = dir.Path() + "/link.bin";
  Write(real, "old");
  std::filesystem::create_symlink(real, link);
  dhe::TKHexEditor editor;
  Fill(editor, "new");
  SaveWithBackup(editor.Document(), link);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Read(real), "new");
  EXPECT_EQ(Read(real + ".bak"), "old");

  // A file with a second hard link: its backup is a copy, not one more name of that file.
  const std::string other = dir.Path() + "/other.bin";
  std::filesystem::create_hard_link(real, other);
  Fill(editor, "newer");
  SaveWithBackup(editor.Document(), real);
  EXPECT_EQ(Read(real), "newer");
  EXPECT_EQ(Read(real + ".bak"), "new");
  EXPECT_EQ(std::filesystem::hard_link_count(real + ".bak"), 1u);
}

TEST(SaveFaults, ABackupThatCannotBeMadeStopsTheSave) {
  TempFolder dir;
  const std::string file = dir.Path() + "/data.bin";
  Write(file, "old");
  std::filesystem::create_directory(file + ".bak");  // no file can be written there
  dhe::TKHexEditor editor;
  Fill(editor, "new");
  try {
    SaveWithBackup(editor.Document(), file);
    ADD_FAILURE() << "the save went ahead without a backup";
  } catch (const dhe::EKFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to create the backup file \"" + file + ".bak\": Is a directory. \"" + file +
                                         "\" was left as it was.");
  }
  EXPECT_EQ(Read(file), "old");
  EXPECT_TRUE(std::filesystem::is_directory(file + ".bak"));
}

TEST(SaveFaults, AFileMadeReadOnlyAfterOpeningIsRefusedAndKeptAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files; run as another user to see this case";
  TempFolder dir;
  const std::string file = dir.Path() + "/data.bin";
  Write(file, "on disk");
  dhe::TKHexEditor editor;
  editor.LoadFromFile(file);
  Fill(editor, "edited");
  ::chmod(file.c_str(), 0444);
  EXPECT_THROW(SaveWithBackup(editor.Document(), file), dhe::EKFileError);
  EXPECT_EQ(Read(file), "on disk");
  EXPECT_EQ(Contents(editor), "edited");
}

}  // namespace
}  // namespace app
