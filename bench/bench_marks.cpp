// Marks following the bytes: 10,000 scattered inserts and erasures in a file of 1 GiB that holds
// 10,000 marks, against the same edits in the same file without marks.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "editor/document/khexdocument.h"

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;
constexpr std::int64_t kLarge = 1024 * MiB;
constexpr int kEdits = 10000;
constexpr int kMarks = 10000;

// A file of 1 GiB of its own, written once and flushed to disk before anything is timed.
const std::string& LargeFile() {
  static const std::string path = [] {
    const std::string name = "/tmp/dhe-bench-marks-1GiB.bin";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string chunk(std::size_t(MiB), '\0');
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = char('a' + i % 23);
    for (std::int64_t done = 0; done < kLarge; done += MiB)
      if (::write(fd, chunk.data(), chunk.size()) < 0) std::abort();
    ::fsync(fd);
    ::close(fd);
    return name;
  }();
  return path;
}

// Marks over the whole file: most a few bytes to a few KiB long, some up to a MiB, one in fifty
// with a smaller one nested inside it.
const std::vector<dhe::TKMark>& Marks() {
  static const std::vector<dhe::TKMark> marks = [] {
    std::mt19937_64 rng(42);
    std::vector<dhe::TKMark> v;
    while (int(v.size()) < kMarks) {
      dhe::TKMark m;
      m.Start = std::int64_t(rng() % std::uint64_t(kLarge - 2 * MiB));
      const int bits = int(rng() % 21);  // lengths spread from 1 byte to 1 MiB
      m.End = m.Start + 1 + std::int64_t(rng() % (std::uint64_t(1) << bits));
      m.Name = "mark " + std::to_string(v.size());
      v.push_back(m);
      if (v.size() % 50 == 0 && m.End - m.Start > 4) {
        dhe::TKMark inner = m;
        inner.Start = m.Start + 1;
        inner.End = m.End - 1;
        inner.Name += " inner";
        v.push_back(inner);
      }
    }
    return v;
  }();
  return marks;
}

// The 1 GiB file in a document, with the marks or without.
struct Opened {
  explicit Opened(bool marked) {
    d.LoadFromFile(LargeFile());
    if (marked) d.SetMarks(Marks());
  }
  dhe::TKHexDocument d;
};

// Edit i: an insertion or an erasure of 1 to 8 bytes at a scattered place.
void Edit(dhe::TKHexDocument& d, int i) {
  static const std::string bytes(8, 'Q');
  const std::int64_t at = (std::int64_t(i) * 104729 * 7919 + 12345) % (d.Size() - 16);
  const std::int64_t count = 1 + i % 8;
  const bool insert = i % 2 == 0;
  d.ChangeBytes(insert ? dhe::TKHexDocument::TKByteOp::Insert : dhe::TKHexDocument::TKByteOp::Erase,
                insert ? dhe::ckDeleteBytes : dhe::ckInsertBytes, at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                count);
}

void EditsIn(benchmark::State& state, bool marked) {
  auto opened = std::make_unique<Opened>(marked);
  dhe::bench::TimeRepeated(
      state, kEdits, [&](int i) { Edit(opened->d, i); },
      [&] {
        opened.reset();
        opened = std::make_unique<Opened>(marked);
      });
}

void Unmarked_baseline(benchmark::State& state) { EditsIn(state, false); }
void Marked_subject(benchmark::State& state) { EditsIn(state, true); }

BENCHMARK(Unmarked_baseline)->Name("edits_1GiB_10k_marks/baseline")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3);
BENCHMARK(Marked_subject)->Name("edits_1GiB_10k_marks/subject")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  LargeFile();
  Marks();
  return dhe::bench::RunWithRatios(argc, argv, {{"edits_1GiB_10k_marks", 1.2}});
}
