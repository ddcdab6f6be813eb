// Comparing two documents: pairs made from known edits, checked against the edits made (the same
// runs where only one script is shortest; otherwise a script that takes A to B and is no longer
// than the edits), byte-by-byte mode, ranges, steps, and sides that lie in many pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editor/document/compare/kcompare.h"
#include "editor/document/compare/kanchors.h"
#include "editor/document/compare/kgapalign.h"
#include "editor/document/khexdocument.h"

namespace dhe {
inline void PrintTo(const TKDiffRun& r, std::ostream* os) {
  *os << DiffKindName(r.Kind) << " " << r.OffsetA << " " << r.LengthA << " " << r.OffsetB << " " << r.LengthB;
}
}  // namespace dhe

namespace dhe::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::int64_t KiB = 1024, MiB = KiB * KiB;

Bytes Random(std::int64_t size, unsigned seed) {
  std::mt19937_64 rng(seed);
  Bytes b(std::size_t(size), 0);
  for (std::uint8_t& x : b) x = std::uint8_t(rng());
  return b;
}

// One edit of A: Remove bytes at At go, Insert bytes come in their place.
struct Edit {
  std::int64_t At, Remove;
  Bytes Insert;
};

// The edits (sorted, apart) applied to a, and the runs they make.
struct Pair {
  Bytes A, B;
  std::vector<TKDiffRun> Made;
};

Pair Apply(Bytes a, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(), [](const Edit& x, const Edit& y) { return x.At < y.At; });
  Pair p;
  std::int64_t from = 0;
  for (const Edit& e : edits) {
    p.B.insert(p.B.end(), a.begin() + from, a.begin() + e.At);
    const std::int64_t atB = std::int64_t(p.B.size());
    p.B.insert(p.B.end(), e.Insert.begin(), e.Insert.end());
    const auto lengthB = std::int64_t(e.Insert.size());
    const TKDiffKind kind = e.Remove == 0 ? TKDiffKind::Insert : lengthB == 0 ? TKDiffKind::Delete : TKDiffKind::Replace;
    p.Made.push_back({kind, e.At, e.Remove, atB, lengthB});
    from = e.At + e.Remove;
  }
  p.B.insert(p.B.end(), a.begin() + from, a.end());
  p.A = std::move(a);
  return p;
}

// Replacement bytes that differ from the ones they replace at every position.
Bytes Unlike(const Bytes& a, std::int64_t at, std::int64_t count, std::mt19937_64& rng) {
  Bytes b(std::size_t(count), 0);
  for (std::int64_t i = 0; i < count; ++i) b[std::size_t(i)] = std::uint8_t(a[std::size_t(at + i)] ^ (1 + rng() % 255));
  return b;
}

void Load(TKHexDocument& d, const Bytes& bytes) {
  Bytes copy = bytes;
  d.SetData({copy.data(), std::int64_t(copy.size())});
}

// B in a document made by recorded changes on A, so that its bytes lie in many pieces.
void LoadEdited(TKHexDocument& d, const Pair& p) {
  Load(d, p.A);
  for (auto r = p.Made.rbegin(); r != p.Made.rend(); ++r) {
    if (r->LengthA > 0) {
      ASSERT_TRUE(d.ChangeBytes(TKHexDocument::TKByteOp::Erase, ckInsertBytes, r->OffsetA, nullptr, r->LengthA));
    }
    if (r->LengthB > 0) {
      ASSERT_TRUE(d.ChangeBytes(TKHexDocument::TKByteOp::Insert, ckDeleteBytes, r->OffsetA, p.B.data() + r->OffsetB, r->LengthB));
    }
  }
  ASSERT_EQ(d.ReadString(0, d.Size()), std::string(p.B.begin(), p.B.end()));
}

std::vector<TKDiffRun> RunsOf(const TKDiffRunList& list) {
  std::vector<TKDiffRun> runs;
  for (std::size_t i = 0; i < list.Count(); ++i) runs.push_back(list.At(i));
  return runs;
}

std::vector<TKDiffRun> Compare(const TKHexDocument& a, const TKHexDocument& b, TKCompareOptions options = {}) {
  TKCompare c(a.Bytes(), b.Bytes(), options);
  c.Finish();
  EXPECT_TRUE(c.Done());
  return RunsOf(c.Runs());
}

// The runs tile both sides in order, and the bytes between them are equal.
void ExpectTakesAToB(const Bytes& a, const Bytes& b, const std::vector<TKDiffRun>& runs) {
  std::int64_t atA = 0, atB = 0;
  const auto equalTo = [&](std::int64_t toA, std::int64_t toB) {
    ASSERT_EQ(toA - atA, toB - atB) << "the equal stretch before " << toA << " in A has two lengths";
    ASSERT_TRUE(std::equal(a.begin() + atA, a.begin() + toA, b.begin() + atB)) << "unequal bytes at " << atA << " in A";
  };
  for (const TKDiffRun& r : runs) {
    ASSERT_NE(r.Kind, TKDiffKind::Equal);
    ASSERT_TRUE(r.LengthA > 0 || r.LengthB > 0);
    ASSERT_GE(r.OffsetA, atA);
    ASSERT_GE(r.OffsetB, atB);
    equalTo(r.OffsetA, r.OffsetB);
    atA = r.EndA();
    atB = r.EndB();
  }
  equalTo(std::int64_t(a.size()), std::int64_t(b.size()));
}

// Long lists of runs: the first that differs, rather than the head of both.
void ExpectSameRuns(const std::vector<TKDiffRun>& actual, const std::vector<TKDiffRun>& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  const auto [got, wanted] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  if (got != actual.end() && wanted != expected.end())
    ADD_FAILURE() << "run " << (got - actual.begin()) << " is " << testing::PrintToString(*got) << ", not "
                  << testing::PrintToString(*wanted);
}

std::int64_t Cost(const std::vector<TKDiffRun>& runs) {
  std::int64_t bytes = 0;
  for (const TKDiffRun& r : runs) bytes += r.LengthA + r.LengthB;
  return bytes;
}

// ---- Pairs made from known edits ----

struct Case {
  const char* what;
  std::int64_t size;
  std::vector<Edit> (*edits)(const Bytes& a, std::mt19937_64& rng);
  bool exact;  // only one script is shortest: the runs must be the edits themselves
};

std::vector<Edit> Scattered(const Bytes& a, std::mt19937_64& rng, int count, std::int64_t longest, int kinds) {
  std::vector<Edit> edits;
  const std::int64_t spacing = std::int64_t(a.size()) / count;
  for (int i = 0; i < count; ++i) {
    const std::int64_t at = i * spacing + std::int64_t(rng() % std::uint64_t(spacing / 2));
    const std::int64_t n = 1 + std::int64_t(rng() % std::uint64_t(longest));
    switch ((kinds == 3 ? int(rng() % 3) : kinds)) {
      case 0: edits.push_back({at, n, Unlike(a, at, n, rng)}); break;
      case 1: edits.push_back({at, 0, Random(n, unsigned(rng()))}); break;
      default: edits.push_back({at, n, {}}); break;
    }
  }
  return edits;
}

const Case kCases[] = {
    {"a file against itself", 256 * KiB, [](const Bytes&, std::mt19937_64&) { return std::vector<Edit>{}; }, true},
    {"the first and the last byte replaced", 64 * KiB,
     [](const Bytes& a, std::mt19937_64& rng) {
       return std::vector<Edit>{{0, 1, Unlike(a, 0, 1, rng)}, {64 * KiB - 1, 1, Unlike(a, 64 * KiB - 1, 1, rng)}};
     },
     true},
    {"scattered replacements of 1 to 40 bytes", 512 * KiB,
     [](const Bytes& a, std::mt19937_64& rng) { return Scattered(a, rng, 200, 40, 0); }, true},
    {"scattered replacements of up to 3 KiB", 2 * MiB,
     [](const Bytes& a, std::mt19937_64& rng) { return Scattered(a, rng, 40, 3 * KiB, 0); }, true},
    {"scattered insertions of 1 byte to 4 KiB", 2 * MiB,
     [](const Bytes& a, std::mt19937_64& rng) { return Scattered(a, rng, 60, 4 * KiB, 1); }, false},
    {"scattered deletions of 1 byte to 4 KiB", 2 * MiB,
     [](const Bytes& a, std::mt19937_64& rng) { return Scattered(a, rng, 60, 4 * KiB, 2); }, false},
    {"replacements, insertions and deletions mixed", 2 * MiB,
     [](const Bytes& a, std::mt19937_64& rng) { return Scattered(a, rng, 120, 600, 3); }, false},
    {"an insertion of 3 MiB", 4 * MiB,
     [](const Bytes&, std::mt19937_64& rng) { return std::vector<Edit>{{1 * MiB, 0, Random(3 * MiB, unsigned(rng()))}}; },
     false},
    {"a deletion of 3 MiB", 4 * MiB, [](const Bytes&, std::mt19937_64&) { return std::vector<Edit>{{512 * KiB, 3 * MiB, {}}}; },
     true},
    {"bytes put in at the start and taken from the end", 256 * KiB,
     [](const Bytes&, std::mt19937_64& rng) {
       return std::vector<Edit>{{0, 0, Random(300, unsigned(rng()))}, {256 * KiB - 500, 500, {}}};
     },
     false},
    {"against a prefix of itself", 256 * KiB, [](const Bytes&, std::mt19937_64&) { return std::vector<Edit>{{100 * KiB, 156 * KiB, {}}}; },
     true},
    {"against an empty file", 100 * KiB, [](const Bytes&, std::mt19937_64&) { return std::vector<Edit>{{0, 100 * KiB, {}}}; }, true},
};

TEST(Compare, RunsAreTheEditsMade) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::mt19937_64 rng(7);
    Bytes a = Random(c.size, 11);
    std::vector<Edit> edits = c.edits(a, rng);
    const Pair p = Apply(std::move(a), std::move(edits));
    TKHexDocument docA, docB;
    Load(docA, p.A);
    LoadEdited(docB, p);
    const std::vector<TKDiffRun> runs = Compare(docA, docB);
    ExpectTakesAToB(p.A, p.B, runs);
    EXPECT_LE(Cost(runs), Cost(p.Made));
    EXPECT_EQ(runs.size(), p.Made.size());
    if (c.exact) {
      ExpectSameRuns(runs, p.Made);
    }
  }
}

TEST(Compare, AMovedBlockAndUnrelatedDataStayWithinTheEditsMade) {
  const Bytes a = Random(3 * MiB, 5);
  // A block of 200 KiB moved 1 MiB further on: one deletion and one insertion at most.
  Bytes moved(a.begin(), a.begin() + MiB);
  moved.insert(moved.end(), a.begin() + MiB + 200 * KiB, a.begin() + 2 * MiB + 200 * KiB);
  moved.insert(moved.end(), a.begin() + MiB, a.begin() + MiB + 200 * KiB);
  moved.insert(moved.end(), a.begin() + 2 * MiB + 200 * KiB, a.end());
  const Bytes unrelated = Random(2 * MiB, 6);
  // A long run of the byte the anchors would mark, after a difference: every position of it is a
  // marker with the same window.
  Bytes prefix = Random(64 * KiB, 9);
  const std::uint8_t marker = ChooseMarker(prefix, prefix).value_or(0);
  Bytes runA = prefix;
  runA.insert(runA.end(), std::size_t(4 * MiB), marker);
  Bytes runB = runA;
  runB[100] ^= 0xFF;
  const Bytes inserted = Random(200, 10);
  runB.insert(runB.begin() + 64 * KiB + 1000, inserted.begin(), inserted.end());
  const Bytes zeros(std::size_t(MiB), 0);
  Bytes zerosEdited = zeros;
  zerosEdited[1000] = 1;
  zerosEdited.insert(zerosEdited.begin() + 5000, 7, 0);
  const struct {
    const char* what;
    const Bytes& a;
    const Bytes& b;
    std::int64_t most;  // bytes the edits made set apart
    std::size_t runs;
  } cases[] = {
      {"a moved block", a, moved, 2 * 200 * KiB, 2},
      {"unrelated random data", a, unrelated, std::int64_t(a.size() + unrelated.size()), 1},
      {"zeros with a byte changed and seven put in", zeros, zerosEdited, 2 + 7, 2},
      {"a long run of the marker byte", runA, runB, 2 + 200, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TKHexDocument docA, docB;
    Load(docA, c.a);
    Load(docB, c.b);
    const std::vector<TKDiffRun> runs = Compare(docA, docB);
    ExpectTakesAToB(c.a, c.b, runs);
    EXPECT_LE(Cost(runs), c.most);
    EXPECT_LE(runs.size(), c.runs);
  }
}

TEST(Compare, EmptySides) {
  TKHexDocument empty, some, none;
  Load(some, Random(1000, 3));
  EXPECT_EQ(Compare(empty, some), (std::vector<TKDiffRun>{{TKDiffKind::Insert, 0, 0, 0, 1000}}));
  EXPECT_EQ(Compare(some, empty), (std::vector<TKDiffRun>{{TKDiffKind::Delete, 0, 1000, 0, 0}}));
  EXPECT_TRUE(Compare(empty, none).empty());
}

// ---- Byte by byte ----

TEST(Compare, BytewiseListsEveryStretchOfUnequalBytesAtTheSameOffsets) {
  std::mt19937_64 rng(3);
  const Bytes a = Random(300 * KiB, 9);
  Bytes b = a;
  for (int i = 0; i < 500; ++i) b[rng() % b.size()] ^= std::uint8_t(1 + rng() % 255);
  b.insert(b.begin() + 1000, 3, 0x55);  // everything after it moves: byte by byte, it all differs
  b.resize(b.size() - 10 * KiB);
  // The model: each stretch of unequal bytes at the same offsets, then what one side has more.
  std::vector<TKDiffRun> model;
  const std::int64_t common = std::int64_t(std::min(a.size(), b.size()));
  for (std::int64_t i = 0; i < common;) {
    if (a[std::size_t(i)] == b[std::size_t(i)]) {
      ++i;
      continue;
    }
    std::int64_t j = i;
    while (j < common && a[std::size_t(j)] != b[std::size_t(j)]) ++j;
    model.push_back({TKDiffKind::Replace, i, j - i, i, j - i});
    i = j;
  }
  // A tail that touches the last stretch on both sides joins it.
  if (model.back().EndA() == common)
    model.back().LengthA += std::int64_t(a.size()) - common;
  else
    model.push_back({TKDiffKind::Delete, common, std::int64_t(a.size()) - common, common, 0});
  TKHexDocument docA, docB;
  Load(docA, a);
  Load(docB, b);
  ExpectSameRuns(Compare(docA, docB, {.Bytewise = true}), model);
}

// ---- Ranges, steps, changes ----

TEST(Compare, ARangeOfEachSideKeepsTheFilesOffsets) {
  const Bytes a = Random(64 * KiB, 1);
  Bytes b = Random(100, 2);  // B is A behind 100 other bytes, with one byte changed
  b.insert(b.end(), a.begin(), a.end());
  b[100 + 5000] ^= 0xFF;
  TKHexDocument docA, docB;
  Load(docA, a);
  Load(docB, b);
  TKCompare c(docA.Bytes(), docB.Bytes(), {4000, 6000, 4100, 6100});
  c.Finish();
  EXPECT_EQ(RunsOf(c.Runs()), (std::vector<TKDiffRun>{{TKDiffKind::Replace, 5000, 1, 5100, 1}}));
  EXPECT_EQ(c.Progress(), c.Total());
  EXPECT_EQ(c.Total(), 4000);
}

TEST(Compare, SmallStepsFindTheSameRunsAndTellProgress) {
  std::mt19937_64 rng(21);
  Bytes a = Random(2 * MiB, 4);
  std::vector<Edit> edits = Scattered(a, rng, 80, 2 * KiB, 3);
  const Pair p = Apply(std::move(a), std::move(edits));
  TKHexDocument docA, docB;
  Load(docA, p.A);
  Load(docB, p.B);
  const std::vector<TKDiffRun> whole = Compare(docA, docB);
  TKCompare c(docA.Bytes(), docB.Bytes());
  std::int64_t steps = 0, last = -1;
  while (c.Step(16 * KiB)) {
    ++steps;
    EXPECT_GE(c.Progress(), last);
    EXPECT_LT(c.Progress(), c.Total());
    last = c.Progress();
  }
  EXPECT_GT(steps, 10);
  ExpectSameRuns(RunsOf(c.Runs()), whole);
  EXPECT_EQ(c.Progress(), c.Total());
}

TEST(Compare, AnEditComparesAgainFromTheEditedPlaceOn) {
  using Op = TKHexDocument::TKByteOp;
  std::mt19937_64 rng(8);
  Bytes base = Random(1 * MiB, 12);
  std::vector<Edit> edits = Scattered(base, rng, 20, 300, 3);
  const Pair p = Apply(std::move(base), std::move(edits));
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  const struct {
    const char* what;
    bool onA;
    Op op;
    std::int64_t at, count;
    bool halfway;  // the change comes while the compare is still at the start
  } cases[] = {
      {"bytes put in on B late on", false, Op::Insert, 900 * KiB, 4, false},
      {"bytes taken out of A in the middle", true, Op::Erase, 500 * KiB, 3000, false},
      {"bytes written over in A at a difference", true, Op::Overwrite, p.Made[5].OffsetA, 4, false},
      {"bytes put in at the very end of B", false, Op::Insert, std::int64_t(p.B.size()), 4, false},
      {"a change ahead of a compare under way", false, Op::Erase, 800 * KiB, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TKHexDocument docA, docB;
    Load(docA, p.A);
    Load(docB, p.B);
    TKCompare compare(docA.Bytes(), docB.Bytes());
    if (c.halfway)
      compare.Step(64 * KiB);
    else
      compare.Finish();
    TKHexDocument& changed = c.onA ? docA : docB;
    ASSERT_TRUE(changed.ChangeBytes(c.op, ckDeleteBytes, c.at, bytes, c.count));
    EXPECT_TRUE(compare.Stale());
    const std::int64_t removed = c.op == Op::Insert ? 0 : c.count, inserted = c.op == Op::Erase ? 0 : c.count;
    compare.FollowChange(c.onA ? TKCompare::TKSide::A : TKCompare::TKSide::B, {c.at, removed, inserted});
    EXPECT_FALSE(compare.Stale());
    // Only what lies from the change on is looked at again: the bytes before it on the changed
    // side (less the run it fell in, at most a few hundred bytes) count as compared.
    if (!c.halfway) {
      EXPECT_GE(compare.Progress(), c.at - 1000);
    }
    compare.Finish();
    ExpectSameRuns(RunsOf(compare.Runs()), Compare(docA, docB));
    EXPECT_EQ(compare.Total(), docA.Size() + docB.Size());
  }
}

TEST(Compare, AChangedSideMakesTheCompareStale) {
  TKHexDocument docA, docB;
  Load(docA, Random(1000, 1));
  Load(docB, Random(1000, 1));
  TKCompare c(docA.Bytes(), docB.Bytes());
  EXPECT_FALSE(c.Stale());
  const std::uint8_t x = 1;
  ASSERT_TRUE(docB.ChangeBytes(TKHexDocument::TKByteOp::Overwrite, ckDeleteByte, 10, &x, 1));
  EXPECT_TRUE(c.Stale());
}

// ---- The run list and the gap aligner ----

TEST(Compare, RunListPacksLargeOffsetsJoinsTouchingRunsAndCounts) {
  TKDiffRunList list;
  const std::int64_t big = TKDiffRunList::kLargest - 10;
  list.Add(5, 1, 7, 1);
  list.Add(6, 2, 8, 0);  // touches the last on both sides: one run
  list.Add(big, 0, big - 3, 3);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0), (TKDiffRun{TKDiffKind::Replace, 5, 3, 7, 1}));
  EXPECT_EQ(list.At(1), (TKDiffRun{TKDiffKind::Insert, big, 0, big - 3, 3}));
  EXPECT_EQ(list.Counted().Replaced, 1u);
  EXPECT_EQ(list.Counted().Inserted, 1u);
  EXPECT_EQ(list.Counted().Bytes, 3 + 3);
  for (std::int64_t i = 0; i < 10000; ++i) list.Add(100 + 10 * i, 1, 100 + 10 * i, 0);  // past one block
  EXPECT_EQ(list.FirstEndingAfterA(100 + 10 * 5000), 2u + 5000u);
  list.TruncateTo(1);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Counted().Deleted, 0u);
  EXPECT_EQ(list.Counted().Bytes, 3);
}

TEST(Compare, AGapAlignsExactlyAndShortEqualStretchesDoNotSplitIt) {
  const auto align = [](const std::string& a, const std::string& b, std::int64_t most = 100) {
    return AlignGap(reinterpret_cast<const std::uint8_t*>(a.data()), std::int64_t(a.size()),
                    reinterpret_cast<const std::uint8_t*>(b.data()), std::int64_t(b.size()), most);
  };
  const auto runs = align("0123456789abcdefghij", "0123xx456789abcdefghij");
  ASSERT_TRUE(runs.has_value());
  ASSERT_EQ(runs->size(), 1u);
  EXPECT_EQ((*runs)[0].OffsetA, 4);
  EXPECT_EQ((*runs)[0].LengthA, 0);
  EXPECT_EQ((*runs)[0].LengthB, 2);
  // Two edits 3 bytes apart make one run; 10 apart, two.
  EXPECT_EQ(align("aaaaXbbbYcccccccccc", "aaaabbbcccccccccc")->size(), 1u);
  EXPECT_EQ(align("aaaaXbbbbbbbbbbYcc", "aaaabbbbbbbbbbcc")->size(), 2u);
  EXPECT_FALSE(align(std::string(50, 'a'), std::string(50, 'b'), 20).has_value());
}

}  // namespace
}  // namespace dhe::test
