// dorvane-hex diff on pairs of files made from known edits: the exit status and exactly the
// lines expected, the runs printed as they are found, and output that cannot be written.
#include <gtest/gtest.h>

#include <functional>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/diffcommand.h"
#include "cli/exitstatus.h"
#include "appcore/tempfolder.h"
#include "clirun.h"
#include "support/tempfolder.h"

namespace cli::test {
namespace {

struct Pair {
  std::string A, B;
};

// B is A with count fresh bytes put in at `at`, none of which could stand one place over.
std::string WithInsertion(const std::string& a, std::int64_t at, std::int64_t count, unsigned seed) {
  std::string bytes = RandomBytes(count, seed);
  if (bytes.front() == a[std::size_t(at)]) bytes.front() = char(bytes.front() ^ 1);
  if (bytes.back() == a[std::size_t(at - 1)]) bytes.back() = char(bytes.back() ^ 2);
  return a.substr(0, std::size_t(at)) + bytes + a.substr(std::size_t(at));
}

// A made so that the count bytes at `at` are the only ones whose removal gives B, and B.
Pair WithDeletion(std::string a, std::int64_t at, std::int64_t count) {
  const auto p = std::size_t(at), n = std::size_t(count);
  if (a[p + n] == a[p]) a[p + n] = char(a[p + n] ^ 1);
  if (a[p + n - 1] == a[p - 1]) a[p + n - 1] = char(a[p + n - 1] ^ 2);
  std::string b = a.substr(0, p) + a.substr(p + n);
  return {std::move(a), std::move(b)};
}

struct Case {
  const char* what;
  std::function<Pair()> make;
  bool bytewise;
  int status;
  std::string lines;
};

std::vector<Case> Cases() {
  const std::string base = RandomBytes(300 * KiB, 1);
  const std::string big = RandomBytes(2 * MiB, 2);
  return {
      {"equal files",
       [=] {
         return Pair{base, base};
       },
       false, kExitSuccess, ""},
      {"two empty files",
       [] {
         return Pair{"", ""};
       },
       false, kExitSuccess, ""},
      {"a few replaced bytes",
       [=] {
         std::string b = base;
         Replace(b, 1000, 1);
         Replace(b, 50000, 3);
         Replace(b, 300 * KiB - 1, 1);
         return Pair{base, b};
       },
       false, kExitDifferent, "replace 1000 1 1000 1\nreplace 50000 3 50000 3\nreplace 307199 1 307199 1\n"},
      {"the first byte replaced",
       [=] {
         std::string b = base;
         Replace(b, 0, 1);
         return Pair{base, b};
       },
       false, kExitDifferent, "replace 0 1 0 1\n"},
      {"one insertion of 4 KiB",
       [=] {
         return Pair{base, WithInsertion(base, 100 * KiB, 4 * KiB, 3)};
       },
       false, kExitDifferent, "insert 102400 0 102400 4096\n"},
      {"one deletion of 2 KiB", [=] { return WithDeletion(base, 200 * KiB, 2 * KiB); }, false, kExitDifferent,
       "delete 204800 2048 204800 0\n"},
      {"an insertion, then a replaced byte at offsets that differ by it",
       [=] {
         std::string b = WithInsertion(base, 100 * KiB, 4 * KiB, 4);
         Replace(b, 250000 + 4 * KiB, 1);
         return Pair{base, b};
       },
       false, kExitDifferent, "insert 102400 0 102400 4096\nreplace 250000 1 254096 1\n"},
      {"bytes added at the end",
       [=] {
         return Pair{base, base + RandomBytes(100, 5)};
       },
       false, kExitDifferent, "insert 307200 0 307200 100\n"},
      {"against an empty file",
       [=] {
         return Pair{base.substr(0, 1000), ""};
       },
       false, kExitDifferent, "delete 0 1000 0 0\n"},
      {"files of 2 MiB, which are mapped, one byte apart",
       [=] {
         std::string b = big;
         Replace(b, 1536 * KiB, 1);
         return Pair{big, b};
       },
       false, kExitDifferent, "replace 1572864 1 1572864 1\n"},
      {"--bytewise, a few replaced bytes",
       [=] {
         std::string b = base;
         Replace(b, 7, 2);
         Replace(b, 200000, 1);
         return Pair{base, b};
       },
       true, kExitDifferent, "replace 7 2 7 2\nreplace 200000 1 200000 1\n"},
      {"--bytewise, equal files",
       [=] {
         return Pair{base, base};
       },
       true, kExitSuccess, ""},
      // The changed bytes at the end and the longer side's rest make one run.
      {"--bytewise, the last bytes replaced and more added",
       [=] {
         return Pair{base.substr(0, 1000) + "abc", base.substr(0, 1000) + "xyzmore"};
       },
       true, kExitDifferent, "replace 1000 3 1000 7\n"},
      {"--bytewise, a shorter second file",
       [=] {
         return Pair{base.substr(0, 5000), base.substr(0, 4000)};
       },
       true, kExitDifferent, "delete 4000 1000 4000 0\n"},
  };
}

TEST(Diff, PrintsExactlyTheRunsOfKnownEdits) {
  dhe::test::TempDirectory folder;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const Pair pair = c.make();
    const std::string a = folder.File("a.bin", pair.A), b = folder.File("b.bin", pair.B);
    const TRun run = c.bytewise ? RunProgram({"diff", "--bytewise", a, b}) : RunProgram({"diff", a, b});
    EXPECT_EQ(run.Status, c.status);
    EXPECT_EQ(run.Out, c.lines);
    EXPECT_EQ(run.Err, "");
  }
}

TEST(Diff, AFileAgainstItselfIsEqual) {
  dhe::test::TempDirectory folder;
  const std::string a = folder.File("a.bin", RandomBytes(2 * MiB, 6));
  const TRun run = RunProgram({"diff", a, a});
  EXPECT_EQ(run.Status, kExitSuccess);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "");
}

TEST(Diff, OptionsAndFilesComeInAnyOrderAndDashesEndOptions) {
  dhe::test::TempDirectory folder;
  std::string bytes = RandomBytes(64 * KiB, 7);
  const std::string a = folder.File("a.bin", bytes);
  const std::string b = folder.File("b.bin", bytes.substr(0, 1000) + bytes.substr(1001));
  // Realigned, the removed byte is one deletion; byte against byte, everything after it differs.
  const TRun aligned = RunProgram({"diff", a, b});
  const TRun after = RunProgram({"diff", a, b, "--bytewise"});
  const TRun before = RunProgram({"diff", "--bytewise", a, b});
  EXPECT_EQ(aligned.Out, "delete 1000 1 1000 0\n");
  EXPECT_NE(after.Out, aligned.Out);
  EXPECT_EQ(after.Out, before.Out);
  EXPECT_EQ(after.Status, kExitDifferent);
  // After "--", a file named like an option.
  folder.File("--bytewise", bytes);
  const apptest::ScopedCurrentFolder inFolder(folder.Path());
  const TRun named = RunProgram({"diff", "--", "--bytewise", "a.bin"});
  EXPECT_EQ(named.Status, kExitSuccess) << named.Err;
  EXPECT_EQ(named.Out, "");
}

// Keeps what each flush brought, so that a test sees when lines were written.
class FlushLog : public std::streambuf {
 public:
  std::vector<std::string> flushes;
  std::string All() const {
    std::string all;
    for (const std::string& f : flushes) all += f;
    return all + pending_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pending_.append(s, std::size_t(n));
    return n;
  }
  int sync() override {
    if (!pending_.empty()) flushes.push_back(std::move(pending_));
    pending_.clear();
    return 0;
  }

 private:
  std::string pending_;
};

TEST(Diff, RunsArePrintedAsTheCompareFindsThem) {
  dhe::test::TempDirectory folder;
  const std::string base = RandomBytes(300 * KiB, 8);
  std::string changed = base;
  std::string expected;
  for (std::int64_t at = 10 * KiB; at < 300 * KiB; at += 30 * KiB) {
    Replace(changed, at, 2);
    expected += "replace " + std::to_string(at) + " 2 " + std::to_string(at) + " 2\n";
  }
  const std::string a = folder.File("a.bin", base), b = folder.File("b.bin", changed);
  FlushLog log;
  std::ostream out(&log);
  TDiffSettings settings;
  settings.StepBytes = 4 * KiB;
  EXPECT_EQ(DiffFiles(a, b, settings, out), kExitDifferent);
  EXPECT_EQ(log.All(), expected);
  // Several writes, each of whole lines, each flushed as it was made.
  EXPECT_GE(log.flushes.size(), 3u);
  for (const std::string& f : log.flushes) EXPECT_EQ(f.back(), '\n');
}

TEST(Diff, ARunStillGrowingIsPrintedOnlyOnceComplete) {
  // Byte against byte the three changed bytes are found in one step, and the longer file's rest
  // joins them in the next: printed early, the run would lack it.
  dhe::test::TempDirectory folder;
  const std::string same = RandomBytes(1000, 9);
  const std::string a = folder.File("a.bin", same + "abc"), b = folder.File("b.bin", same + "xyzmore");
  for (const std::int64_t step : {std::int64_t(1), std::int64_t(8) << 20}) {
    FlushLog log;
    std::ostream out(&log);
    TDiffSettings settings;
    settings.Bytewise = true;
    settings.StepBytes = step;
    EXPECT_EQ(DiffFiles(a, b, settings, out), kExitDifferent);
    EXPECT_EQ(log.All(), "replace 1000 3 1000 7\n") << "steps of " << step;
  }
}

// A stream that takes nothing, as a full disk or a closed pipe.
class Refusing : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(Diff, OutputThatCannotBeWrittenIsTrouble) {
  dhe::test::TempDirectory folder;
  const std::string bytes = RandomBytes(10 * KiB, 10);
  std::string changed = bytes;
  Replace(changed, 5000, 1);
  const std::string a = folder.File("a.bin", bytes), b = folder.File("b.bin", changed);
  const std::vector<std::vector<std::string>> cases = {{"diff", a, b}, {"--help"}, {"--version"}, {"diff", "--help"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    Refusing refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(args, out, err), kExitTrouble);
    EXPECT_EQ(err.str(), "dorvane-hex: Unable to write the output\n");
  }
  // Equal files write nothing: nothing was lost.
  Refusing refusing;
  std::ostream out(&refusing);
  std::ostringstream err;
  EXPECT_EQ(RunCommandLine({"diff", a, a}, out, err), kExitSuccess);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace cli::test
