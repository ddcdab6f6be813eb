// diff --bytewise against cmp -l on files of equal length: the replace runs, taken apart into
// their bytes, are the positions cmp lists (cmp counts from 1).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exitstatus.h"
#include "clirun.h"
#include "support/tempfolder.h"

namespace cli::test {
namespace {

#ifndef _WIN32
// The positions cmp -l lists, counted from 1, and its exit status.
struct CmpList {
  std::vector<std::int64_t> positions;
  int status = -1;
};

CmpList RunCmp(const std::string& a, const std::string& b) {
  CmpList list;
  const std::string command = "cmp -l '" + a + "' '" + b + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return list;
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int wait = ::pclose(pipe);
  list.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::int64_t position = 0;
    if (fields >> position) list.positions.push_back(position);
  }
  return list;
}

// Every byte of each run, counted from 1; each run must be a replace of one length on both
// sides at one offset.
std::vector<std::int64_t> BytesOfRuns(const std::string& lines) {
  std::vector<std::int64_t> positions;
  std::istringstream in(lines);
  std::string kind;
  std::int64_t offsetA = 0, lengthA = 0, offsetB = 0, lengthB = 0;
  while (in >> kind >> offsetA >> lengthA >> offsetB >> lengthB) {
    EXPECT_EQ(kind, "replace");
    EXPECT_EQ(offsetA, offsetB);
    EXPECT_EQ(lengthA, lengthB);
    EXPECT_GT(lengthA, 0);
    for (std::int64_t i = 0; i < lengthA; ++i) positions.push_back(offsetA + i + 1);
  }
  return positions;
}
#endif

TEST(DiffBytewise, AgreesWithCmp) {
#ifdef _WIN32
  GTEST_SKIP() << "cmp is a tool of the POSIX systems";
#else
  struct Case {
    std::int64_t size;
    int changes;  // places changed, each a run of 1 to `longest` bytes; -1: every byte
    int longest;
    bool ends;  // the first and the last byte changed too
  };
  const Case cases[] = {
      {1, 0, 1, true},           {1, 0, 1, false},        {7, 3, 1, false},        {100, 0, 100, true},
      {4096, 40, 1, false},      {4096, 20, 8, true},     {65537, 200, 3, true},   {300 * KiB, 500, 1, false},
      {300 * KiB, 60, 40, true}, {2 * MiB, 300, 4, true}, {64 * KiB, 0, 1, false}, {100, -1, 0, false},
  };
  dhe::test::TempDirectory folder;
  unsigned seed = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, " + std::to_string(c.changes) + " places");
    std::mt19937_64 rng(++seed);
    const std::string a = RandomBytes(c.size, seed);
    std::string b = a;
    if (c.changes < 0) Replace(b, 0, c.size);
    for (int i = 0; i < c.changes; ++i) {
      const auto at = std::int64_t(rng() % std::uint64_t(c.size));
      const std::int64_t n = std::min<std::int64_t>(1 + std::int64_t(rng() % std::uint64_t(c.longest)), c.size - at);
      Replace(b, at, n);
    }
    if (c.ends) {
      Replace(b, 0, 1);
      if (c.size > 1) Replace(b, c.size - 1, 1);
    }
    const std::string fileA = folder.File("a.bin", a), fileB = folder.File("b.bin", b);
    const CmpList cmp = RunCmp(fileA, fileB);
    ASSERT_TRUE(cmp.status == 0 || cmp.status == 1) << "cmp could not run: status " << cmp.status;
    const TRun run = RunProgram({"diff", "--bytewise", fileA, fileB});
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, cmp.status);
    EXPECT_EQ(BytesOfRuns(run.Out), cmp.positions);
  }
#endif
}

}  // namespace
}  // namespace cli::test
