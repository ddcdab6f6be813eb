// The file manager's "open with" entry: the registry steps, the command line, and the desktop
// entry that publishes it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/core/desktopentry.h"
#include "app/core/registry.h"
#include "app/core/desktoppublisher.h"
#include "app/core/shellentry.h"
#include "platform/system/kerrors.h"
#include "tempfolder.h"

namespace app {
namespace {

using Strings = std::vector<std::string>;

// Follows a program path into the file manager's menu: it is quoted into a command line, stored
// with a caption under a registry key, then published as a desktop entry. The fixture points
// registry and publisher at one temporary folder, so its tests can inspect the files that
// AddShellEntry and RemoveShellEntry leave. Both calls notify after changing the keys: a counting
// notifier shows that this step was reached, while the publisher turns the stored command into a
// .desktop file. The tests of quoting, splitting and program search work without the fixture.
TEST(CommandLine, QuotingRoundTrips) {
  struct Case {
    std::string argument;
    std::string quoted;
  };
  const Case cases[] = {
      {"/usr/bin/dhe", R"("/usr/bin/dhe")"},
      {"/opt/my apps/dhe", R"("/opt/my apps/dhe")"},
      {R"(/opt/say "hi"/dhe)", R"("/opt/say \"hi\"/dhe")"},
      {R"(/a\b)", R"("/a\b")"},
      {R"(/a\"b)", R"("/a\\\"b")"},
      {R"(/a\)", R"("/a\\")"},
      {"", R"("")"},
      {"%1", R"("%1")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteCommandArgument(c.argument), c.quoted) << c.argument;
    // The second argument shows where the first one ends: a closing quote taken as escaped would
    // swallow "%1" too.
    EXPECT_EQ(SplitCommandLine(c.quoted + " \"%1\""), (Strings{c.argument, "%1"})) << c.quoted;
  }
}

TEST(CommandLine, Splitting) {
  // Quotes switch blank-splitting off and on without ending an argument, so a"b c"d is the single
  // argument ab cd. An unclosed quote runs to the end of the line, and a backslash that precedes
  // no quote is literal.
  const std::pair<std::string, Strings> cases[] = {
      {R"("C:\Program Files\dhe.exe" "%1")", {R"(C:\Program Files\dhe.exe)", "%1"}},
      {"  a\tb   c ", {"a", "b", "c"}},
      {R"(a"b c"d)", {"ab cd"}},
      {"", {}},
      {R"("unterminated arg)", {"unterminated arg"}},
  };
  for (const auto& [line, arguments] : cases) EXPECT_EQ(SplitCommandLine(line), arguments) << line;
}

TEST(DesktopEntry, ExecArgumentsAreQuotedAndEscaped) {
  struct Case {
    std::string argument;
    std::string execValue;  // as it stands in the file
  };
  // Two layers of escaping apply. Quoting puts a backslash before a quote, dollar, backtick or
  // backslash, then the file's string escaping doubles each backslash: $ ends as \\$ and one
  // backslash as four. A percent sign is doubled because it would start a field code, and the "%1"
  // argument becomes the unquoted %f.
  const Case cases[] = {
      {"/usr/bin/dhe", R"("/usr/bin/dhe" %f)"},
      {"/opt/my apps/dhe", R"("/opt/my apps/dhe" %f)"},
      {R"(/opt/say "hi"/dhe)", R"("/opt/say \\"hi\\"/dhe" %f)"},
      {R"(/a$b/c`d/50%/x\y)", R"("/a\\$b/c\\`d/50%%/x\\\\y" %f)"},
      {"/a;b|c&d<e>f~g*h?i#j(k)l'm", R"("/a;b|c&d<e>f~g*h?i#j(k)l'm" %f)"},
      {"/tab\there/new\nline", R"("/tab\there/new\nline" %f)"},
  };
  for (const Case& c : cases) {
    const std::string text = DesktopEntryText("Name", {c.argument, "%1"});
    // The line breaks on both sides pin the complete line, so a raw newline in the path or text
    // after %f would fail.
    EXPECT_NE(text.find("\nExec=" + c.execValue + "\n"), std::string::npos) << text;
  }
}

TEST(DesktopEntry, WholeEntry) {
  // The leading blank of the name is written as \s, since blanks after the equals sign are ignored
  // by readers of the format.
  EXPECT_EQ(DesktopEntryText(" Dorvane\\Hex", {"/usr/bin/dhe", "%1"}),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.0\n"
            "Name=\\sDorvane\\\\Hex\n"
            "Exec=\"/usr/bin/dhe\" %f\n"
            "MimeType=application/octet-stream;\n"
            "NoDisplay=true\n"
            "Terminal=false\n");
}

// Counts the notifications.
class CountingNotifier : public TShellNotifier {
 public:
  void AssociationsChanged() override { ++Count; }
  int Count = 0;
};

// Members are built in the order declared, and the later ones take their paths from folder, so it
// has to stay first; publisher likewise needs registry before it. Destruction runs backwards,
// which restores PATH before the folder goes.
class ShellEntry : public ::testing::Test {
 protected:
  std::string EntryFile() const { return folder.Path("data/applications/dorvane-hex-editor-open-with.desktop"); }

  apptest::TempFolder folder;
  // No desktop database tool unless a test brings one.
  apptest::ScopedEnvironment path{"PATH", folder.Path("no tools")};
  TFileRegistry registry{folder.Path("config/registry")};
  TDesktopEntryPublisher publisher{registry, folder.Path("data/applications")};
  CountingNotifier counter;
};

TEST_F(ShellEntry, AddWritesCaptionAndCommandAndNotifies) {
  AddShellEntry(registry, counter, "/usr/bin/dorvane-hex-editor");
  // The empty name addresses a key's default value: the caption sits on the entry's key, the
  // command on its Command subkey.
  EXPECT_EQ(registry.ReadString("*\\shell\\DorvaneHexEditor", ""), "Dorvane Hex Editor");
  EXPECT_EQ(registry.ReadString("*\\shell\\DorvaneHexEditor\\Command", ""), R"("/usr/bin/dorvane-hex-editor" "%1")");
  EXPECT_EQ(counter.Count, 1);
  // Writing needs an open key, so the exception shows that AddShellEntry left none open.
  EXPECT_THROW(registry.WriteString("", "x"), dhe::EKError) << "the registry is closed afterwards";
}

TEST_F(ShellEntry, AddTwiceLeavesOneEntry) {
  AddShellEntry(registry, publisher, "/old place/dhe");
  AddShellEntry(registry, publisher, "/usr/bin/dhe");
  EXPECT_EQ(registry.ReadString("*\\shell\\DorvaneHexEditor\\Command", ""), R"("/usr/bin/dhe" "%1")");
  // Keys are folders on disk, so a second entry under another name would show up in this listing.
  EXPECT_EQ(folder.Names("config/registry/HKEY_CLASSES_ROOT/*/shell"), Strings{"DorvaneHexEditor"});
  EXPECT_EQ(folder.Names("data/applications"), Strings{"dorvane-hex-editor-open-with.desktop"});
  const auto entry = apptest::ReadWholeFile(EntryFile());
  ASSERT_TRUE(entry);
  EXPECT_NE(entry->find("\nName=Dorvane Hex Editor\n"), std::string::npos);
  EXPECT_NE(entry->find("\nExec=\"/usr/bin/dhe\" %f\n"), std::string::npos);
  EXPECT_NE(entry->find("\nMimeType=application/octet-stream;\n"), std::string::npos);
}

TEST_F(ShellEntry, PathWithSpacesAndAQuote) {
  const std::string program = R"(/opt/my "best" apps/dhe)";
  AddShellEntry(registry, publisher, program);
  const auto command = registry.ReadString("*\\shell\\DorvaneHexEditor\\Command", "");
  ASSERT_TRUE(command);
  EXPECT_EQ(*command, R"("/opt/my \"best\" apps/dhe" "%1")");
  EXPECT_EQ(SplitCommandLine(*command), (Strings{program, "%1"})) << "the program stays one argument";
  const auto entry = apptest::ReadWholeFile(EntryFile());
  ASSERT_TRUE(entry);
  // The same quote carries one backslash in the registry command and two here, through the extra
  // escaping of the desktop file.
  EXPECT_NE(entry->find("\nExec=\"/opt/my \\\\\"best\\\\\" apps/dhe\" %f\n"), std::string::npos) << *entry;
}

TEST_F(ShellEntry, RemoveTakesTheEntryAway) {
  AddShellEntry(registry, publisher, "/usr/bin/dhe");
  // Without this check the absence tested after the removal could also mean that nothing had been
  // published.
  ASSERT_TRUE(apptest::ReadWholeFile(EntryFile()));
  RemoveShellEntry(registry, publisher);
  EXPECT_FALSE(registry.KeyExists("*\\shell\\DorvaneHexEditor"));
  EXPECT_TRUE(registry.KeyExists("*\\shell")) << "only the entry's keys go";
  EXPECT_FALSE(apptest::ReadWholeFile(EntryFile()));
}

TEST_F(ShellEntry, RemoveWithNothingThere) {
  RemoveShellEntry(registry, counter);
  EXPECT_EQ(counter.Count, 1);
  RemoveShellEntry(registry, publisher);
  EXPECT_FALSE(apptest::ReadWholeFile(EntryFile()));
  // Looking for the entry to remove must not create its parent keys on the way.
  EXPECT_FALSE(registry.KeyExists("*"));
}

TEST_F(ShellEntry, KeysThatCannotBeCreatedArePassedOver) {
  ::mkdir(folder.Path("config").c_str(), 0755);
  // A plain file where the registry's root folder belongs makes the creation of any key fail.
  apptest::WriteWholeFile(folder.Path("config/registry"), "not a folder");
  AddShellEntry(registry, counter, "/usr/bin/dhe");
  EXPECT_EQ(counter.Count, 1) << "the notification still comes";
  EXPECT_EQ(apptest::ReadWholeFile(folder.Path("config/registry")), "not a folder");
  AddShellEntry(registry, publisher, "/usr/bin/dhe");
  EXPECT_FALSE(apptest::ReadWholeFile(EntryFile())) << "nothing to publish";
}

TEST_F(ShellEntry, AValueThatCannotBeWrittenStopsAdd) {
  // The entry's key can be opened, but its values cannot be stored.
  ASSERT_TRUE(registry.OpenKey("*\\shell\\DorvaneHexEditor", true));
  registry.CloseKey();
  // A plain file in the place of .values blocks the storing while the key's folder still exists.
  // The key has to be created first, or there would be no folder to put this file in.
  apptest::WriteWholeFile(folder.Path("config/registry/HKEY_CLASSES_ROOT/*/shell/DorvaneHexEditor/.values"), "");
  try {
    AddShellEntry(registry, counter, "/usr/bin/dhe");
    ADD_FAILURE() << "no error";
  } catch (const dhe::EKError& e) {
    // The empty name is the caption's, so the first write is the one that fails. Unlike a key that
    // cannot be created, this error reaches the caller.
    EXPECT_EQ(std::string(e.what()), "Failed to set data for value \"\"");
  }
  EXPECT_EQ(counter.Count, 0) << "the remaining steps do not run";
  EXPECT_FALSE(registry.KeyExists("*\\shell\\DorvaneHexEditor\\Command"));
  EXPECT_THROW(registry.WriteString("", "x"), dhe::EKError) << "the registry is closed in any case";
}

TEST_F(ShellEntry, TheDesktopDatabaseToolRunsWithoutAShell) {
  // A stand-in for the tool records the arguments it was given, one per line.
  const std::string tools = folder.Path("tools");
  ::mkdir(tools.c_str(), 0755);
  const std::string tool = tools + "/update-desktop-database";
  // The script writes beside itself, through $0, so the result also tells which copy of the tool
  // ran.
  apptest::WriteWholeFile(tool, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
  ::chmod(tool.c_str(), 0755);
  // A shell would split this name at the blank and the semicolon and run the part in brackets;
  // passed directly, it stays one argument.
  const std::string applications = folder.Path("my apps; $(touch pwned)");
  TDesktopEntryPublisher odd{registry, applications};
  {
    apptest::ScopedEnvironment path("PATH", "relative:" + tools + ":/usr/bin:/bin");
    AddShellEntry(registry, odd, "/usr/bin/dhe");
  }
  // Reading right after the call works only if AddShellEntry waits for the tool to finish.
  EXPECT_EQ(apptest::ReadWholeFile(tool + ".args"), "-q\n" + applications + "\n");
  EXPECT_TRUE(apptest::ReadWholeFile(applications + "/dorvane-hex-editor-open-with.desktop"));
  EXPECT_FALSE(apptest::ReadWholeFile(folder.Path("pwned")));
}

TEST_F(ShellEntry, TheInstalledDesktopDatabaseToolListsTheEntry) {
  apptest::ScopedEnvironment system("PATH", "/usr/local/bin:/usr/bin:/bin");
  if (FindProgramOnPath("update-desktop-database").empty()) GTEST_SKIP() << "update-desktop-database is not installed";
  const std::string cache = folder.Path("data/applications/mimeinfo.cache");
  AddShellEntry(registry, publisher, "/usr/bin/dhe");
  // The cache lists, for a MIME type, the desktop files that claim it. A missing cache reads as
  // empty text and fails the check instead of stopping the test.
  EXPECT_NE(apptest::ReadWholeFile(cache).value_or("").find(
                "\napplication/octet-stream=dorvane-hex-editor-open-with.desktop;\n"),
            std::string::npos);
  RemoveShellEntry(registry, publisher);
  const auto after = apptest::ReadWholeFile(cache);
  ASSERT_TRUE(after) << "the cache is refreshed after the removal too";
  EXPECT_EQ(after->find("dorvane"), std::string::npos);
}

TEST(FindProgram, OnlyAbsoluteFoldersOfThePath) {
  apptest::TempFolder folder;
  apptest::WriteWholeFile(folder.Path("tool"), "#!/bin/sh\n");
  ::chmod(folder.Path("tool").c_str(), 0755);
  apptest::WriteWholeFile(folder.Path("plain"), "");
  // The two colons enclose an empty entry, which by tradition means the current folder; the search
  // has to get past it and the missing folder to reach the last one.
  apptest::ScopedEnvironment path("PATH", "/nonexistent::" + folder.Path());
  EXPECT_EQ(FindProgramOnPath("tool"), folder.Path("tool"));
  EXPECT_EQ(FindProgramOnPath("plain"), "") << "not executable";
  EXPECT_EQ(FindProgramOnPath("missing"), "");
  EXPECT_EQ(FindProgramOnPath("../tool"), "");
}

}  // namespace
}  // namespace app
