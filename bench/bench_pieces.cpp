// A file of 1 GiB kept where it is and edited as pieces: opening it, typing at its front and at
// scattered places among many pieces, searching it after many edits, painting across many
// pieces, and saving it; and a typed insert among 200,000 pieces against one in a single piece.
#include <fcntl.h>
#include <sys/mman.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/savewithbackup.h"
#include "bench/paintscreen.h"
#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"
#include "platform/headless/headlesshost.h"
#include "platform/window/kscreen.h"

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;
constexpr std::int64_t kLarge = 1024 * MiB;
constexpr std::int64_t kSaved = 256 * MiB;

// A file of size bytes, written once and flushed to disk before anything is timed.
std::string MakeFile(const char* name, std::int64_t size) {
  const std::string path = std::string("/tmp/") + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string chunk(std::size_t(std::min<std::int64_t>(size, MiB)), '\0');
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = char('a' + i % 23);
  for (std::int64_t done = 0; done < size; done += std::int64_t(chunk.size()))
    if (::write(fd, chunk.data(), std::size_t(std::min<std::int64_t>(size - done, std::int64_t(chunk.size())))) < 0)
      std::abort();
  ::fsync(fd);
  ::close(fd);
  return path;
}

const std::string& LargeFile() {
  static const std::string name = MakeFile("dhe-bench-1GiB.bin", kLarge);
  return name;
}

// Each long-lived editor has a file of its own: here, opening and closing other mappings of a
// file slowed the reading of a mapping of it that stayed open by up to ten times, in any program
// (glibc's memmem over the mapping as well).
const std::string& SearchedFile() {
  static const std::string name = MakeFile("dhe-bench-searched-1GiB.bin", kLarge);
  return name;
}

const std::string& PaintedFile() {
  static const std::string name = MakeFile("dhe-bench-painted-64MiB.bin", 64 * MiB);
  return name;
}

const std::string& SmallFile() {
  static const std::string name = MakeFile("dhe-bench-1KiB.bin", 1024);
  return name;
}

const std::string& SavedFile() {
  static const std::string name = MakeFile("dhe-bench-save-256MiB.bin", kSaved);
  return name;
}

// Paints the first 50 lines, as a window would.
void PaintFirstScreen(dhe::TKHexEditor& e, std::int64_t topLine = 0) {
  static const dhe::TKFontMetrics metrics = dhe::Screen().MeasureFont(e.Font());
  dhe::bench::PaintScreenOnce(e, metrics, topLine);
}

// ---- Opening ----

void ReadWhole_baseline(benchmark::State& state) {
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t, decltype(&std::free)> p(static_cast<std::uint8_t*>(std::malloc(std::size_t(kLarge))),
                                                          &std::free);
    const int fd = ::open(LargeFile().c_str(), O_RDONLY);
    for (std::int64_t done = 0; done < kLarge;) {
      const ssize_t n = ::read(fd, p.get() + done, std::size_t(std::min(kLarge - done, 64 * MiB)));
      if (n <= 0) std::abort();
      done += n;
    }
    ::close(fd);
    benchmark::DoNotOptimize(p.get());
    state.PauseTiming();
    p.reset();
    state.ResumeTiming();
  }
}

void OpenAndPaint_subject(benchmark::State& state) {
  for (auto _ : state) {
    auto e = std::make_unique<dhe::TKHexEditor>();
    e->LoadFromFile(LargeFile());
    PaintFirstScreen(*e);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}

std::int64_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return std::int64_t(resident) * ::sysconf(_SC_PAGESIZE);
}

// Memory resident after opening 1 GiB and painting its first screen, over what was before.
void OpenResident_subject(benchmark::State& state) {
  for (auto _ : state) {
    const std::int64_t before = ResidentBytes();
    auto e = std::make_unique<dhe::TKHexEditor>();
    e->LoadFromFile(LargeFile());
    PaintFirstScreen(*e);
    state.SetIterationTime(double(ResidentBytes() - before) / 1e9);
  }
}

void OpenResident_baseline(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(double(16 * MiB) / 1e9);  // the allowance
}

// ---- Inserting at the front ----

struct Opened {
  dhe::TKHexEditor e;
  explicit Opened(const std::string& file) {
    e.LoadFromFile(file);
    e.SetSelStart({0, 0});
    e.SetSelEnd({0, 0});
  }
};

// Inserts timed together: one takes microseconds.
constexpr int kFrontInserts = 500;

// One byte inserted at the front, through the command a paste of one byte takes.
void InsertFrontOf(benchmark::State& state, const std::string& file) {
  Opened o(file);
  std::string byte = "Q";
  dhe::bench::TimeRepeated(state, kFrontInserts, [&](int) {
    o.e.SetSelStart({0, 0});
    o.e.SetSelEnd({0, 0});
    o.e.ExecuteCommand(dhe::ecInsertString, &byte);
  });
}

void InsertFrontSmall_baseline(benchmark::State& state) { InsertFrontOf(state, SmallFile()); }
void InsertFrontLarge_subject(benchmark::State& state) { InsertFrontOf(state, LargeFile()); }

// ---- Typing at the front ----

constexpr int kKeys = 10000;

void PushBacks_baseline(benchmark::State& state) {
  std::vector<std::uint8_t> v;
  for (auto _ : state) {
    state.PauseTiming();
    v.assign(std::size_t(64 * MiB), 1);
    state.ResumeTiming();
    for (int i = 0; i < kKeys; ++i) v.push_back(std::uint8_t(i));
    benchmark::DoNotOptimize(v.data());
  }
}

// The 1 GiB file in an editor whose window has the focus, so that keys reach it as typed ones do.
struct TypingOnLarge {
  TypingOnLarge() {
    host.Attach(e);
    host.SetFocus();
    e.LoadFromFile(LargeFile());
  }
  dhe::THeadlessHost host{1200, 800};
  dhe::TKHexEditor e;
};

// Digits typed through the window's character hook, the caret at the front of 1 GiB.
void TypingFront_subject(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto typing = std::make_unique<TypingOnLarge>();
    dhe::TKHexEditor& e = typing->e;
    state.ResumeTiming();
    for (int i = 0; i < kKeys; ++i) {
      char32_t key = U"0123456789ABCDEF"[i % 16];
      static_cast<dhe::TKCustomControl&>(e).KeyPress(key);
    }
    state.PauseTiming();
    typing.reset();
    state.ResumeTiming();
  }
}

// Digits typed through the window's character hook at 10,000 scattered places of 1 GiB that
// already holds 100,000 pieces: the caret moves, then a digit inserts a byte there.
void TypingScattered_subject(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto typing = std::make_unique<TypingOnLarge>();
    dhe::TKHexEditor& e = typing->e;
    std::string z = "Z";
    for (std::int64_t i = 0; e.Bytes().PieceCount() < 100000; ++i) {
      const std::int64_t at = (i * 2654435761) % kLarge;
      e.SetSelStart({at, 0});
      e.SetSelEnd({at, 0});
      e.ExecuteCommand(dhe::ecInsertString, &z);
    }
    state.ResumeTiming();
    for (int i = 0; i < kKeys; ++i) {
      const std::int64_t at = (std::int64_t(i) * 104729 * 7919 + 12345) % kLarge;
      e.SetSelStart({at, 0});
      e.SetSelEnd({at, 0});
      char32_t key = U"0123456789ABCDEF"[i % 16];
      static_cast<dhe::TKCustomControl&>(e).KeyPress(key);
    }
    state.PauseTiming();
    typing.reset();
    state.ResumeTiming();
  }
}

// ---- One typed insert among many pieces ----

constexpr std::int64_t kTypedData = 16 * MiB;
// Typed inserts timed together: one takes microseconds.
constexpr int kTypedKeys = 200;

// 16 MiB in memory in one piece, or cut into 200,000 pieces by bytes typed at scattered places.
// The keys go to the text column, where each one inserts a byte; those of one timed iteration go
// to one place, so that the pieces stay as many as they were.
struct Typist {
  dhe::THeadlessHost host{1200, 800};
  dhe::TKHexEditor e;
  std::int64_t size = 0;
  std::int64_t place = 0;

  explicit Typist(std::size_t pieces) {
    host.Attach(e);
    host.SetFocus();
    e.SetOptions(e.Options() & ~dhe::EditOptionBit(dhe::eoGroupUndo));
    std::string bytes(std::size_t(kTypedData), 'd');
    e.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), kTypedData});
    e.SetEditArea(dhe::eaText);
    while (e.Bytes().PieceCount() < pieces) {
      MoveOn();
      Type();
    }
    size = e.DataSize();
    MoveOn();
  }
  // The caret to the next scattered place.
  void MoveOn() {
    const std::int64_t at = (++place * 2654435761) % e.DataSize();
    e.SetSelStart({at, 0});
    e.SetSelEnd({at, 0});
  }
  void Type() {
    char32_t key = U'q';
    static_cast<dhe::TKCustomControl&>(e).KeyPress(key);
  }
  // Back to the bytes before the timed keys, and on to another place.
  void Undo() {
    while (e.DataSize() > size && e.ExecuteCommand(dhe::ecUndo)) {
    }
    MoveOn();
  }
};

Typist& TypistAmong(bool many) {
  static Typist one(1), cut(200000);
  return many ? cut : one;
}

void TypeAmong(benchmark::State& state, Typist& t) {
  dhe::bench::TimeRepeated(state, kTypedKeys, [&t](int) { t.Type(); }, [&t] { t.Undo(); });
}

void TypeAmongOne_baseline(benchmark::State& state) { TypeAmong(state, TypistAmong(false)); }
void TypeAmongMany_subject(benchmark::State& state) { TypeAmong(state, TypistAmong(true)); }

// ---- Searching after many edits ----

const std::string kAbsent = "\x01\x02\x03\x04\x05\x06\x07\x08";

// 1 GiB with 10,000 one-byte edits scattered over it.
dhe::TKHexEditor& Edited() {
  static dhe::TKHexEditor e;
  if (e.DataSize() == 0) {
    e.LoadFromFile(SearchedFile());
    std::string z = "Z";
    for (std::int64_t i = 0; i < 10000; ++i) {
      const std::int64_t at = (i * 104729 + 7) % (kLarge - 1);
      e.SetSelStart({at, 0});
      e.SetSelEnd({at + 1, 0});
      e.ExecuteCommand(dhe::ecInsertString, &z);
    }
  }
  return e;
}

// The same bytes in one block.
const std::vector<std::uint8_t>& EditedJoined() {
  static const std::vector<std::uint8_t> joined = [] {
    const dhe::TKDataBlock b = Edited().Data();
    return std::vector<std::uint8_t>(b.Data, b.Data + b.Size);
  }();
  return joined;
}

void Memmem_baseline(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = EditedJoined();
  for (auto _ : state) benchmark::DoNotOptimize(memmem(bytes.data(), bytes.size(), kAbsent.data(), kAbsent.size()));
}

bool FoundInEdited(dhe::TKHexEditor& e) {
  e.SetSelStart({0, 0});
  e.SetSelEnd({0, 0});
  dhe::TKEditSearchData r;
  r.TextToFind = kAbsent;
  r.Options = dhe::SearchOptionBit(dhe::esoCaseSensitive) | dhe::SearchOptionBit(dhe::esoFirstSearch);
  e.ExecuteCommand(dhe::ecSearch, &r);
  return r.ErrorReason != dhe::eerNoMatch;
}

// One search before timing starts: here the first pass over a mapping after another benchmark
// closed a mapping took up to twenty times as long as the next ones.
void SearchEdited_subject(benchmark::State& state) {
  dhe::TKHexEditor& e = Edited();
  FoundInEdited(e);
  for (auto _ : state)
    if (FoundInEdited(e)) state.SkipWithError("the pattern was found");
}

// ---- Painting across pieces ----

// The first screen (800 bytes) cut into 100 pieces by overwriting every eighth byte, or whole.
dhe::TKHexEditor& PaintEditor(bool cut) {
  static dhe::TKHexEditor whole, pieces;
  dhe::TKHexEditor& e = cut ? pieces : whole;
  if (e.DataSize() == 0) {
    e.LoadFromFile(PaintedFile());
    if (cut) {
      e.SetOptions(e.Options() & ~dhe::EditOptionBit(dhe::eoGroupUndo));
      for (std::int64_t at = 4; at < 800; at += 16) {
        std::string same(1, char(e.Bytes().At(at)));
        e.SetSelStart({at, 0});
        e.SetSelEnd({at + 1, 0});
        e.ExecuteCommand(dhe::ecInsertString, &same);
      }
    }
  }
  return e;
}

// Paints timed together: one takes well under a millisecond.
constexpr int kPaints = 25;

void PaintOnePiece_baseline(benchmark::State& state) {
  dhe::bench::TimeRepeated(state, kPaints, [](int) { PaintFirstScreen(PaintEditor(false)); });
}

void PaintPieces_subject(benchmark::State& state) {
  dhe::bench::TimeRepeated(state, kPaints, [](int) { PaintFirstScreen(PaintEditor(true)); });
}

// ---- Saving ----

constexpr const char* kSaveTarget = "/tmp/dhe-bench-saved.bin";

// The same bytes in memory of the same kind as the editor's: a mapping of the file, read once
// before timing. (Copying out of a file's mapping was up to twice as slow here as out of
// anonymous memory, for any program.)
const std::uint8_t* SavedBytes() {
  static const std::uint8_t* bytes = [] {
    const int fd = ::open(SavedFile().c_str(), O_RDONLY);
    void* p = ::mmap(nullptr, std::size_t(kSaved), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) std::abort();
    const auto* b = static_cast<const std::uint8_t*>(p);
    std::uint64_t sum = 0;
    for (std::int64_t i = 0; i < kSaved; i += 4096) sum += b[i];
    benchmark::DoNotOptimize(sum);
    return b;
  }();
  return bytes;
}

void WriteFsync_baseline(benchmark::State& state) {
  const std::uint8_t* bytes = SavedBytes();
  for (auto _ : state) {
    state.PauseTiming();
    ::unlink(kSaveTarget);
    state.ResumeTiming();
    const int fd = ::open(kSaveTarget, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::int64_t done = 0; done < kSaved; done += 32 * MiB)
      if (::write(fd, bytes + done, std::size_t(32 * MiB)) < 0) std::abort();
    ::fsync(fd);
    ::close(fd);
  }
  ::unlink(kSaveTarget);
}

// 256 MiB opened from its file with one byte changed, saved the way "Save as" saves: to a new
// file beside the target, flushed to disk, moved into place. The editor is opened before
// anything is timed and saves once untimed, so that, like the baseline's bytes, its file's
// pages are in memory and mapped when the timed saves read them.
dhe::TKHexEditor& SaveEditor() {
  static dhe::TKHexEditor e;
  if (e.DataSize() == 0) {
    e.LoadFromFile(SavedFile());
    std::string byte = "#";
    e.SetSelStart({kSaved / 2, 0});
    e.SetSelEnd({kSaved / 2 + 1, 0});
    e.ExecuteCommand(dhe::ecInsertString, &byte);
    app::SaveCopy(e.Document(), kSaveTarget);
    ::unlink(kSaveTarget);
  }
  return e;
}

void SaveOneByte_subject(benchmark::State& state) {
  dhe::TKHexEditor& e = SaveEditor();
  for (auto _ : state) {
    state.PauseTiming();
    ::unlink(kSaveTarget);
    state.ResumeTiming();
    app::SaveCopy(e.Document(), kSaveTarget);
  }
  ::unlink(kSaveTarget);
}

BENCHMARK(ReadWhole_baseline)->Name("open_1GiB_first_screen/baseline")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OpenAndPaint_subject)->Name("open_1GiB_first_screen/subject")->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(OpenResident_baseline)->Name("open_1GiB_resident/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(OpenResident_subject)->Name("open_1GiB_resident/subject")->UseManualTime()->Iterations(1);
BENCHMARK(InsertFrontSmall_baseline)->Name("insert_front_1GiB_vs_1KiB/baseline")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(4);
BENCHMARK(InsertFrontLarge_subject)->Name("insert_front_1GiB_vs_1KiB/subject")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(4);
BENCHMARK(PushBacks_baseline)->Name("typing_10k_digits_front_1GiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TypingFront_subject)->Name("typing_10k_digits_front_1GiB/subject")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PushBacks_baseline)->Name("typing_10k_digits_scattered_1GiB_100k_pieces/baseline")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TypingScattered_subject)->Name("typing_10k_digits_scattered_1GiB_100k_pieces/subject")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Memmem_baseline)->Name("search_1GiB_10k_edits/baseline")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SearchEdited_subject)->Name("search_1GiB_10k_edits/subject")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaintOnePiece_baseline)->Name("drawlines_100_pieces_vs_1/baseline")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(4);
BENCHMARK(PaintPieces_subject)->Name("drawlines_100_pieces_vs_1/subject")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(4);
BENCHMARK(TypeAmongOne_baseline)->Name("insert_200000_pieces_vs_1/baseline")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(10);
BENCHMARK(TypeAmongMany_subject)->Name("insert_200000_pieces_vs_1/subject")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(10);
BENCHMARK(WriteFsync_baseline)->Name("save_256MiB_one_byte/baseline")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SaveOneByte_subject)->Name("save_256MiB_one_byte/subject")->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  LargeFile();
  SearchedFile();
  PaintedFile();
  SmallFile();
  SavedFile();
  Edited();
  EditedJoined();
  PaintEditor(false);
  PaintEditor(true);
  TypistAmong(false);
  TypistAmong(true);
  SaveEditor();
  SavedBytes();
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"open_1GiB_first_screen", 0.02},
                                       {"open_1GiB_resident", 1.0, dhe::bench::Measure::kMemory},
                                       {"insert_front_1GiB_vs_1KiB", 2.0, dhe::bench::Measure::kTime, 9},
                                       {"typing_10k_digits_front_1GiB", 2.0},
                                       {"typing_10k_digits_scattered_1GiB_100k_pieces", 2.0},
                                       {"search_1GiB_10k_edits", 1.25},
                                       {"drawlines_100_pieces_vs_1", 1.1, dhe::bench::Measure::kTime, 9},
                                       {"insert_200000_pieces_vs_1", 1.5, dhe::bench::Measure::kTime, 9},
                                       {"save_256MiB_one_byte", 1.3},
                                   });
}
