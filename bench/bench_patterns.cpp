// Patterns over 1 GiB: an exact search against one plain pass reading the bytes, find all of a
// 4-byte pattern among 10,000 edits against memmem over one flat copy, digits with wildcards
// against the same search without them, a regular expression against pcre2_match over one flat
// copy, and the memory a find all of 10,000,000 matches keeps.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <malloc.h>
#include <pcre2.h>
#include <string.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_main.h"
#include "editor/document/kfindall.h"
#include "editor/document/kpattern.h"

namespace {

constexpr std::int64_t kGiB = std::int64_t(1) << 30;
constexpr std::int64_t kSlice = std::int64_t(16) << 20;  // find all runs in slices of this many bytes
const std::string kFour = "\x91Q\xE7\x05";               // planted 100,000 times
constexpr int kPlanted = 100000, kEdits = 10000;

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Bytes the bench owns, shown to a piece table as a store without a copy: both sides of a pair
// read the very same memory.
class BorrowedStore : public dhe::TKByteStore {
 public:
  BorrowedStore(const std::uint8_t* bytes, std::int64_t size) { SetBytes(bytes, size); }
};

dhe::TKPieceTable Borrow(const std::vector<std::uint8_t>& bytes) {
  dhe::TKPieceTable t;
  t.Assign(std::make_shared<BorrowedStore>(bytes.data(), std::int64_t(bytes.size())));
  return t;
}

// 1 GiB of random bytes with the 4-byte pattern planted every 10 KiB or so; filled before anything
// is timed.
const std::vector<std::uint8_t>& Random1GiB() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(static_cast<std::size_t>(kGiB));
    std::mt19937_64 rng(42);
    for (std::size_t i = 0; i < d.size(); i += 8) {
      const std::uint64_t v = rng();
      std::memcpy(d.data() + i, &v, 8);
    }
    const std::size_t step = d.size() / kPlanted;
    for (std::size_t i = 0; i < std::size_t(kPlanted); ++i)
      std::memcpy(d.data() + i * step + rng() % (step - 8), kFour.data(), kFour.size());
    return d;
  }();
  return data;
}

const dhe::TKPieceTable& Plain1GiB() {
  static const dhe::TKPieceTable t = Borrow(Random1GiB());
  return t;
}

// The same bytes after 10,000 edits: half insert 8 random bytes somewhere, half overwrite the
// first two bytes of a planted pattern with themselves, so that the match crosses a seam.
struct Edited {
  dhe::TKPieceTable table;
  std::vector<std::uint8_t> flat;  // the edited bytes in one block, for the baselines
};

const Edited& Edited1GiB() {
  static const Edited edited = [] {
    Edited e{Borrow(Random1GiB()), {}};
    std::mt19937_64 rng(7);
    for (int i = 0; i < kEdits; ++i) {
      if (i % 2 == 0) {
        std::uint8_t eight[8];
        for (std::uint8_t& b : eight) b = std::uint8_t(rng());
        const dhe::TKPieceList list = e.table.Append(eight, 8);
        e.table.Reserve(list.Pieces.size() + 2);
        e.table.Insert(std::int64_t(rng() % std::uint64_t(e.table.Size())), list);
      } else {
        // A planted pattern: find one near a random place.
        std::int64_t at = std::int64_t(rng() % std::uint64_t(e.table.Size() - (1 << 20)));
        const std::string window = e.table.ReadString(at, at + (1 << 20));
        const std::size_t q = window.find(kFour);
        if (q == std::string::npos) continue;
        at += std::int64_t(q);
        const dhe::TKPieceList list = e.table.Append(Bytes(kFour), 2);
        e.table.Reserve(list.Pieces.size() + 2);
        e.table.Replace(at, 2, list);
      }
    }
    e.flat.resize(std::size_t(e.table.Size()));
    e.table.Read(0, e.table.Size(), e.flat.data());
    return e;
  }();
  return edited;
}

// ---- Exact search against one reading pass ----

void SumWords_baseline(benchmark::State& state) {
  const std::vector<std::uint8_t>& d = Random1GiB();
  const auto sum = [&d] {
    std::uint64_t s = 0;
    const std::size_t n = d.size() / 8;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t w;
      std::memcpy(&w, d.data() + i * 8, 8);
      s += w;
    }
    return s;
  };
  benchmark::DoNotOptimize(sum());
  for (auto _ : state) benchmark::DoNotOptimize(sum());
}

const std::string kAbsent = "\x7Fq\x01Zz\x80\xFE!";  // eight bytes the data never holds in a row

void Absent(benchmark::State& state, const dhe::TKPattern& p, const dhe::TKPieceTable& t) {
  const auto find = [&] { return p.FindForward(t, 0, t.Size()).Pos; };
  find();
  for (auto _ : state)
    if (find() != -1) state.SkipWithError("the pattern was found");
}

void Exact_subject(benchmark::State& state) { Absent(state, dhe::TKPattern::Text(kAbsent, true), Plain1GiB()); }

// ---- Wildcards against the same bytes without them ----

void PlainSix_baseline(benchmark::State& state) {
  Absent(state, dhe::TKPattern::Hex("4D 5A 00 00 50 45"), Plain1GiB());
}
void Wildcards_subject(benchmark::State& state) {
  Absent(state, dhe::TKPattern::Hex("4D 5A ?? ?? 50 45"), Plain1GiB());
}

// ---- Find all against memmem ----

std::int64_t MemmemCount(const std::vector<std::uint8_t>& flat, const std::string& needle) {
  std::int64_t count = 0;
  const std::uint8_t* p = flat.data();
  const std::uint8_t* end = flat.data() + flat.size();
  while (const void* hit = memmem(p, std::size_t(end - p), needle.data(), needle.size())) {
    ++count;
    p = static_cast<const std::uint8_t*>(hit) + needle.size();
  }
  return count;
}

// Both sides count the same matches; the first run of each checks that they agree.
std::int64_t& ExpectedFour() {
  static std::int64_t count = MemmemCount(Edited1GiB().flat, kFour);
  return count;
}

void FindAllMemmem_baseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MemmemCount(Edited1GiB().flat, kFour));
}

std::int64_t FindAllSlices(const dhe::TKPieceTable& t, const dhe::TKPattern& p, dhe::TKMatchList& list) {
  list.Clear();
  for (std::int64_t at = 0; at < t.Size();) at = dhe::FindAllSlice(t, p, at, std::min(t.Size(), at + kSlice), list);
  return list.Count();
}

void FindAll_subject(benchmark::State& state) {
  const dhe::TKPattern p = dhe::TKPattern::Text(kFour, true);
  dhe::TKMatchList list;
  if (FindAllSlices(Edited1GiB().table, p, list) != ExpectedFour()) state.SkipWithError("counts differ");
  for (auto _ : state) benchmark::DoNotOptimize(FindAllSlices(Edited1GiB().table, p, list));
}

// ---- A regular expression against PCRE2 over one flat copy ----

// Words of eight letters or more: in random bytes a letter starts a try at one place in five,
// and a match is rare (about 3,000 in 1 GiB).
const std::string kExpression = "[A-Za-z]{8,}";

struct Code {
  Code() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kExpression.data()), kExpression.size(), 0, &error, &offset,
                         nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    data = pcre2_match_data_create_from_pattern(code, nullptr);
  }
  ~Code() {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
  pcre2_code* code;
  pcre2_match_data* data;
};

std::int64_t FlatRegexCount() {
  static Code c;
  const std::vector<std::uint8_t>& flat = Edited1GiB().flat;
  std::int64_t count = 0;
  for (PCRE2_SIZE at = 0; at < flat.size();) {
    if (pcre2_match(c.code, flat.data(), flat.size(), at, PCRE2_NOTEMPTY, c.data, nullptr) < 0) break;
    ++count;
    at = pcre2_get_ovector_pointer(c.data)[1];
  }
  return count;
}

void RegexFlat_baseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FlatRegexCount());
}

void Regex_subject(benchmark::State& state) {
  const dhe::TKPattern p = dhe::TKPattern::Regex(kExpression, true);
  dhe::TKMatchList list;
  if (FindAllSlices(Edited1GiB().table, p, list) != FlatRegexCount()) state.SkipWithError("counts differ");
  for (auto _ : state) benchmark::DoNotOptimize(FindAllSlices(Edited1GiB().table, p, list));
}

// ---- Memory of a find all of 10,000,000 matches ----

// 60,000,000 bytes: "MZPE" and two other bytes, over and over; for the expression "MZ(?:PE)?"
// every other match is two bytes shorter, so that lengths are kept too.
const dhe::TKPieceTable& TenMillion(bool varying) {
  static const std::vector<std::uint8_t> fixed = [] {
    std::vector<std::uint8_t> d(60'000'000);
    for (std::size_t i = 0; i < d.size(); i += 6) std::memcpy(d.data() + i, "MZPE..", 6);
    return d;
  }();
  static const std::vector<std::uint8_t> mixed = [] {
    std::vector<std::uint8_t> d(60'000'000);
    for (std::size_t i = 0; i < d.size(); i += 6) std::memcpy(d.data() + i, (i / 6) % 2 ? "MZPE.." : "MZxx..", 6);
    return d;
  }();
  static const dhe::TKPieceTable a = Borrow(fixed), b = Borrow(mixed);
  return varying ? b : a;
}

// The heap taken by the list, over the matches it keeps.
void ListMemory(benchmark::State& state, const dhe::TKPattern& p, const dhe::TKPieceTable& t) {
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    dhe::TKMatchList list;
    list.SetCap(20'000'000);
    FindAllSlices(t, p, list);
    const std::size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
    if (list.Kept() != 10'000'000) state.SkipWithError("not 10,000,000 matches");
    state.SetIterationTime(double(after - before) / 1e9);
  }
}

void Allowance_baseline(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(16.0 * 10'000'000 / 1e9);  // 16 bytes a match
}
void FixedMemory_subject(benchmark::State& state) {
  ListMemory(state, dhe::TKPattern::Text("MZPE", true), TenMillion(false));
}
void VaryingMemory_subject(benchmark::State& state) {
  ListMemory(state, dhe::TKPattern::Regex("MZ(?:PE)?", true), TenMillion(true));
}

BENCHMARK(SumWords_baseline)->Name("exact_1GiB_vs_reading/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Exact_subject)->Name("exact_1GiB_vs_reading/subject")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FindAllMemmem_baseline)->Name("find_all_4B_10k_edits_1GiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FindAll_subject)->Name("find_all_4B_10k_edits_1GiB/subject")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainSix_baseline)->Name("wildcards_1GiB_vs_plain/baseline")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Wildcards_subject)->Name("wildcards_1GiB_vs_plain/subject")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RegexFlat_baseline)->Name("regex_10k_edits_1GiB/baseline")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Regex_subject)->Name("regex_10k_edits_1GiB/subject")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Allowance_baseline)->Name("find_all_memory_10M/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(FixedMemory_subject)->Name("find_all_memory_10M/subject")->UseManualTime()->Iterations(1);
BENCHMARK(Allowance_baseline)->Name("find_all_memory_10M_regex/baseline")->UseManualTime()->Iterations(1);
BENCHMARK(VaryingMemory_subject)->Name("find_all_memory_10M_regex/subject")->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  Edited1GiB();
  ExpectedFour();
  // Throughput at least 0.8 of memmem's means time at most 1/0.8; bytes per match against 16.
  return dhe::bench::RunWithRatios(argc, argv,
                                   {
                                       {"exact_1GiB_vs_reading", 1.5},
                                       {"find_all_4B_10k_edits_1GiB", 1 / 0.8},
                                       {"wildcards_1GiB_vs_plain", 2.0},
                                       {"regex_10k_edits_1GiB", 1.3},
                                       {"find_all_memory_10M", 1.0, dhe::bench::Measure::kMemory},
                                       {"find_all_memory_10M_regex", 1.0, dhe::bench::Measure::kMemory},
                                   });
}
