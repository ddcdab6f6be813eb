// Export as source code: the text of each language, the choice of language by extension, and
// writing the file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/core/exportsource.h"
#include "platform/kerrors.h"
#include "tempfolder.h"

namespace app {
namespace {

using L = TSourceLanguage;

std::string Bytes(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += char(i);
  return bytes;
}

std::string Text(const std::string& bytes, L language) {
  return SourceText(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::int64_t(bytes.size()), language);
}

TEST(ExportSource, TextOfEachLanguage) {
  struct Case {
    std::string bytes;
    L language;
    std::string text;
  };
  const Case cases[] = {
      {"", L::Pascal, "Data: array[0..-1] of Byte = (\r\n  \r\n);\r\n"},
      {"", L::C, "unsigned char Data[0] = {\r\n  \r\n};\r\n"},
      {"", L::CSharp, "byte[] Data = {\r\n  \r\n};\r\n"},
      {"\x01\x0A\xFF", L::Pascal, "Data: array[0..2] of Byte = (\r\n  $01, $0A, $FF\r\n);\r\n"},
      {"\x01\x0A\xFF", L::C, "unsigned char Data[3] = {\r\n  0x01, 0x0A, 0xFF\r\n};\r\n"},
      {"\x01\x0A\xFF", L::CSharp, "byte[] Data = {\r\n  0x01, 0x0A, 0xFF\r\n};\r\n"},
      {Bytes(16), L::Pascal,
       "Data: array[0..15] of Byte = (\r\n"
       "  $00, $01, $02, $03, $04, $05, $06, $07, $08, $09, $0A, $0B, $0C, $0D, $0E, $0F\r\n"
       "  \r\n"
       ");\r\n"},
      {Bytes(16), L::C,
       "unsigned char Data[16] = {\r\n"
       "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F\r\n"
       "  \r\n"
       "};\r\n"},
      {Bytes(16), L::CSharp,
       "byte[] Data = {\r\n"
       "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F\r\n"
       "  \r\n"
       "};\r\n"},
      {Bytes(17), L::Pascal,
       "Data: array[0..16] of Byte = (\r\n"
       "  $00, $01, $02, $03, $04, $05, $06, $07, $08, $09, $0A, $0B, $0C, $0D, $0E, $0F, \r\n"
       "  $10\r\n"
       ");\r\n"},
      {Bytes(17), L::C,
       "unsigned char Data[17] = {\r\n"
       "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, \r\n"
       "  0x10\r\n"
       "};\r\n"},
      {Bytes(17), L::CSharp,
       "byte[] Data = {\r\n"
       "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, \r\n"
       "  0x10\r\n"
       "};\r\n"},
      {"\xAB\xCD", L::C, "unsigned char Data[2] = {\r\n  0xAB, 0xCD\r\n};\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.bytes, c.language), c.text) << c.bytes.size() << " bytes";
}

TEST(ExportSource, LinesOfLargerData) {
  // 40 bytes: two full lines of 16, one of 8; every item but the last is followed by ", ".
  const std::string text = Text(std::string(40, '\x5A'), L::C);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  std::string full = "  ";
  for (int i = 0; i < 16; ++i) full += "0x5A, ";
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "unsigned char Data[40] = {");
  EXPECT_EQ(lines[1], full);
  EXPECT_EQ(lines[2], full);
  EXPECT_EQ(lines[3], "  0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A");
  EXPECT_EQ(lines[4], "};");
}

TEST(ExportSource, LanguageByExtension) {
  const std::pair<const char*, L> cases[] = {
      {"out.c", L::C},         {"out.C", L::C},         {"out.cs", L::CSharp},      {"out.CS", L::CSharp},
      {"out.Cs", L::CSharp},   {"out.pas", L::Pascal},  {"out.cpp", L::Pascal},     {"out.h", L::Pascal},
      {"out.txt", L::Pascal},  {"out", L::Pascal},      {"out.", L::Pascal},        {"a.tar.c", L::C},
      {"out.c.txt", L::Pascal}, {"dir.c/out", L::Pascal}, {"/tmp/x.cs/y.c", L::C},  {".c", L::C},
      {"out.c ", L::Pascal},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(SourceLanguageOf(name), language) << name;
}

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
