// The command line of dorvane-hex: help and version, and every kind of trouble: exit status 2,
// one line on standard error that names what is wrong, nothing on standard output.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "appcore/tempfolder.h"
#include "cli/exitstatus.h"
#include "clirun.h"

namespace cli::test {
namespace {

// Runs the program in-process through RunProgram and checks the exit status, standard output and
// standard error together. Requested text such as help and version goes to standard output with
// success. Trouble leaves standard output empty, so a script reading it never takes an error for a
// result. Failing cases use real files, a folder and, outside Windows, a pipe made in a temporary
// folder.
TEST(CommandLine, HelpGoesToStandardOutput) {
  const TRun program = RunProgram({"--help"});
  EXPECT_EQ(program.Status, kExitSuccess);
  EXPECT_EQ(program.Err, "");
  // rfind with position 0 can match only at the very start, so this tests a prefix and leaves the
  // rest of the help free to change.
  EXPECT_EQ(program.Out.rfind("Usage: dorvane-hex COMMAND", 0), 0u) << program.Out;
  EXPECT_NE(program.Out.find("\n  diff "), std::string::npos) << "the commands are listed";

  // --help wins over the count of files: "diff a --help" names one file and still succeeds.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"diff", "--help"}, {"diff", "a", "--help"}, {"diff", "--bytewise", "--help"}}) {
    const TRun diff = RunProgram(args);
    EXPECT_EQ(diff.Status, kExitSuccess);
    EXPECT_EQ(diff.Err, "");
    EXPECT_EQ(diff.Out.rfind("Usage: dorvane-hex diff [--bytewise] FILE_A FILE_B\n", 0), 0u) << diff.Out;
    EXPECT_NE(diff.Out.find("Exit status: 0 when the files are equal, 1 when they differ, 2 on trouble."),
              std::string::npos);
  }
}

TEST(CommandLine, Version) {
  const TRun run = RunProgram({"--version"});
  EXPECT_EQ(run.Status, kExitSuccess);
  EXPECT_EQ(run.Out, "dorvane-hex " DHE_VERSION "\n");
  EXPECT_EQ(run.Err, "");
}

TEST(CommandLine, NoCommandShowsTheUsageOnStandardError) {
  const TRun run = RunProgram({});
  EXPECT_EQ(run.Status, kExitTrouble);
  EXPECT_EQ(run.Out, "");
  // Here the message is followed by the usage, unlike the one-line errors tested below.
  EXPECT_EQ(run.Err.rfind("dorvane-hex: no command given\nUsage: dorvane-hex COMMAND", 0), 0u) << run.Err;
}

TEST(CommandLine, TroubleIsOneLineNamingTheCause) {
  apptest::TempFolder folder;
  const std::string a = folder.Path("a.bin"), b = folder.Path("b.bin");
  apptest::WriteWholeFile(a, "some bytes");
  apptest::WriteWholeFile(b, "other bytes");
  const std::string missing = folder.Path("missing.bin");
  const std::string sub = folder.Path("sub");
  std::filesystem::create_directory(sub);

  struct Case {
    std::vector<std::string> args;
    // Fragments are enough, since the rest of a line may vary, for instance with the system's own
    // wording of an error.
    std::vector<std::string> named;  // what the line must say
  };
  std::vector<Case> cases = {
      {{"diff", missing, b}, {"\"" + missing + "\"", "Unable to open"}},
      {{"diff", a, missing}, {"\"" + missing + "\"", "Unable to open"}},
      {{"diff", sub, b}, {"\"" + sub + "\"", "Unable to open"}},
      {{"diff", a, sub}, {"\"" + sub + "\"", "Unable to open"}},
      {{"diff", "--frob", a, b}, {"diff: unknown option \"--frob\""}},
      {{"diff", a, b, "-x"}, {"diff: unknown option \"-x\""}},
      {{"--frob"}, {"unknown option \"--frob\""}},
      {{"frob", a, b}, {"unknown command \"frob\""}},
      {{"DIFF", a, b}, {"unknown command \"DIFF\""}},
      {{"diff"}, {"diff takes two files", "0 were given"}},
      {{"diff", a}, {"diff takes two files", "1 was given"}},
      {{"diff", "--bytewise", a}, {"diff takes two files", "1 was given"}},
      {{"diff", a, b, a}, {"diff takes two files", "3 were given"}},
      {{"diff", "-", b}, {"standard input"}},
  };
#ifndef _WIN32
  // Opening a pipe for reading normally waits for a writer, and none ever comes here. The program
  // has to refuse it without waiting, or the test would hang.
  const std::string pipe = folder.Path("pipe");
  ASSERT_FALSE(apptest::MakePipe(pipe));
  cases.push_back({{"diff", a, pipe}, {"\"" + pipe + "\"", "not a regular file"}});
#endif
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    // Adds the command to any failure message, since all cases share the same checks.
    SCOPED_TRACE("dorvane-hex" + shown);
    const TRun run = RunProgram(c.args);
    EXPECT_EQ(run.Status, kExitTrouble);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind("dorvane-hex: ", 0), 0u) << run.Err;
    // The first line break must also be the last character. Empty output would satisfy this too,
    // as npos equals 0 - 1, but the prefix check before it catches that.
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line: " << run.Err;
    for (const std::string& part : c.named) EXPECT_NE(run.Err.find(part), std::string::npos) << run.Err;
  }
}

TEST(CommandLine, AFileThatCannotBeReadIsTrouble) {
#ifdef _WIN32
  GTEST_SKIP() << "a file's mode does not keep its reader out on Windows";
#else
  // Root is not bound by file modes, so the locked file would open and the expected error would
  // not come.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  apptest::TempFolder folder;
  const std::string a = folder.Path("a.bin"), locked = folder.Path("locked.bin");
  apptest::WriteWholeFile(a, "some bytes");
  apptest::WriteWholeFile(locked, "some bytes");
  // The mode is taken away after the content is written, because the write itself needs access.
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  const TRun run = RunProgram({"diff", a, locked});
  EXPECT_EQ(run.Status, kExitTrouble);
  EXPECT_EQ(run.Out, "");
  // The whole line is compared, so it must name the locked file and not the readable one, and give
  // the system's reason.
  EXPECT_EQ(run.Err, "dorvane-hex: Unable to open file \"" + locked + "\": Permission denied\n");
#endif
}

}  // namespace
}  // namespace cli::test
