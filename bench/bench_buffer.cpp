// Loading, saving and inserting at the front of a 256 MiB buffer, each against the plain
// system operation on the same bytes.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"

namespace {

constexpr std::int64_t kSize = std::int64_t(256) << 20;
constexpr std::int64_t kChunk = std::int64_t(32) << 20;

const std::string& SourceFile() {
  static const std::string name = [] {
    std::string n = "/tmp/dhe-bench-256.bin";
    int fd = ::open(n.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string chunk(std::size_t(1) << 20, '\0');
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(i * 131);
    for (std::int64_t done = 0; done < kSize; done += std::int64_t(chunk.size()))
      if (::write(fd, chunk.data(), chunk.size()) < 0) std::abort();
    // On disk before anything is timed: no write-back of it may run beside a timed loop.
    ::fsync(fd);
    ::close(fd);
    return n;
  }();
  return name;
}

constexpr const char* kOutput = "/tmp/dhe-bench-out.bin";

// Saved bytes go, unwritten, before the next save and after the last: neither their truncation
// nor their write-back may run inside a timed loop.
void DropOutput() { ::unlink(kOutput); }

void DropOutputUntimed(benchmark::State& state) {
  state.PauseTiming();
  DropOutput();
  state.ResumeTiming();
}

void RawRead(std::uint8_t* p) {
  int fd = ::open(SourceFile().c_str(), O_RDONLY);
  for (std::int64_t done = 0; done < kSize;) {
    const ssize_t n = ::read(fd, p + done, std::size_t(std::min(kChunk, kSize - done)));
    if (n <= 0) std::abort();
    done += n;
  }
  ::close(fd);
}

// A load allocates and fills its memory while timed; the previous load's memory is given back
// with timing paused, on both sides.
void Load_baseline(benchmark::State& state) {
  std::uint8_t* p = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    std::free(p);
    state.ResumeTiming();
    p = static_cast<std::uint8_t*>(std::malloc(std::size_t(kSize)));
    RawRead(p);
    benchmark::DoNotOptimize(p);
  }
  std::free(p);
}

void Load_subject(benchmark::State& state) {
  std::optional<dhe::TKHexEditor> e;
  for (auto _ : state) {
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
    e.emplace();
    e->LoadFromFile(SourceFile());
    benchmark::DoNotOptimize(e->Data().Data);
  }
}

// The file's bytes read into memory before anything is timed, and kept: the baselines' in raw
// buffers, the subjects' in editors, each side with a block of its own allocated by malloc, so
// that both sides start every run from memory in the same state.
struct RawBytes {
  std::uint8_t* bytes = static_cast<std::uint8_t*>(std::malloc(std::size_t(kSize) + 4096));
  RawBytes() { RawRead(bytes); }
};

RawBytes& SaveBaselineBytes() {
  static RawBytes raw;
  return raw;
}

dhe::TKHexEditor& SaveSubjectEditor() {
  static dhe::TKHexEditor e;
  if (e.DataSize() == 0) e.LoadFromFile(SourceFile());
  return e;
}

void RawWrite(const std::uint8_t* p) {
  int fd = ::open(kOutput, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (std::int64_t done = 0; done < kSize;) {
    const ssize_t n = ::write(fd, p + done, std::size_t(std::min(kChunk, kSize - done)));
    if (n <= 0) std::abort();
    done += n;
  }
  ::close(fd);
}

// Each side saves once before timing starts: here the first save after another benchmark's run
// took up to four times as long as the next ones, in whichever side ran first, as the memory
// that run gave back was slow to hand out again.
void Save_baseline(benchmark::State& state) {
  const std::uint8_t* p = SaveBaselineBytes().bytes;
  RawWrite(p);
  for (auto _ : state) {
    DropOutputUntimed(state);
    RawWrite(p);
  }
  DropOutput();
}

void Save_subject(benchmark::State& state) {
  dhe::TKHexEditor& e = SaveSubjectEditor();
  e.SaveToFile(kOutput);
  for (auto _ : state) {
    DropOutputUntimed(state);
    e.SaveToFile(kOutput);
  }
  DropOutput();
}

// One insert moves the whole tail; the baseline is that one move. Both buffers are moved once
// before timing: on this machine the first write pass over freshly read pages costs far more
// than later ones, for any program.
RawBytes& InsertBaselineBytes() {
  static RawBytes raw = [] {
    RawBytes r;
    std::memmove(r.bytes + 1, r.bytes, std::size_t(kSize));
    return r;
  }();
  return raw;
}

// The editor's own path for a change of bytes, undo record included.
class Inserter : public dhe::TKHexEditor {
 public:
  using TKCustomHexEditor::DeleteRecorded;
  using TKCustomHexEditor::InsertRecorded;
};

const std::string kInserted = "B";

Inserter& InsertSubjectEditor() {
  static Inserter e;
  if (e.DataSize() == 0) {
    e.LoadFromFile(SourceFile());
    e.InsertRecorded(dhe::ckDeleteByte, 0, kInserted);
    e.DeleteRecorded(dhe::ckInsertByte, 0, 1);
  }
  return e;
}

void InsertFront_baseline(benchmark::State& state) {
  std::uint8_t* p = InsertBaselineBytes().bytes;
  for (auto _ : state) {
    std::memmove(p + 1, p, std::size_t(kSize));
    benchmark::ClobberMemory();
  }
}

void InsertFront_subject(benchmark::State& state) {
  Inserter& e = InsertSubjectEditor();
  for (auto _ : state) {
    e.InsertRecorded(dhe::ckDeleteByte, 0, kInserted);
    benchmark::ClobberMemory();
    state.PauseTiming();
    e.DeleteRecorded(dhe::ckInsertByte, 0, 1);
    state.ResumeTiming();
  }
}

// Peak memory of a load, in a child process of its own: its high-water mark above an idle
// child's, as a ratio of the file size. Reported through the time fields so the table shows it.
long ChildPeakKiB(bool load) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (load) {
      dhe::TKHexEditor e;
      e.LoadFromFile(SourceFile());
    }
    ::_exit(0);
  }
  int status = 0;
  struct rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss;
}

void LoadPeakMemory_subject(benchmark::State& state) {
  for (auto _ : state) {
    const long extra = ChildPeakKiB(true) - ChildPeakKiB(false);
    state.SetIterationTime(double(extra) * 1024.0 / 1e9);
  }
}

void LoadPeakMemory_baseline(benchmark::State& state) {
  // The allowance: the file size.
  for (auto _ : state) state.SetIterationTime(double(kSize) / 1e9);
}

BENCHMARK(Load_baseline)->Name("load_256MiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Load_subject)->Name("load_256MiB/subject")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Save_baseline)->Name("save_256MiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Save_subject)->Name("save_256MiB/subject")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(InsertFront_baseline)->Name("insert_front_256MiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(InsertFront_subject)->Name("insert_front_256MiB/subject")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(LoadPeakMemory_baseline)->Name("load_peak_memory/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(LoadPeakMemory_subject)->Name("load_peak_memory/subject")->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  SourceFile();
  SaveBaselineBytes();
  SaveSubjectEditor();
  InsertBaselineBytes();
  InsertSubjectEditor();
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"load_256MiB", 1.2},
                                       {"save_256MiB", 1.2},
                                       {"insert_front_256MiB", 1.5},
                                       // file size + 40 MiB over the file size
                                       {"load_peak_memory", 1.0 + 40.0 / 256.0, dhe::bench::Measure::kMemory},
                                   });
}
