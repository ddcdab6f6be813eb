// Where the template dialog opens, beside the program or in the shared folder of an installed one,
// and where the save and export dialogs open: beside the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/filefolder.h"
#include "app/core/templatesfolder.h"
#include "appcore/tempfolder.h"

namespace app {
namespace {

// The same folder, whichever separators the two are written with.
std::string Normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().generic_string();
}

TEST(TemplatesFolder, BesideTheProgramFirstThenTheInstalledShare) {
  apptest::TempFolder root;
  const std::string bin = root.Path("usr/bin");
  const std::string shared = root.Path("usr/share/dorvane-hex-editor/Templates");
  std::filesystem::create_directories(bin);

  // Neither exists: beside the program, where a portable copy keeps them.
  EXPECT_EQ(Normal(TemplatesFolder(bin)), Normal(bin + "/Templates/"));

  // Installed: bin/ holds only the program, the templates are in share/.
  std::filesystem::create_directories(shared);
  EXPECT_EQ(Normal(TemplatesFolder(bin)), Normal(shared + "/"));

  // A folder beside the program wins over the installed one.
  std::filesystem::create_directories(bin + "/Templates");
  EXPECT_EQ(Normal(TemplatesFolder(bin)), Normal(bin + "/Templates/"));

  // A file named Templates is not a folder of templates.
  const std::string other = root.Path("opt/bin");
  std::filesystem::create_directories(other);
  apptest::WriteWholeFile(other + "/Templates", "not a folder");
  std::filesystem::create_directories(root.Path("opt/share/dorvane-hex-editor/Templates"));
  EXPECT_EQ(Normal(TemplatesFolder(other)), Normal(root.Path("opt/share/dorvane-hex-editor/Templates") + "/"));
}

}  // namespace
}  // namespace app

TEST(FolderOfFile, TheFolderADialogOpensInBesideAFile) {
  const struct {
    const char* file;
    const char* folder;
  } cases[] = {
      {"/home/ann/data/x.bin", "/home/ann/data"},
      {"/x.bin", "/"},
      {"C:\\Users\\ann\\x.bin", "C:\\Users\\ann"},
      {"C:\\x.bin", "C:\\"},
      {"C:/x.bin", "C:/"},
      {"data/x.bin", "data"},
      {"x.bin", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(app::FolderOfFile(c.file), c.folder) << c.file;
}
