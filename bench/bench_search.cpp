// Searching 1 GiB for an absent 8-byte pattern against glibc memmem on the same bytes, and
// replacing 100,000 matches in 64 MiB against one pass that copies with the replacements.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"

namespace {

constexpr std::int64_t kGiB = std::int64_t(1) << 30;
const std::string kAbsent = "\x7Fq\x01Zz\x80\xFE!";  // eight bytes that the data never holds in a row

// Filled before anything is timed; every search, the baselines' included, reads these bytes.
dhe::TKHexEditor& Editor1GiB() {
  static dhe::TKHexEditor e;
  if (e.DataSize() == 0) {
    std::vector<std::uint8_t> d(static_cast<std::size_t>(kGiB));
    std::mt19937_64 rng(42);
    for (std::size_t i = 0; i < d.size(); i += 8) {
      const std::uint64_t v = rng();
      std::memcpy(d.data() + i, &v, 8);
    }
    e.SetData({d.data(), std::int64_t(d.size())});
  }
  return e;
}

// Each side searches once before timing starts: here the first pass of a run was up to a
// quarter slower than the next ones, in whichever side ran first.
void Memmem_baseline(benchmark::State& state) {
  auto& e = Editor1GiB();
  const auto find = [&e] {
    return memmem(e.Data().Data, std::size_t(e.DataSize()), kAbsent.data(), kAbsent.size());
  };
  benchmark::DoNotOptimize(find());
  for (auto _ : state) benchmark::DoNotOptimize(find());
}

// Whether searching from the start (or the end) finds the pattern.
bool Found(dhe::TKHexEditor& e, dhe::TKEditSearchOptions options, bool fromEnd) {
  const std::int64_t at = fromEnd ? e.DataSize() : 0;
  e.SetSelStart({at, 0});
  e.SetSelEnd({at, 0});
  dhe::TKEditSearchData r;
  r.TextToFind = kAbsent;
  r.Options = options | dhe::SearchOptionBit(dhe::esoFirstSearch);
  e.ExecuteCommand(dhe::ecSearch, &r);
  return r.ErrorReason != dhe::eerNoMatch;
}

void Search(benchmark::State& state, dhe::TKEditSearchOptions options, bool fromEnd) {
  auto& e = Editor1GiB();
  Found(e, options, fromEnd);
  for (auto _ : state)
    if (Found(e, options, fromEnd)) state.SkipWithError("the pattern was found");
}

void Exact_subject(benchmark::State& state) { Search(state, dhe::SearchOptionBit(dhe::esoCaseSensitive), false); }
void Folded_subject(benchmark::State& state) { Search(state, 0, false); }
void Backward_subject(benchmark::State& state) {
  Search(state, dhe::SearchOptionBit(dhe::esoCaseSensitive) | dhe::SearchOptionBit(dhe::esoBackward), true);
}

// 64 MiB of filler with "ab" every 671 bytes: about 100,000 matches, each replaced by "abab".
// Filled before anything is timed; both sides read it.
const std::vector<std::uint8_t>& ReplaceData() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(std::size_t(64) << 20, 'x');
    for (std::size_t i = 0; i + 2 <= d.size(); i += 671) {
      d[i] = 'a';
      d[i + 1] = 'b';
    }
    return d;
  }();
  return data;
}

// Both sides free the previous iteration's result with timing paused: only the replacing is timed.
void ReplaceAll_baseline(benchmark::State& state) {
  const auto& src = ReplaceData();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    state.PauseTiming();
    out = std::vector<std::uint8_t>();  // gives the memory back, as the editor's result is given back
    state.ResumeTiming();
    out.reserve(src.size() + src.size() / 300);
    for (std::size_t i = 0; i < src.size();) {
      if (i + 1 < src.size() && src[i] == 'a' && src[i + 1] == 'b') {
        out.insert(out.end(), {'a', 'b', 'a', 'b'});
        i += 2;
      } else {
        out.push_back(src[i++]);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}

void ReplaceAll_subject(benchmark::State& state) {
  const auto& src = ReplaceData();
  std::optional<dhe::TKHexEditor> e;
  for (auto _ : state) {
    state.PauseTiming();
    e.reset();
    e.emplace();
    e->SetData({const_cast<std::uint8_t*>(src.data()), std::int64_t(src.size())});
    dhe::TKEditSearchData r;
    r.TextToFind = "ab";
    r.TextToReplace = "abab";
    r.Options = dhe::SearchOptionBit(dhe::esoFirstSearch) | dhe::SearchOptionBit(dhe::esoReplaceAll) |
                dhe::SearchOptionBit(dhe::esoCaseSensitive);
    state.ResumeTiming();
    e->ExecuteCommand(dhe::ecReplace, &r);
    benchmark::DoNotOptimize(e->Data().Data);
  }
}

BENCHMARK(Memmem_baseline)->Name("search_exact_1GiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Exact_subject)->Name("search_exact_1GiB/subject")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Memmem_baseline)->Name("search_folded_1GiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Folded_subject)->Name("search_folded_1GiB/subject")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Memmem_baseline)->Name("search_backward_1GiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Backward_subject)->Name("search_backward_1GiB/subject")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReplaceAll_baseline)->Name("replace_all_100k_64MiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReplaceAll_subject)->Name("replace_all_100k_64MiB/subject")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  Editor1GiB();
  ReplaceData();
  // Throughput at least 0.8, 0.4 and 0.5 of memmem's means time at most 1/0.8, 1/0.4, 1/0.5.
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"search_exact_1GiB", 1 / 0.8},
                                       {"search_folded_1GiB", 1 / 0.4},
                                       {"search_backward_1GiB", 1 / 0.5},
                                       {"replace_all_100k_64MiB", 10.0},
                                   });
}
