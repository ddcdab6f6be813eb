// How long the window goes without its event loop while long work runs over 1 GiB: the longest
// gap between two turns, against the budget of 50 ms in which a window still feels live and
// answers Cancel. The event loop turns where the work tells its progress (the progress dialog
// processes events there) and, for find all, between the panel's ticks. Each row's baseline is
// the budget itself; a ratio of at most 1 meets it.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/core/findall.h"
#include "app/core/hashes.h"
#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kGiB = std::int64_t(1) << 30;
constexpr double kBudgetSeconds = 0.050;

// The longest time between two calls of Turn, and from the start and to the end.
class GapWatch {
 public:
  GapWatch() : last_(Clock::now()) {}
  void Turn() {
    const Clock::time_point now = Clock::now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  double LongestSeconds() {
    Turn();
    return std::chrono::duration<double>(longest_).count();
  }

 private:
  Clock::time_point last_;
  Clock::duration longest_{};
};

std::shared_ptr<dhe::TKHexDocument> Zeros() {
  static const std::shared_ptr<dhe::TKHexDocument> d = [] {
    auto document = std::make_shared<dhe::TKHexDocument>();
    std::vector<std::uint8_t> bytes(std::size_t(kGiB), 0);
    document->SetData({bytes.data(), kGiB});
    return document;
  }();
  return d;
}

// 1 GiB of filler with "ab" every 4 KiB: 262,144 matches.
const std::vector<std::uint8_t>& Sparse() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(std::size_t(kGiB), 'x');
    for (std::size_t i = 0; i + 2 <= d.size(); i += 4096) {
      d[i] = 'a';
      d[i + 1] = 'b';
    }
    return d;
  }();
  return data;
}

void Budget_baseline(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(kBudgetSeconds);
}

// Find all of \x00+ over 1 GiB of zeros, ticked as the panel ticks it.
void FindAllZeros_subject(benchmark::State& state) {
  for (auto _ : state) {
    app::TFindAllRun run(Zeros(), app::PatternOf("\\x00+", false, true, true));
    GapWatch watch;
    while (run.RunFor(std::chrono::milliseconds(20))) watch.Turn();
    if (run.Matches().Count() != kGiB / dhe::kLongestMatch) state.SkipWithError("wrong matches");
    state.SetIterationTime(watch.LongestSeconds());
  }
}

// Replace all of "ab" by "abab" through the editor's command, progress told as to the dialog.
void ReplaceAll_subject(benchmark::State& state) {
  std::optional<dhe::TKHexEditor> e;
  for (auto _ : state) {
    e.reset();
    e.emplace();
    e->SetData({const_cast<std::uint8_t*>(Sparse().data()), kGiB});
    GapWatch watch;
    e->Document().OnProgress = [&watch](std::int64_t, std::int64_t) {
      watch.Turn();
      return true;
    };
    dhe::TKEditSearchData r;
    r.TextToFind = "ab";
    r.TextToReplace = "abab";
    r.Options = dhe::SearchOptionBit(dhe::esoFirstSearch) | dhe::SearchOptionBit(dhe::esoReplaceAll) |
                dhe::SearchOptionBit(dhe::esoCaseSensitive);
    e->ExecuteCommand(dhe::ecReplace, &r);
    state.SetIterationTime(watch.LongestSeconds());
    if (e->DataSize() != kGiB + 2 * (kGiB / 4096)) state.SkipWithError("wrong replacement");
  }
}

// Every hash of 1 GiB in one pass, as the Hashes window runs it.
void Hash_subject(benchmark::State& state) {
  for (auto _ : state) {
    GapWatch watch;
    const auto values = app::HashRange(*Zeros(), 0, kGiB, [&watch](std::int64_t, std::int64_t) {
      watch.Turn();
      return true;
    });
    state.SetIterationTime(watch.LongestSeconds());
    if (!values) state.SkipWithError("stopped");
  }
}

BENCHMARK(Budget_baseline)->Name("findall_regex_1GiB_longest_gap/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(FindAllZeros_subject)->Name("findall_regex_1GiB_longest_gap/subject")->UseManualTime()->Iterations(1);
BENCHMARK(Budget_baseline)->Name("replace_all_1GiB_longest_gap/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(ReplaceAll_subject)->Name("replace_all_1GiB_longest_gap/subject")->UseManualTime()->Iterations(1);
BENCHMARK(Budget_baseline)->Name("hashes_1GiB_longest_gap/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(Hash_subject)->Name("hashes_1GiB_longest_gap/subject")->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  Zeros();
  Sparse();
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"findall_regex_1GiB_longest_gap", 1.0},
                                       {"replace_all_1GiB_longest_gap", 1.0},
                                       {"hashes_1GiB_longest_gap", 1.0},
                                   });
}
