// The layout preferences kept between runs: what is stored, what is read back, what is refused.
#include <gtest/gtest.h>

#include "app/core/usersettings.h"
#include "appcore/tempfolder.h"

namespace app {
namespace {

TEST(ViewPreferences, WhatIsSavedIsReadBackAndAMissingFileGivesTheDefaults) {
  apptest::TempFolder folder;
  const std::string file = folder.Path("config/dorvane-hex-editor/settings.ini");
  EXPECT_EQ(LoadUserSettings(file).View, TViewPreferences{});

  TViewPreferences p;
  p.LineSize = 32;
  p.FitToWindow = true;
  p.DigitGrouping = 8;
  p.Charset = "UTF-8";
  p.InspectorShown = false;
  p.InspectorBigEndian = true;
  TUserSettings s;
  s.View = p;
  ASSERT_TRUE(SaveUserSettings(file, s));  // the folders are made on the way
  EXPECT_EQ(LoadUserSettings(file).View, p);
}

TEST(ViewPreferences, ValuesOutOfRangeOrNotNumbersFallBackToTheDefaults) {
  const struct {
    const char* text;
    std::int32_t lineSize;
    std::int32_t grouping;
  } cases[] = {
      {"[View]\nLineSize=64\nDigitGrouping=4\n", 64, 4},
      {"[View]\nLineSize=1\nDigitGrouping=1\n", 1, 1},
      {"[View]\nLineSize=0\nDigitGrouping=3\n", 16, 2},
      {"[View]\nLineSize=65\nDigitGrouping=16\n", 16, 2},
      {"[View]\nLineSize=-8\nDigitGrouping=0\n", 16, 2},
      {"[View]\nLineSize=sixteen\nDigitGrouping=\n", 16, 2},
      {"[View]\nLineSize=4294967312\n", 16, 2},  // 2^32 + 16: no wrapping into range
      {"LineSize=32\n", 16, 2},                 // outside the section
      {"", 16, 2},
  };
  for (const auto& c : cases) {
    const TViewPreferences p = ViewPreferencesFromText(c.text);
    EXPECT_EQ(p.LineSize, c.lineSize) << c.text;
    EXPECT_EQ(p.DigitGrouping, c.grouping) << c.text;
  }
  EXPECT_EQ(ViewPreferencesFromText("[View]\nCharset=\n").Charset, "Latin-1");
}

}  // namespace
}  // namespace app
