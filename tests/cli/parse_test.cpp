// dorvane-hex parse: a file read with a format definition, printed as JSON, and its exit statuses:
// 0 read whole, 1 stopped by the data (with what was read), 2 trouble, 3 a definition not valid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/tempfolder.h"
#include "cli/exitstatus.h"
#include "clirun.h"

namespace cli::test {
namespace {

constexpr char kDefinition[] =
    "meta: {id: pair, endian: le}\n"
    "seq:\n"
    "  - {id: count, type: u1}\n"
    "  - {id: values, type: u2, repeat: expr, repeat-expr: count}\n";

TEST(ParseCommand, PrintsTheTreeAndSaysWhetherTheDataFits) {
  apptest::TempFolder folder;
  const std::string ksy = folder.Path("pair.ksy");
  apptest::WriteWholeFile(ksy, kDefinition);
  apptest::WriteWholeFile(folder.Path("whole.bin"), std::string("\x02\x01\x00\xff\xff", 5));
  apptest::WriteWholeFile(folder.Path("short.bin"), std::string("\x02\x01\x00\xff", 4));
  apptest::WriteWholeFile(folder.Path("bad.ksy"), "meta: {id: bad}\nseq:\n  - {id: a, type: u9}\n");

  const TRun whole = RunProgram({"parse", "--ksy", ksy, folder.Path("whole.bin")});
  EXPECT_EQ(whole.Status, kExitSuccess) << whole.Err;
  EXPECT_EQ(whole.Out,
            "{\"name\":\"pair\",\"offset\":0,\"size\":5,\"fields\":[{\"name\":\"count\",\"offset\":0,\"size\":1,\"value\":2},"
            "{\"name\":\"values\",\"offset\":1,\"size\":4,\"items\":[{\"name\":\"0\",\"offset\":1,\"size\":2,\"value\":1},"
            "{\"name\":\"1\",\"offset\":3,\"size\":2,\"value\":65535}]}]}\n");

  const TRun stopped = RunProgram({"parse", "--ksy=" + ksy, folder.Path("short.bin")});
  EXPECT_EQ(stopped.Status, kExitDifferent);
  EXPECT_NE(stopped.Out.find("{\"name\":\"count\",\"offset\":0,\"size\":1,\"value\":2}],\"error\":"), std::string::npos)
      << stopped.Out;

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case troubles[] = {
      {{"parse", folder.Path("whole.bin")}, kExitTrouble, "parse needs a definition"},
      {{"parse", "--ksy", ksy}, kExitTrouble, "parse takes one file, but 0 were given"},
      {{"parse", "--ksy", ksy, folder.Path("none.bin")}, kExitTrouble, "none.bin"},
      {{"parse", "--ksy", folder.Path("none.ksy"), folder.Path("whole.bin")}, kExitTrouble, "none.ksy"},
      {{"parse", "--ksy"}, kExitTrouble, "--ksy needs a value"},
      {{"parse", "--ksy", ksy, "--depth", folder.Path("whole.bin")}, kExitTrouble, "unknown option \"--depth\""},
      {{"parse", "--ksy", folder.Path("bad.ksy"), folder.Path("whole.bin")}, kExitBadDefinition, "bad.ksy:3:"},
  };
  for (const Case& c : troubles) {
    const TRun run = RunProgram(c.args);
    EXPECT_EQ(run.Status, c.status) << c.says;
    EXPECT_EQ(run.Out, "") << c.says;
    EXPECT_NE(run.Err.find(c.says), std::string::npos) << run.Err;
  }
  const TRun help = RunProgram({"parse", "--help"});
  EXPECT_EQ(help.Status, kExitSuccess);
  EXPECT_EQ(help.Out.rfind("Usage: dorvane-hex parse --ksy FORMAT.ksy [--import-path DIR]... FILE\n", 0), 0u);
}

}  // namespace
}  // namespace cli::test
