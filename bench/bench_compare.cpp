// Comparing two files with `dorvane-hex diff` against `cmp` reading two identical files whole:
//   - two 2 GiB files apart by 1,000 scattered replacements, a 4 KiB insertion and a 1 MiB
//     deletion (the runs must be exactly those edits), against cmp on A and a copy of A;
//   - two unrelated 1 GiB random files, against cmp on a 1 GiB file and its copy;
//   - the peak memory of the unrelated compare, against a budget of 256 MiB;
//   - the time to the first difference on the first pair, against the whole compare.
// Both programs run as processes of their own on a warm page cache; the files stay in /tmp
// between runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "bench/run_program.h"

namespace {

using dhe::bench::Ran;
using dhe::bench::RunProgram;

constexpr std::int64_t KiB = 1024, MiB = 1024 * KiB, GiB = 1024 * MiB;

// ---- The files ----

// Random bytes, fast: a xorshift stream, the same for the same seed.
class RandomBytes {
 public:
  explicit RandomBytes(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  void Fill(std::uint8_t* out, std::size_t n) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      state_ ^= state_ << 13;
      state_ ^= state_ >> 7;
      state_ ^= state_ << 17;
      std::memcpy(out + i, &state_, 8);
    }
  }

 private:
  std::uint64_t state_;
};

bool HasSize(const std::string& path, std::int64_t size) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && st.st_size == size;
}

void WriteAll(int fd, const std::uint8_t* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, bytes, n);
    if (done <= 0) std::abort();
    bytes += done;
    n -= std::size_t(done);
  }
}

// A file of random bytes, made once.
void MakeRandom(const std::string& path, std::int64_t size, std::uint64_t seed) {
  if (HasSize(path, size)) return;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  RandomBytes random(seed);
  std::vector<std::uint8_t> chunk(std::size_t(16 * MiB));
  for (std::int64_t done = 0; done < size; done += std::int64_t(chunk.size())) {
    random.Fill(chunk.data(), chunk.size());
    WriteAll(fd, chunk.data(), std::size_t(std::min<std::int64_t>(std::int64_t(chunk.size()), size - done)));
  }
  ::close(fd);
}

void Copy(const std::string& from, const std::string& to, std::int64_t size) {
  if (HasSize(to, size)) return;
  const int in = ::open(from.c_str(), O_RDONLY), out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::uint8_t> chunk(std::size_t(16 * MiB));
  for (ssize_t n; (n = ::read(in, chunk.data(), chunk.size())) > 0;) WriteAll(out, chunk.data(), std::size_t(n));
  ::close(in);
  ::close(out);
}

// One edit of A: Remove bytes at At go, Insert bytes come in their place.
struct Edit {
  std::int64_t At, Remove;
  std::vector<std::uint8_t> Insert;
  bool Replace = false;  // Insert is made from A's bytes at At
};

const std::string kA = "/tmp/dhe-bench-compare-a.bin", kACopy = "/tmp/dhe-bench-compare-a-copy.bin";
const std::string kB = "/tmp/dhe-bench-compare-b.bin";
const std::string kR1 = "/tmp/dhe-bench-compare-r1.bin", kR1Copy = "/tmp/dhe-bench-compare-r1-copy.bin";
const std::string kR2 = "/tmp/dhe-bench-compare-r2.bin";
constexpr std::int64_t kPairSize = 2 * GiB, kUnrelatedSize = 1 * GiB;

// The edits that make B from A, and the lines `dorvane-hex diff A B` must print for them.
std::vector<Edit> Edits() {
  std::mt19937_64 rng(2026);
  std::vector<Edit> edits;
  const std::int64_t spacing = kPairSize / 1002;
  for (int i = 0; i < 1002; ++i) {
    const std::int64_t at = i * spacing + std::int64_t(rng() % std::uint64_t(spacing / 2));
    if (i == 300) {
      std::vector<std::uint8_t> inserted(std::size_t(4 * KiB));
      RandomBytes(77).Fill(inserted.data(), inserted.size());
      edits.push_back({at, 0, inserted});
    } else if (i == 700) {
      edits.push_back({at, MiB, {}});
    } else {
      edits.push_back({at, 1 + std::int64_t(rng() % 16), {}, true});
    }
  }
  return edits;
}

std::string ExpectedLines(const std::vector<Edit>& edits) {
  std::string lines;
  std::int64_t shift = 0;
  for (const Edit& e : edits) {
    const auto inserted = std::int64_t(e.Insert.size());
    const char* kind = e.Replace ? "replace" : e.Remove == 0 ? "insert" : "delete";
    lines += std::string(kind) + " " + std::to_string(e.At) + " " + std::to_string(e.Remove) + " " +
             std::to_string(e.At + shift) + " " + std::to_string(inserted) + "\n";
    shift += inserted - e.Remove;
  }
  return lines;
}

// B: A with the edits, each replacement's bytes unlike A's at every position.
void MakeB(std::vector<Edit>& edits) {
  const int in = ::open(kA.c_str(), O_RDONLY);
  for (Edit& e : edits) {
    if (!e.Replace) continue;
    e.Insert.resize(std::size_t(e.Remove));
    if (::pread(in, e.Insert.data(), e.Insert.size(), e.At) != ssize_t(e.Insert.size())) std::abort();
    for (std::uint8_t& x : e.Insert) x ^= 0x5A;
  }
  std::int64_t size = kPairSize;
  for (const Edit& e : edits) size += std::int64_t(e.Insert.size()) - e.Remove;
  if (!HasSize(kB, size)) {
    const int out = ::open(kB.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::uint8_t> chunk(std::size_t(16 * MiB));
    std::int64_t from = 0;
    const auto copyTo = [&](std::int64_t to) {
      while (from < to) {
        const auto n = std::size_t(std::min<std::int64_t>(std::int64_t(chunk.size()), to - from));
        if (::pread(in, chunk.data(), n, from) != ssize_t(n)) std::abort();
        WriteAll(out, chunk.data(), n);
        from += std::int64_t(n);
      }
    };
    for (const Edit& e : edits) {
      copyTo(e.At);
      WriteAll(out, e.Insert.data(), e.Insert.size());
      from += e.Remove;
    }
    copyTo(kPairSize);
    ::close(out);
  }
  ::close(in);
}

// Reads a file once so that it is in the page cache.
void Warm(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<std::uint8_t> chunk(std::size_t(16 * MiB));
  while (::read(fd, chunk.data(), chunk.size()) > 0) {
  }
  ::close(fd);
}

Ran Diff(const std::string& a, const std::string& b) { return RunProgram({DHE_DIFF_PROGRAM, "diff", a, b}); }
Ran Cmp(const std::string& a, const std::string& b) { return RunProgram({"/usr/bin/cmp", a, b}); }

std::string& Expected() {
  static std::string lines;
  return lines;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_compare: %s\n", what);
    std::exit(1);
  }
}

// ---- The pairs ----

// Times a program's runs, each checked to have answered as it must.
template <class Run, class Answered>
void TimeRuns(benchmark::State& state, Run run, Answered answered, const char* otherwise) {
  for (auto _ : state) {
    const Ran ran = run();
    Check(answered(ran), otherwise);
    state.SetIterationTime(ran.Seconds);
  }
}

bool Same(const Ran& ran) { return ran.Exit == 0; }

void Edited_subject(benchmark::State& state) {
  TimeRuns(
      state, [] { return Diff(kA, kB); }, [](const Ran& r) { return r.Exit == 1 && r.Output == Expected(); },
      "the runs of the edited pair are not the edits made");
}

void Edited_baseline(benchmark::State& state) {
  TimeRuns(state, [] { return Cmp(kA, kACopy); }, Same, "cmp found the copy different");
}

void Unrelated_subject(benchmark::State& state) {
  TimeRuns(
      state, [] { return Diff(kR1, kR2); }, [](const Ran& r) { return r.Exit == 1; }, "the unrelated pair compared equal");
}

void Unrelated_baseline(benchmark::State& state) {
  TimeRuns(state, [] { return Cmp(kR1, kR1Copy); }, Same, "cmp found the copy different");
}

// Memory as bytes reported as nanoseconds (see ratio_main.h).
void PeakMemory_subject(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(double(Diff(kR1, kR2).PeakKiB) * 1024.0 / 1e9);
}

void PeakMemory_baseline(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(double(256 * MiB) / 1e9);
}

void FirstDifference_subject(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(Diff(kA, kB).FirstLineSeconds);
}

void FirstDifference_baseline(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(Diff(kA, kB).Seconds);
}

BENCHMARK(Edited_baseline)->Name("compare_2GiB_edits/baseline")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(Edited_subject)->Name("compare_2GiB_edits/subject")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(Unrelated_baseline)->Name("compare_1GiB_unrelated/baseline")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(Unrelated_subject)->Name("compare_1GiB_unrelated/subject")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(PeakMemory_baseline)->Name("compare_peak_memory/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(PeakMemory_subject)->Name("compare_peak_memory/subject")->UseManualTime()->Iterations(1);
BENCHMARK(FirstDifference_baseline)->Name("compare_first_difference/baseline")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(FirstDifference_subject)->Name("compare_first_difference/subject")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  MakeRandom(kA, kPairSize, 1);
  Copy(kA, kACopy, kPairSize);
  std::vector<Edit> edits = Edits();
  MakeB(edits);
  Expected() = ExpectedLines(edits);
  MakeRandom(kR1, kUnrelatedSize, 2);
  Copy(kR1, kR1Copy, kUnrelatedSize);
  MakeRandom(kR2, kUnrelatedSize, 3);
  for (const std::string& f : {kA, kACopy, kB, kR1, kR1Copy, kR2}) Warm(f);
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"compare_2GiB_edits", 1.25},
                                       {"compare_1GiB_unrelated", 1.5},
                                       {"compare_peak_memory", 1.0, dhe::bench::Measure::kMemory},
                                       {"compare_first_difference", 0.05},
                                   });
}
