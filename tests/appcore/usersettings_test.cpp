// What the program keeps between runs besides the view: the recent files and the last session.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/core/usersettings.h"
#include "appcore/tempfolder.h"

namespace app {
namespace {

TEST(UserSettings, RecentFilesPutTheNewestFirstOnceAndKeepTen) {
  std::vector<std::string> recent;
  for (int i = 0; i < 12; ++i) AddRecentFile(recent, "/f" + std::to_string(i));
  ASSERT_EQ(recent.size(), kMaxRecentFiles);
  EXPECT_EQ(recent.front(), "/f11");
  EXPECT_EQ(recent.back(), "/f2");
  AddRecentFile(recent, "/f5");  // opened again: to the front, not twice
  EXPECT_EQ(recent.front(), "/f5");
  EXPECT_EQ(std::count(recent.begin(), recent.end(), "/f5"), 1);
  EXPECT_EQ(recent.size(), kMaxRecentFiles);
  // Names the settings file could not give back as they are stay out of the list.
  for (const char* bad : {"", "/a\nb", " /lead", "/trail ", "/tab\there"}) {
    AddRecentFile(recent, bad);
    EXPECT_NE(recent.front(), bad);
  }
}

TEST(UserSettings, EverythingSavedIsReadBackBesideTheViewPreferences) {
  apptest::TempFolder folder;
  const std::string file = folder.Path("config/settings.ini");
  EXPECT_EQ(LoadUserSettings(file), TUserSettings{});
  TUserSettings s;
  s.View.LineSize = 24;
  s.RecentFiles = {"/data/a=b.bin", "/data/ä.bin", "C:\\x\\y.exe"};  // '=' and UTF-8 survive
  s.ReopenLastSession = true;
  s.LastSession = {{"/data/a=b.bin", 4096, false}, {"/data/ä.bin", 0, true}};
  s.LastActiveTab = 1;
  ASSERT_TRUE(SaveUserSettings(file, s));
  EXPECT_EQ(LoadUserSettings(file), s);
}

TEST(UserSettings, DamagedEntriesFallBackWithoutLosingTheRest) {
  const struct {
    const char* text;
    std::size_t recent;
    std::size_t tabs;
    std::int64_t firstCaret;
    std::int32_t active;
  } cases[] = {
      {"[Recent]\nFile1=/a\nFile2=/a\nFile3=/b\n", 2, 0, 0, 0},      // a repeated name counts once
      {"[Recent]\nFile2=/b\n", 1, 0, 0, 0},                           // a gap in the numbers
      {"[Recent]\nFile11=/k\n", 0, 0, 0, 0},                          // past the tenth
      {"[Session]\nTab1=/a\nCaret1=-5\nTab2=/b\nActive=1\n", 0, 2, 0, 1},  // no negative caret
      {"[Session]\nTab1=/a\nCaret1=x\nActive=7\n", 0, 1, 0, 0},       // an active tab that is not there
      {"[Session]\nTab2=/b\n", 0, 0, 0, 0},                           // the tabs begin at 1
  };
  for (const auto& c : cases) {
    const TUserSettings s = UserSettingsFromText(c.text);
    EXPECT_EQ(s.RecentFiles.size(), c.recent) << c.text;
    ASSERT_EQ(s.LastSession.size(), c.tabs) << c.text;
    if (c.tabs) {
      EXPECT_EQ(s.LastSession.front().Caret, c.firstCaret) << c.text;
    }
    EXPECT_EQ(s.LastActiveTab, c.active) << c.text;
  }
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The recent files list each file once, by the newest of its names: a second hard link or a
// link is the same file.
TEST(UserSettings, ARecentFileIsListedOnceByAnyOfItsNames) {
  apptest::TempFolder folder;
  apptest::WriteWholeFile(folder.Path("f.bin"), "f");
  apptest::WriteWholeFile(folder.Path("g.bin"), "g");
  std::filesystem::create_hard_link(dhe::Utf8Path(folder.Path("f.bin")), dhe::Utf8Path(folder.Path("hard.bin")));
  std::vector<std::string> recent;
  AddRecentFile(recent, folder.Path("f.bin"));
  AddRecentFile(recent, folder.Path("g.bin"));
  AddRecentFile(recent, folder.Path("hard.bin"));
  EXPECT_EQ(recent, (std::vector<std::string>{folder.Path("hard.bin"), folder.Path("g.bin")}));
  std::error_code error;
  std::filesystem::create_symlink(dhe::Utf8Path(folder.Path("g.bin")), dhe::Utf8Path(folder.Path("link.bin")), error);
  if (error) return;  // no symbolic links here
  AddRecentFile(recent, folder.Path("link.bin"));
  EXPECT_EQ(recent, (std::vector<std::string>{folder.Path("link.bin"), folder.Path("hard.bin")}));
}

}  // namespace
}  // namespace app
