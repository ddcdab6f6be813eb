// Typing at the end of a large buffer, and undoing and redoing one large deletion.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"
#include "platform/headless/headlesshost.h"

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;
constexpr int kKeys = 10000;

std::vector<std::uint8_t> Filler(std::int64_t size) {
  std::vector<std::uint8_t> d(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = std::uint8_t(i * 13);
  return d;
}

// Each run fills its buffers with timing paused, and frees them with timing paused too: only the
// keys are timed, on both sides.
void Typing_baseline(benchmark::State& state) {
  std::vector<std::uint8_t> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = Filler(64 * MiB);
    state.ResumeTiming();
    for (int i = 0; i < kKeys; ++i) v.push_back(std::uint8_t(i));
    benchmark::DoNotOptimize(v.data());
  }
}

// An editor in a window of its own, with the caret after the last of 64 MiB.
struct Typist {
  dhe::TKHexEditor e;
  dhe::THeadlessHost host{1200, 800};
  explicit Typist(const std::vector<std::uint8_t>& src) {
    host.Attach(e);
    host.SetFocus();
    e.SetData({const_cast<std::uint8_t*>(src.data()), std::int64_t(src.size())});
    e.ExecuteCommand(dhe::ecEditorBottom);
  }
};

// Digits typed through the character hook.
void Typing_subject(benchmark::State& state) {
  const auto src = Filler(64 * MiB);
  std::optional<Typist> t;
  for (auto _ : state) {
    state.PauseTiming();
    t.reset();
    t.emplace(src);
    state.ResumeTiming();
    for (int i = 0; i < kKeys; ++i) {
      char32_t key = U"0123456789ABCDEF"[i % 16];
      static_cast<dhe::TKCustomControl&>(t->e).KeyPress(key);
    }
    benchmark::DoNotOptimize(t->e.DataSize());
  }
}

// 256 MiB with 32 MiB deleted at its start: undo puts them back in front of a 224 MiB tail.
struct Deleted {
  dhe::TKHexEditor e;
  Deleted() {
    const auto src = Filler(256 * MiB);
    e.SetData({const_cast<std::uint8_t*>(src.data()), std::int64_t(src.size())});
    e.SetSelStart({0, 0});
    e.SetSelEnd({32 * MiB, 0});
    e.ExecuteCommand(dhe::ecClearSelectedBytes);
  }
};

// Built before anything is timed and kept, so no run sets up or frees 256 MiB beside another's
// timing. Undo and redo share the editor: each run leaves the bytes deleted, as it found them.
Deleted& SharedDeleted() {
  static Deleted d;
  return d;
}

std::vector<std::uint8_t>& MoveTailBytes() {
  static std::vector<std::uint8_t> v = Filler(256 * MiB);
  return v;
}

void MoveTail_baseline(benchmark::State& state) {
  std::vector<std::uint8_t>& v = MoveTailBytes();
  for (auto _ : state) {
    std::memmove(v.data() + 32 * MiB, v.data(), std::size_t(224 * MiB));
    benchmark::ClobberMemory();
  }
}

void Undo_subject(benchmark::State& state) {
  Deleted& d = SharedDeleted();
  for (auto _ : state) {
    d.e.ExecuteCommand(dhe::ecUndo);
    state.PauseTiming();
    d.e.ExecuteCommand(dhe::ecRedo);
    state.ResumeTiming();
  }
}

void Redo_subject(benchmark::State& state) {
  Deleted& d = SharedDeleted();
  for (auto _ : state) {
    state.PauseTiming();
    d.e.ExecuteCommand(dhe::ecUndo);
    state.ResumeTiming();
    d.e.ExecuteCommand(dhe::ecRedo);
  }
}

// Memory the lists hold for the deletion: their pieces, and any store that only they keep
// alive, against an allowance of 64 KiB.
void UndoMemory_subject(benchmark::State& state) {
  Deleted& d = SharedDeleted();
  d.e.ExecuteCommand(dhe::ecUndo);
  for (auto _ : state) {
    // Records that share their bytes are counted once, and so is every store.
    std::vector<const void*> seen;
    const auto first = [&seen](const void* p) {
      if (std::find(seen.begin(), seen.end(), p) != seen.end()) return false;
      seen.push_back(p);
      return true;
    };
    for (const dhe::TKPiece& p : d.e.Bytes().Pieces()) first(p.Store.get());
    double held = 0;
    const dhe::TKHexHistory& history = d.e.Document().History();
    for (std::int32_t i = 0; i < history.Count(); ++i)
      for (const dhe::TKChangeBytes* data : {&history.Item(i).Data, &history.Item(i).RedoData}) {
        if (!data->Identity() || !first(data->Identity())) continue;
        const dhe::TKChangeBytes& recorded = *data;
        const dhe::TKPieceList& pieces = recorded.Pieces();
        held += double(sizeof(dhe::TKPieceList) + pieces.Pieces.capacity() * sizeof(dhe::TKPiece));
        for (const dhe::TKPiece& p : pieces.Pieces)
          if (first(p.Store.get())) held += double(p.Store->Size());
      }
    state.SetIterationTime(held / 1e9);
  }
  d.e.ExecuteCommand(dhe::ecRedo);  // the bytes deleted again, as the other runs expect them
}

void UndoMemory_baseline(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(double(64 * 1024) / 1e9);
}

BENCHMARK(Typing_baseline)->Name("typing_10k_digits_64MiB/baseline")->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(Typing_subject)->Name("typing_10k_digits_64MiB/subject")->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(MoveTail_baseline)->Name("undo_delete_32MiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Undo_subject)->Name("undo_delete_32MiB/subject")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MoveTail_baseline)->Name("redo_delete_32MiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Redo_subject)->Name("redo_delete_32MiB/subject")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(UndoMemory_baseline)->Name("undo_memory_32MiB_vs_64KiB/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(UndoMemory_subject)->Name("undo_memory_32MiB_vs_64KiB/subject")->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  SharedDeleted();
  MoveTailBytes();
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"typing_10k_digits_64MiB", 2.0},
                                       {"undo_delete_32MiB", 1.5},
                                       {"redo_delete_32MiB", 1.5},
                                       {"undo_memory_32MiB_vs_64KiB", 1.0, dhe::bench::Measure::kMemory},
                                   });
}
