// Exporting 64 MiB as C source against `xxd -i` on the same file, and the export's peak memory
// beyond the editor's own buffer.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/core/desktoppublisher.h"
#include "app/core/exportsource.h"
#include "app/core/shellentry.h"
#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"

extern char** environ;

namespace {

constexpr std::int64_t kSize = std::int64_t(64) << 20;
constexpr const char* kOutput = "/tmp/dhe-bench-export.c";
constexpr const char* kBaselineOutput = "/tmp/dhe-bench-export-xxd.c";

const std::string& SourceFile() {
  static const std::string name = [] {
    std::string n = "/tmp/dhe-bench-export-64.bin";
    const int fd = ::open(n.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string chunk(std::size_t(1) << 20, '\0');
    std::uint32_t x = 12345;
    for (std::int64_t done = 0; done < kSize; done += std::int64_t(chunk.size())) {
      for (char& c : chunk) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
      }
      if (::write(fd, chunk.data(), chunk.size()) < 0) std::abort();
    }
    // On disk before anything is timed: no write-back of it may run beside a timed loop.
    ::fsync(fd);
    ::close(fd);
    return n;
  }();
  return name;
}

// Runs `xxd -i <file>` with its output in a file, as a shell redirection would.
void RunXxd(const std::string& xxd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kBaselineOutput, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string a0 = "xxd", a1 = "-i", a2 = SourceFile();
  char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, xxd.c_str(), &actions, nullptr, argv, environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void Export_baseline(benchmark::State& state) {
  const std::string xxd = app::FindProgramOnPath("xxd");
  if (xxd.empty()) {
    state.SkipWithError("xxd is not installed");
    return;
  }
  for (auto _ : state) RunXxd(xxd);
  ::unlink(kBaselineOutput);
}

// Loaded before anything is timed and kept, so no run loads or frees 64 MiB beside another's
// timing.
dhe::TKHexEditor& LoadedEditor() {
  static dhe::TKHexEditor e;
  if (e.DataSize() == 0) e.LoadFromFile(SourceFile());
  return e;
}

// Each side's output goes after its run, unwritten, so that its write-back runs beside no timed
// loop.
void Export_subject(benchmark::State& state) {
  dhe::TKHexEditor& e = LoadedEditor();
  for (auto _ : state) app::ExportSource(e.Document(), kOutput);
  ::unlink(kOutput);
}

// The high-water mark of a child that loads the file and reads all of it, and also exports it
// when asked. A file opened in place is read only when asked for, so both children read it
// whole: the difference is what the export holds beyond the bytes themselves.
long ChildPeakKiB(bool exportToo) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    dhe::TKHexEditor e;
    e.LoadFromFile(SourceFile());
    std::uint64_t sum = 0;
    e.Bytes().ForEachSpan(0, e.DataSize(), [&sum](const std::uint8_t* p, std::int64_t n, std::int64_t) {
      for (std::int64_t i = 0; i < n; i += 4096) sum += p[i];
      return true;
    });
    benchmark::DoNotOptimize(sum);
    if (exportToo) app::ExportSource(e.Document(), kOutput);
    ::unlink(kOutput);
    ::_exit(0);
  }
  int status = 0;
  struct rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss;
}

void ExportPeakMemory_subject(benchmark::State& state) {
  for (auto _ : state) {
    const long extra = ChildPeakKiB(true) - ChildPeakKiB(false);
    state.SetIterationTime(double(extra) * 1024.0 / 1e9);
  }
}

void ExportPeakMemory_baseline(benchmark::State& state) {
  // The allowance: 64 MiB beyond the editor's buffer.
  for (auto _ : state) state.SetIterationTime(double(std::int64_t(64) << 20) / 1e9);
}

BENCHMARK(Export_baseline)->Name("export_c_64MiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Export_subject)->Name("export_c_64MiB/subject")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExportPeakMemory_baseline)->Name("export_peak_memory/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(ExportPeakMemory_subject)->Name("export_peak_memory/subject")->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  SourceFile();
  LoadedEditor();
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"export_c_64MiB", 0.5},
                                       // under 64 MiB beyond the editor's buffer
                                       {"export_peak_memory", 1.0, dhe::bench::Measure::kMemory},
                                   });
}
