// The Windows registry backend and the shell's notice, read back through the Win32 API.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/registry_win32.h"
#include "app/core/shellentry.h"
#include "platform/system/kerrors.h"
#include "platform/system/kwin32text.h"

namespace {

using app::TWin32Registry;

// The arguments Windows itself reads from a command line.
std::vector<std::string> WindowsArguments(const std::string& commandLine) {
  int count = 0;
  // The returned array and its strings share one block, so each argument is copied into the result
  // before that block is freed.
  LPWSTR* arguments = ::CommandLineToArgvW(dhe::WideText(commandLine).c_str(), &count);
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.push_back(dhe::Utf8Text(arguments[i]));
  ::LocalFree(arguments);
  return result;
}

// TearDown also runs when a test stops at a failed ASSERT, so the shell entry does not outlive it.
// It runs as well after tests that removed the entry themselves or never added it, so removal has
// to accept an absent entry.
class Win32Registry : public ::testing::Test {
 protected:
  void TearDown() override { app::RemoveShellEntry(registry, notifier); }
  TWin32Registry registry;
  app::TWin32ShellNotifier notifier;
};

TEST_F(Win32Registry, AddWritesTheEntryAndRemoveTakesItAway) {
  const std::string program = "C:\\Program Files\\Dorvane Hex Editor\\dorvane-hex-editor.exe";
  app::AddShellEntry(registry, notifier, program);
  EXPECT_EQ(notifier.Notices(), 1);
  EXPECT_EQ(registry.ReadString(app::kShellEntryKey, ""), std::string(app::kShellEntryCaption));
  const std::optional<std::string> command = registry.ReadString(app::kShellCommandKey, "");
  // Stops here when the value is missing, because the next check dereferences the optional.
  ASSERT_TRUE(command.has_value());
  // A program path with spaces comes back whole, then the file.
  EXPECT_EQ(WindowsArguments(*command), (std::vector<std::string>{program, "%1"}));

  app::RemoveShellEntry(registry, notifier);
  EXPECT_EQ(notifier.Notices(), 2);
  EXPECT_FALSE(registry.ReadString(app::kShellCommandKey, "").has_value());
  EXPECT_FALSE(registry.ReadString(app::kShellEntryKey, "").has_value());
}

TEST_F(Win32Registry, ValuesAndKeysOfTheCurrentUser) {
  registry.SetRootKey(app::TRootKey::CurrentUser);
  ASSERT_TRUE(registry.OpenKey("Software\\DorvaneHexEditorTest\\Sub", true));
  // The non-ASCII letter shows that text survives the way from UTF-8 to the registry and back.
  registry.WriteString("name", "välue");
  registry.WriteString("", "default");
  registry.CloseKey();
  EXPECT_EQ(registry.ReadString("Software\\DorvaneHexEditorTest\\Sub", "name"), "välue");
  EXPECT_EQ(registry.ReadString("Software\\DorvaneHexEditorTest\\Sub", ""), "default");
  EXPECT_FALSE(registry.OpenKey("Software\\DorvaneHexEditorTest\\Missing", false));
  EXPECT_THROW(registry.WriteString("x", "y"), dhe::EKError);  // no key open
  // Deletes the parent while Sub still exists, so the deletion has to take subkeys along; it also
  // clears away what this test wrote.
  EXPECT_TRUE(registry.DeleteKey("Software\\DorvaneHexEditorTest"));
  EXPECT_FALSE(registry.ReadString("Software\\DorvaneHexEditorTest\\Sub", "name").has_value());
  // TearDown hands this same object to RemoveShellEntry, so the root is set back first.
  registry.SetRootKey(app::TRootKey::ClassesRoot);
}

// A user without administrator rights: the machine's classes refuse every key, so the entry goes
// to the user's own classes, and Remove takes it from there.
TEST(Win32RegistryFallback, ClassesThatRefuseSendTheEntryToTheUsersClasses) {
  // Stands in for the function that opens system keys: it refuses the classes root with an access
  // error and passes every other root to the real one. The fallback is thus exercised even under
  // an administrator account, and its writes really reach the registry.
  const auto refusing = [](void* root, const std::wstring& key, bool create, long& result) -> void* {
    if (root == HKEY_CLASSES_ROOT) {
      result = ERROR_ACCESS_DENIED;
      return nullptr;
    }
    return TWin32Registry::OpenSystemKey(root, key, create, result);
  };
  TWin32Registry registry(refusing);
  app::TWin32ShellNotifier notifier;
  app::AddShellEntry(registry, notifier, "C:\\Tools\\dhe.exe");
  EXPECT_TRUE(registry.UsedUserClasses());
  // A second object with the ordinary opener reads the user's classes directly, so the check does
  // not lean on the fallback being tested.
  TWin32Registry user;
  user.SetRootKey(app::TRootKey::CurrentUser);
  const std::string userKey = std::string("Software\\Classes\\") + app::kShellCommandKey;
  EXPECT_EQ(user.ReadString(userKey, ""), app::ShellCommandLine("C:\\Tools\\dhe.exe"));
  EXPECT_EQ(user.ReadString(std::string("Software\\Classes\\") + app::kShellEntryKey, ""),
            std::string(app::kShellEntryCaption));

  // Removal goes through the object whose opener still refuses the classes root, so it too must
  // find the entry in the user's classes. The notice count reaches 2, one for adding and one for
  // removing.
  app::RemoveShellEntry(registry, notifier);
  EXPECT_FALSE(user.ReadString(userKey, "").has_value());
  EXPECT_EQ(notifier.Notices(), 2);
}

}  // namespace
