// A file is one file by any name: relative or absolute, with "." and "..", through a symbolic
// link to it or to its folder, or by a second hard link; and two files are two, whatever their
// names share.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/fileidentity.h"
#include "appcore/tempfolder.h"
#include "platform/system/kfilepath.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(FileIdentity, OneFileByEveryNameAndTwoFilesByNamesAlike) {
  apptest::TempFolder folder;
  apptest::ScopedCurrentFolder current(folder.Path());
  fs::create_directories("sub");
  fs::create_directories("other");
  apptest::WriteWholeFile(folder.Path("f.bin"), "bytes");
  apptest::WriteWholeFile(folder.Path("other/f.bin"), "bytes");  // the same name and bytes, another file
  std::error_code error;
  fs::create_symlink("f.bin", "link.bin", error);
  const bool links = !error;
  if (links) {
    fs::create_directory_symlink(folder.Path(), "folderlink", error);
    fs::create_symlink("missing.bin", "dangling.bin", error);
  }
  fs::create_hard_link("f.bin", "hard.bin");
  const std::string full = folder.Path("f.bin");
  const std::string canonical = dhe::PathUtf8(fs::canonical(dhe::Utf8Path(full)));

  const struct {
    const char* what;
    std::string a, b;
    bool same;
    bool needsLinks;
  } cases[] = {
      {"relative and absolute", "f.bin", full, true, false},
      {"with ./", "./f.bin", full, true, false},
      {"with ..", "sub/../f.bin", "f.bin", true, false},
      {"a doubled separator", folder.Path("/f.bin"), "f.bin", true, false},
      {"a symbolic link", "link.bin", full, true, true},
      {"a link to its folder", "folderlink/f.bin", "f.bin", true, true},
      {"a hard link", "hard.bin", "f.bin", true, false},
      {"the same name in another folder", "other/f.bin", "f.bin", false, false},
      {"a missing file by two spellings", "gone.bin", "sub/../gone.bin", true, false},
      {"a missing file and a present one", "gone.bin", "f.bin", false, false},
      {"a link that leads nowhere and the name it leads to", "dangling.bin", "missing.bin", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsLinks && !links) continue;
    EXPECT_EQ(SameFile(c.a, c.b), c.same);
    EXPECT_EQ(SameFile(c.b, c.a), c.same);
  }

  // The name kept for a file: links resolved and absolute; a hard link keeps its own name.
  const struct {
    std::string name, canonical;
    bool needsLinks;
  } names[] = {
      {"f.bin", canonical, false},
      {"./sub/../f.bin", canonical, false},
      {"link.bin", canonical, true},
      {"folderlink/f.bin", canonical, true},
      {"hard.bin", dhe::PathUtf8(fs::canonical("hard.bin")), false},
      {"sub/../gone.bin", dhe::AbsoluteFileName("gone.bin"), false},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    if (n.needsLinks && !links) continue;
    EXPECT_EQ(CanonicalFileName(n.name), n.canonical);
  }
  EXPECT_EQ(IdentityOf("hard.bin"), IdentityOf(full));
  EXPECT_NE(IdentityOf("other/f.bin"), IdentityOf(full));
  EXPECT_FALSE(IdentityOf("gone.bin").has_value());
  EXPECT_FALSE(IdentityOf("").has_value());
}

}  // namespace
}  // namespace app
