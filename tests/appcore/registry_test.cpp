// The file-backed registry tree and the user's folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/core/registry.h"
#include "platform/system/kerrors.h"
#include "tempfolder.h"

namespace app {
namespace {

// Checks a registry tree kept in a folder on disk, by writing through the registry object and
// reading back both through it and from the folder itself. Each fixture test gets its own
// temporary folder, which must be declared before the registry because the registry's path is
// built from it. Writes go to the key last opened, while reads, existence checks and deletions
// name their key in full under the chosen root. A final test without the fixture checks how the
// user's folders follow from the environment.
class FileRegistry : public ::testing::Test {
 protected:
  apptest::TempFolder folder;
  TFileRegistry registry{folder.Path("registry")};
};

TEST_F(FileRegistry, WrittenValuesReadBack) {
  ASSERT_TRUE(registry.OpenKey("*\\shell\\Verb", true));
  registry.WriteString("", "caption");
  registry.WriteString("Other", "line one\nline two");
  registry.WriteString("", "caption again");
  registry.CloseKey();
  EXPECT_EQ(registry.ReadString("*\\shell\\Verb", ""), "caption again");
  EXPECT_EQ(registry.ReadString("*\\shell\\Verb", "Other"), "line one\nline two");
  EXPECT_EQ(registry.ReadString("*\\shell\\Verb", "Missing"), std::nullopt);
  EXPECT_EQ(registry.ReadString("*\\shell", ""), std::nullopt) << "a key made on the way has no value";
  EXPECT_TRUE(registry.KeyExists("*\\shell"));
}

TEST_F(FileRegistry, KeyNamesIgnoreLetterCase) {
  ASSERT_TRUE(registry.OpenKey("Top\\Sub", true));
  registry.WriteString("", "v");
  ASSERT_TRUE(registry.OpenKey("TOP\\sub", true));
  registry.WriteString("", "w");
  EXPECT_EQ(registry.ReadString("top\\SUB", ""), "w");
  EXPECT_EQ(folder.Names("registry/HKEY_CLASSES_ROOT"), std::vector<std::string>{"Top"}) << "no second key";
}

TEST_F(FileRegistry, OpeningWithoutCreateFindsOnlyExistingKeys) {
  // A failed open without create must leave nothing behind, not even the parent A.
  EXPECT_FALSE(registry.OpenKey("A\\B", false));
  EXPECT_FALSE(registry.KeyExists("A"));
  ASSERT_TRUE(registry.OpenKey("A\\B", true));
  EXPECT_TRUE(registry.OpenKey("\\A\\B\\", false)) << "a leading or trailing backslash is allowed";
}

TEST_F(FileRegistry, MalformedKeyNamesAreRefused) {
  // Refused even with create set: the first two hold no name at all, and the third has an empty
  // name between A and B.
  for (const char* key : {"", "\\", "A\\\\B"}) EXPECT_FALSE(registry.OpenKey(key, true)) << key;
}

TEST_F(FileRegistry, NamesNeverLeaveTheTree) {
  // Five names, each awkward as a path. Taken literally, two ".." steps up from
  // registry/HKEY_CLASSES_ROOT would land in the temporary folder itself, and x would appear
  // beside "registry".
  ASSERT_TRUE(registry.OpenKey("..\\..\\x/y\\.values\\@", true));
  registry.WriteString("../../evil", "v");
  registry.WriteString("@", "at");
  registry.WriteString("", "default");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"registry"});
  EXPECT_EQ(registry.ReadString("..\\..\\x/y\\.values\\@", "../../evil"), "v");
  // The value named "@" and the unnamed default value must not share a place in storage.
  EXPECT_EQ(registry.ReadString("..\\..\\x/y\\.values\\@", "@"), "at");
  EXPECT_EQ(registry.ReadString("..\\..\\x/y\\.values\\@", ""), "default");
  EXPECT_FALSE(registry.KeyExists("..\\..\\x")) << "the name \"..\" is a key of its own";
  EXPECT_TRUE(registry.KeyExists("..\\..\\x/y"));
}

TEST_F(FileRegistry, DeleteKeyTakesEverythingBelow) {
  ASSERT_TRUE(registry.OpenKey("A\\B\\C", true));
  registry.WriteString("", "v");
  EXPECT_TRUE(registry.DeleteKey("a\\b"));
  EXPECT_FALSE(registry.KeyExists("A\\B\\C"));
  EXPECT_FALSE(registry.KeyExists("A\\B"));
  EXPECT_TRUE(registry.KeyExists("A"));
  EXPECT_FALSE(registry.DeleteKey("A\\B")) << "nothing left to delete";
  // The key opened was A\B\C, which went along with A\B, so the write must fail instead of
  // bringing it back.
  EXPECT_THROW(registry.WriteString("", "v"), dhe::EKError) << "the deleted key was the current one";
}

TEST_F(FileRegistry, RootKeysAreSeparateTrees) {
  registry.SetRootKey(TRootKey::CurrentUser);
  ASSERT_TRUE(registry.OpenKey("K", true));
  registry.SetRootKey(TRootKey::ClassesRoot);
  EXPECT_FALSE(registry.KeyExists("K"));
}

TEST_F(FileRegistry, FailuresToCreateOrWrite) {
  // A file where the root key's folder belongs: no key can be opened or created.
  ::mkdir(folder.Path("registry").c_str(), 0755);
  // A plain file blocks the folder by its kind, so the failure does not depend on the permissions
  // of the account running the test.
  apptest::WriteWholeFile(folder.Path("registry/HKEY_CLASSES_ROOT"), "");
  EXPECT_FALSE(registry.OpenKey("A", true));
  try {
    registry.WriteString("Name", "v");
    ADD_FAILURE() << "wrote a value without a key";
  } catch (const dhe::EKError& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to set data for value \"Name\"");
  }

  // A key whose values cannot be stored: opened, but writing fails.
  registry.SetRootKey(TRootKey::CurrentUser);
  ASSERT_TRUE(registry.OpenKey("B", true));
  // Placed only after OpenKey succeeded, so that the write is the step that fails.
  apptest::WriteWholeFile(folder.Path("registry/HKEY_CURRENT_USER/B/.values"), "");
  try {
    registry.WriteString("", "v");
    ADD_FAILURE() << "wrote a value that cannot be stored";
  } catch (const dhe::EKError& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to set data for value \"\"");
  }
}

TEST(UserFolders, XdgVariablesWhenAbsoluteElseHome) {
  struct Case {
    std::optional<std::string> config, data;
    std::string registryFolder, dataFolder;
  };
  // Unset, empty and relative values all fall back to HOME; only the registry folder gets a
  // program subfolder appended.
  const Case cases[] = {
      {"/x/conf", "/x/data", "/x/conf/dorvane-hex-editor/registry", "/x/data"},
      {std::nullopt, std::nullopt, "/home/u/.config/dorvane-hex-editor/registry", "/home/u/.local/share"},
      {"", "", "/home/u/.config/dorvane-hex-editor/registry", "/home/u/.local/share"},
      {"relative", "rel", "/home/u/.config/dorvane-hex-editor/registry", "/home/u/.local/share"},
  };
  apptest::ScopedEnvironment home("HOME", "/home/u");
  for (const Case& c : cases) {
    // Both variables are scoped to one pass of the loop, so no case sees the values of the one
    // before.
    apptest::ScopedEnvironment config("XDG_CONFIG_HOME", c.config);
    apptest::ScopedEnvironment data("XDG_DATA_HOME", c.data);
    EXPECT_EQ(UserRegistryFolder(), c.registryFolder);
    EXPECT_EQ(UserDataFolder(), c.dataFolder);
  }
}

}  // namespace
}  // namespace app
