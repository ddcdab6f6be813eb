// Reading INI text: lines, sections, keys and values.
#include <gtest/gtest.h>

#include "app/core/inifile.h"
#include "platform/system/kerrors.h"
#include "tempfolder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/system/kwin32text.h"
// The system's own words.
static const std::string kIsAFolder = dhe::SystemErrorText(ERROR_DIRECTORY);
#else
// The text expected at the end of the error when a folder is opened as a file.
static const std::string kIsAFolder = "Is a directory";
#endif

namespace app {
namespace {

using Keys = std::vector<std::string>;

TEST(IniFile, LinesAreTrimmedAndSortedIntoSections) {
  // Line ends are mixed on purpose, and the last line has none, so D=4 also checks that an
  // unterminated line is read.
  const TIniFile ini = TIniFile::FromText(
      "Before=ignored\r\n"
      "\r\n"
      "[First]\r\n"
      "  A = 1  \r\n"
      "\t; a comment=not a key\r\n"
      ";Also=comment\r\n"
      "no equals sign here\r\n"
      "B==2=\r\n"
      "  [ Second ]  \n"
      "C=3\x01\n"
      "[first]\n"
      "D=4");
  EXPECT_EQ(ini.ReadSection("First"), (Keys{"A", "B", "D"})) << "a section met twice gathers both parts";
  // Spaces go both around the brackets and inside them, and section names match in any case.
  EXPECT_EQ(ini.ReadSection("SECOND"), (Keys{"C"}));
  EXPECT_EQ(ini.ReadSection("Missing"), Keys{});
  EXPECT_EQ(ini.ReadString("first", "a", "?"), "1");
  EXPECT_EQ(ini.ReadString("First", "B", "?"), "=2=") << "split at the first '='";
  EXPECT_EQ(ini.ReadString("Second", "C", "?"), "3") << "control characters are trimmed";
  EXPECT_EQ(ini.ReadString("First", "Before", "?"), "?");
  // The comment line starts with a tab, so this key would exist if the semicolon were looked for
  // before trimming.
  EXPECT_EQ(ini.ReadString("First", "; a comment", "?"), "?");
}

TEST(IniFile, FirstOfDuplicateKeysWinsAndKeysKeepTheirCase) {
  const TIniFile ini = TIniFile::FromText("[S]\nName=one\nOther=x\nNAME=two\n");
  // The listing keeps both spellings, though a lookup by either one reaches only the first value.
  EXPECT_EQ(ini.ReadSection("s"), (Keys{"Name", "Other", "NAME"}));
  EXPECT_EQ(ini.ReadString("S", "name", ""), "one");
  EXPECT_EQ(ini.ReadString("S", "NAME", ""), "one");
}

TEST(IniFile, ByteOrderMarkAndLoneCarriageReturns) {
  // A byte order mark left in the text would hide the opening bracket, and A and B would then
  // belong to no section.
  const TIniFile ini = TIniFile::FromText("\xEF\xBB\xBF[S]\rA=1\rB=2");
  EXPECT_EQ(ini.ReadSection("S"), (Keys{"A", "B"}));
}

TEST(IniFile, MissingFileReadsAsEmptyUnreadableFileIsAnError) {
  apptest::TempFolder folder;
  EXPECT_EQ(TIniFile(folder.Path("none.ini")).ReadSection("S"), Keys{});
  // Here the parent folder is missing too, which still counts as a missing file.
  EXPECT_EQ(TIniFile(folder.Path("none/deeper.ini")).ReadSection("S"), Keys{});
  try {
    // The constructor itself must throw, before any key is asked for.
    TIniFile ini(folder.Path());
    ADD_FAILURE() << "a folder was read as an INI file";
  } catch (const dhe::EKFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + folder.Path() + "\": " + kIsAFolder);
  }
  apptest::WriteWholeFile(folder.Path("t.ini"), "[S]\nK=V\n");
  EXPECT_EQ(TIniFile(folder.Path("t.ini")).ReadString("S", "K", ""), "V");
}

}  // namespace
}  // namespace app
