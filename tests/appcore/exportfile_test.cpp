// Writing the export's file: replacing it whole with its permissions, errors naming the file,
// a failed write leaving the old file, and a symbolic link written through.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/core/exportsource.h"
#include "platform/system/kerrors.h"
#include "tempfolder.h"

namespace app {
namespace {

class ExportFile : public ::testing::Test {
 protected:
  void Export(const std::string& bytes, const std::string& name) {
    ExportSourceBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::int64_t(bytes.size()), name);
  }
  // The message of the file error the export raises, or "" for none.
  std::string ExportError(const std::string& bytes, const std::string& name) {
    try {
      Export(bytes, name);
    } catch (const dhe::EKFileError& e) {
      return e.what();
    }
    return "";
  }
  apptest::TempFolder folder;
};

TEST_F(ExportFile, WritesAndReplacesTheFile) {
  const std::string name = folder.Path("out.C");
  apptest::WriteWholeFile(name, std::string(5000, 'x'));
  ::chmod(name.c_str(), 0640);
  Export("\x01\x0A\xFF", name);
  EXPECT_EQ(apptest::ReadWholeFile(name), "unsigned char Data[3] = {\r\n  0x01, 0x0A, 0xFF\r\n};\r\n");
  struct stat st{};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.C"}) << "no temporary file is left";

  Export("", folder.Path("new"));
  EXPECT_EQ(apptest::ReadWholeFile(folder.Path("new")), "Data: array[0..-1] of Byte = (\r\n  \r\n);\r\n");
}

TEST_F(ExportFile, AFileThatCannotBeCreatedNamesTheChosenFile) {
  const std::string missing = folder.Path("no such folder/out.c");
  EXPECT_EQ(ExportError("\x01", missing), "Unable to create file \"" + missing + "\": No such file or directory");

  ::mkdir(folder.Path("sub.c").c_str(), 0755);
  apptest::WriteWholeFile(folder.Path("sub.c/keep"), "kept");
  EXPECT_EQ(ExportError("\x01", folder.Path("sub.c")),
            "Unable to create file \"" + folder.Path("sub.c") + "\": Is a directory");
  EXPECT_EQ(apptest::ReadWholeFile(folder.Path("sub.c/keep")), "kept");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"sub.c"});
}

TEST_F(ExportFile, AFailedWriteLeavesTheExistingFileUntouched) {
  const std::string name = folder.Path("out.pas");
  apptest::WriteWholeFile(name, "previous contents");
  // A file size limit makes the writing fail part-way, as a full disk would.
  struct rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string error = ExportError(std::string(100000, '\x42'), name);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(error, "Unable to write file \"" + name + "\": File too large");
  EXPECT_EQ(apptest::ReadWholeFile(name), "previous contents");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pas"}) << "the temporary file is removed";
}

TEST_F(ExportFile, ALinkedFileIsWrittenThroughTheLink) {
  apptest::WriteWholeFile(folder.Path("real.txt"), "old");
  ASSERT_EQ(::symlink("real.txt", folder.Path("link.cs").c_str()), 0);
  Export("\x07", folder.Path("link.cs"));
  // The language comes from the name the user chose.
  EXPECT_EQ(apptest::ReadWholeFile(folder.Path("real.txt")), "byte[] Data = {\r\n  0x07\r\n};\r\n");
  struct stat st{};
  ASSERT_EQ(::lstat(folder.Path("link.cs").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
}  // namespace app
