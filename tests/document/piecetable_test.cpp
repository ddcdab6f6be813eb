// The piece table against a plain string, the tree under it against a plain vector of pieces,
// and searching across the seams between pieces.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "editor/document/kpattern.h"
#include "editor/document/kpiecetable.h"
#include "platform/system/kerrors.h"
#include "support/failingallocations.h"

namespace {

using dhe::TKPieceTable;

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

std::string Whole(const TKPieceTable& t) { return t.ReadString(0, t.Size()); }

// A table whose bytes are text, cut into pieces of the given lengths (each typed on its own).
TKPieceTable Cut(const std::string& text, const std::vector<int>& lengths) {
  TKPieceTable t;
  std::size_t at = 0;
  for (std::size_t i = 0; at < text.size(); ++i) {
    const std::size_t n = std::min<std::size_t>(text.size() - at, std::size_t(lengths[i % lengths.size()]));
    // Every other piece from a store of its own, so that neighbours never join.
    const dhe::TKPieceList list = i % 2 ? t.Append(Bytes(text) + at, std::int64_t(n))
                                        : dhe::TKPieceList{{{dhe::TKOwnedStore::Copy(Bytes(text) + at, std::int64_t(n)),
                                                             0, std::int64_t(n)}},
                                                           std::int64_t(n)};
    t.Reserve(list.Pieces.size() + 2);
    t.Insert(std::int64_t(at), list);
    at += n;
  }
  return t;
}

// Zeros over a range of addresses that takes no memory: the untouched front of a huge file.
class ZeroStore : public dhe::TKByteStore {
 public:
  explicit ZeroStore(std::int64_t size) : size_(size) {
#ifdef _WIN32
    void* p = ::VirtualAlloc(nullptr, std::size_t(size), MEM_RESERVE | MEM_COMMIT, PAGE_READONLY);
    if (p) SetBytes(static_cast<const std::uint8_t*>(p), size);
#else
    void* p = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) SetBytes(static_cast<const std::uint8_t*>(p), size);
#endif
  }
  ~ZeroStore() override {
#ifdef _WIN32
    if (Bytes()) ::VirtualFree(const_cast<std::uint8_t*>(Bytes()), 0, MEM_RELEASE);
#else
    if (Bytes()) ::munmap(const_cast<std::uint8_t*>(Bytes()), std::size_t(size_));
#endif
  }

 private:
  std::int64_t size_;
};

// Random inserts, deletions, overwrites and re-inserted slices, all at or after base, checked
// against a string that holds the bytes from base on.
void RandomChangesMatchAString(unsigned seed, std::int64_t base) {
  std::mt19937 rng(seed);
  std::string model = "0123456789abcdef";
  TKPieceTable t;
  if (base > 0) {
    auto zeros = std::make_shared<ZeroStore>(base);
    ASSERT_NE(zeros->Bytes(), nullptr);
    t.Assign(std::move(zeros));
    const dhe::TKPieceList tail = t.Append(Bytes(model), std::int64_t(model.size()));
    t.Reserve(3);
    t.Insert(base, tail);
  } else {
    t.Assign(dhe::TKOwnedStore::Copy(Bytes(model), std::int64_t(model.size())));
  }
  const auto tailOf = [&t, base] { return t.ReadString(base, t.Size()); };
  std::vector<std::pair<dhe::TKPieceList, std::string>> kept;  // slices and what they held
  for (int step = 0; step < 400; ++step) {
    const std::int64_t size = t.Size() - base;
    const std::int64_t at = base + std::int64_t(rng() % std::uint32_t(size + 1));
    const std::int64_t count = std::int64_t(rng() % 5) + 1, n = std::min(count, t.Size() - at);
    const std::size_t m = std::size_t(at - base);  // the same place in the model
    std::string bytes(std::size_t(count), '\0');
    for (char& c : bytes) c = char('A' + rng() % 26);
    switch (rng() % 4) {
      case 0: {
        const dhe::TKPieceList list = t.Append(Bytes(bytes), count);
        t.Reserve(list.Pieces.size() + 2);
        t.Insert(at, list);
        model.insert(m, bytes);
        break;
      }
      case 1:
        kept.emplace_back(t.Slice(at, n), model.substr(m, std::size_t(n)));
        t.Reserve(2);
        t.Erase(at, n);
        model.erase(m, std::size_t(n));
        break;
      case 2: {
        const dhe::TKPieceList list = t.Append(Bytes(bytes), n);
        t.Reserve(list.Pieces.size() + 4);
        t.Replace(at, n, list);
        model.replace(m, std::size_t(n), bytes.substr(0, std::size_t(n)));
        break;
      }
      default: {
        // A slice taken earlier goes back in: the pieces still hold what they held.
        if (kept.empty()) break;
        const auto& [list, text] = kept[rng() % kept.size()];
        t.Reserve(list.Pieces.size() + 2);
        t.Insert(at, list);
        model.insert(m, text);
        break;
      }
    }
    ASSERT_EQ(tailOf(), model) << "seed " << seed << " step " << step;
    ASSERT_EQ(t.Size(), base + std::int64_t(model.size()));
  }
  for (const auto& [list, text] : kept) ASSERT_EQ(list.ToString(), text);
  // Reading a byte, a range and run by run agree with the model anywhere.
  for (std::int64_t i = base; i < t.Size(); ++i) ASSERT_EQ(char(t.At(i)), model[std::size_t(i - base)]);
  std::string backward;
  t.ForEachSpanBackward(base + 3, t.Size() - 2, [&](const std::uint8_t* p, std::int64_t n, std::int64_t) {
    backward.insert(0, reinterpret_cast<const char*>(p), std::size_t(n));
    return true;
  });
  if (model.size() > 5) {
    EXPECT_EQ(backward, model.substr(3, model.size() - 5));
  }
  if (base > 0) {
    EXPECT_EQ(t.ReadString(base - 4, base), std::string(4, '\0'));
  }
}

TEST(PieceTable, RandomChangesMatchAString) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    RandomChangesMatchAString(seed, 0);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(PieceTable, RandomChangesAbove4GiBMatchAString) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    RandomChangesMatchAString(seed, (std::int64_t(5) << 30) - 4096);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(PieceTable, TypingAtOnePlaceKeepsFewPieces) {
  // Bytes typed one after another continue each other in the append room, so they join.
  const std::string base(1000, 'x');
  TKPieceTable t;
  t.Assign(dhe::TKOwnedStore::Copy(Bytes(base), 1000));
  for (int i = 0; i < 500; ++i) {
    const std::uint8_t b = std::uint8_t(i);
    const dhe::TKPieceList list = t.Append(&b, 1);
    t.Reserve(list.Pieces.size() + 2);
    t.Insert(100 + i, list);
  }
  EXPECT_EQ(t.PieceCount(), 3u);
  EXPECT_EQ(t.Size(), 1500);
  EXPECT_EQ(t.At(100 + 499), std::uint8_t(499 % 256));
  // Deleting what was typed joins the two halves of the file again.
  t.Reserve(2);
  t.Erase(100, 500);
  EXPECT_EQ(t.PieceCount(), 1u);
  EXPECT_EQ(Whole(t), base);
}

TEST(PieceTable, PiecesPutBackJoinTheirNeighbours) {
  const std::string text = "0123456789";
  TKPieceTable t;
  t.Assign(dhe::TKOwnedStore::Copy(Bytes(text), 10));
  const dhe::TKPieceList middle = t.Slice(3, 4);
  t.Reserve(2);
  t.Erase(3, 4);
  EXPECT_EQ(t.PieceCount(), 2u);
  t.Reserve(middle.Pieces.size() + 2);
  t.Insert(3, middle);
  EXPECT_EQ(t.PieceCount(), 1u) << "the slice continues the piece either side";
  // Written over with its own pieces, a run stays one piece with its neighbours.
  const dhe::TKPieceList same = t.Slice(2, 5);
  t.Reserve(same.Pieces.size() + 4);
  t.Replace(2, 5, same);
  EXPECT_EQ(t.PieceCount(), 1u);
  // Typed bytes lie in another store: they split the piece, and deleting them joins it again.
  const dhe::TKPieceList typed = t.Append(Bytes("x"), 1);
  t.Reserve(typed.Pieces.size() + 2);
  t.Insert(5, typed);
  EXPECT_EQ(t.PieceCount(), 3u);
  t.Reserve(2);
  t.Erase(5, 1);
  EXPECT_EQ(t.PieceCount(), 1u);
  EXPECT_EQ(Whole(t), text);
}

TEST(PieceTable, SliceOfALargeRangeHoldsPiecesNotBytes) {
  TKPieceTable t;
  t.Assign(dhe::TKOwnedStore::Copy(Bytes(std::string(1 << 20, 'q')), 1 << 20));
  const dhe::TKPieceList slice = t.Slice(1000, 900000);
  EXPECT_EQ(slice.Pieces.size(), 1u);
  EXPECT_EQ(slice.Size, 900000);
  EXPECT_EQ(slice.Pieces.front().Store.get(), t.Pieces().front().Store.get());
}

// ---- Many pieces: a deep tree ----

namespace pt = dhe::piecetree;

// What every tree must be: leaves all at one depth, every node but the root at least half full,
// each parent's figures those of its child. Returns what is wrong, or nothing.
std::string Malformed(const pt::Node* n, bool root, std::int64_t& length, std::int64_t& count, int& depth) {
  if (n->Count > pt::kFanout || (!root && n->Count < pt::kMinFill) || (root && !n->Leaf && n->Count < 2))
    return "a node of " + std::to_string(n->Count) + " entries";
  length = count = 0;
  depth = 1;
  if (n->Leaf) {
    for (int i = 0; i < n->Count; ++i) {
      if (pt::AsLeaf(n).Entries[i].Length <= 0) return "an empty piece";
      length += pt::AsLeaf(n).Entries[i].Length;
    }
    count = n->Count;
    return {};
  }
  for (int i = 0; i < n->Count; ++i) {
    const pt::ChildEntry& e = pt::AsInner(n).Entries[i];
    std::int64_t l = 0, c = 0;
    int d = 0;
    std::string wrong = Malformed(e.Child.Get(), false, l, c, d);
    if (!wrong.empty()) return wrong;
    if (l != e.Length || c != e.Count) return "a parent that miscounts its child";
    if (i > 0 && d + 1 != depth) return "leaves at different depths";
    depth = d + 1;
    length += l;
    count += c;
  }
  return {};
}

std::string Malformed(const dhe::TKPieceTree& t) {
  if (!t.Root) return t.Size == 0 && t.Count == 0 && t.Height == 0 ? "" : "figures of an empty tree";
  std::int64_t length = 0, count = 0;
  int depth = 0;
  std::string wrong = Malformed(t.Root.Get(), true, length, count, depth);
  if (wrong.empty() && (length != t.Size || count != std::int64_t(t.Count) || depth != t.Height))
    wrong = "the tree's figures";
  return wrong;
}

using Triple = std::tuple<const dhe::TKByteStore*, std::int64_t, std::int64_t>;

std::vector<Triple> Triples(const std::vector<dhe::TKPiece>& pieces) {
  std::vector<Triple> out;
  for (const dhe::TKPiece& p : pieces) out.emplace_back(p.Store.get(), p.Offset, p.Length);
  return out;
}

std::vector<Triple> Triples(const dhe::TKPieceTree& t) {
  std::vector<Triple> out;
  if (t.Size > 0)
    for (dhe::TKPieceCursor c(t, 0);; ) {
      out.emplace_back(c.Piece().Store.get(), c.Piece().Offset, c.Piece().Length);
      if (!c.Next()) break;
    }
  return out;
}

// Random splices, small and large, of a tree built from many pieces, against a vector of pieces:
// the same pieces in order after every step, the tree well formed, snapshots taken on the way
// untouched by the changes after them, and no change asking for memory its Reserve did not set
// aside.
TEST(PieceTree, RandomSplicesMatchAVectorOfPieces) {
  const auto store = dhe::TKOwnedStore::Copy(Bytes(std::string(1 << 16, 'p')), 1 << 16);
  struct Case {
    std::size_t pieces;
    int steps;
  };
  for (const Case c : {Case{0, 400}, Case{3000, 600}, Case{40000, 200}}) {
    SCOPED_TRACE(c.pieces);
    std::mt19937 rng(unsigned(c.pieces) + 3);
    const auto piece = [&] { return dhe::TKPiece{store, std::int64_t(rng() % 60000), 1 + std::int64_t(rng() % 50)}; };
    std::vector<dhe::TKPiece> model;
    for (std::size_t i = 0; i < c.pieces; ++i) model.push_back(piece());
    dhe::TKPieceTree tree = dhe::TKPieceTree::Build(model);
    ASSERT_EQ(Malformed(tree), "");
    dhe::TKPieceTreeSplicer splicer;
    std::vector<std::pair<dhe::TKPieceTree, std::vector<dhe::TKPiece>>> kept;
    for (int step = 0; step < c.steps; ++step) {
      const std::size_t n = model.size();
      // Mostly a few pieces either way; now and then hundreds put in, a span across many nodes
      // taken out, or most of the tree.
      std::size_t i = n ? rng() % n : 0, j = i + (n ? std::min<std::size_t>(rng() % 4, n - i) : 0), k = rng() % 4;
      const unsigned kind = rng() % 32;
      if (kind < 4) k = 200 + rng() % 400;
      if (kind == 4 || kind == 5) j = std::min(n, i + rng() % (n / 4 + 1));
      if (kind == 6) i = rng() % (n / 8 + 1), j = n - rng() % (n / 8 + 1);
      if (n > 0 && i >= j) j = i + 1;  // only an empty tree takes a splice of nothing
      std::int64_t from = 0, to = 0;
      for (std::size_t q = 0; q < j; ++q) (q < i ? from : to) += model[q].Length;
      to += from;
      splicer.Reserve(tree, k);
      std::vector<dhe::TKPiece> added;
      for (std::size_t q = 0; q < k; ++q) added.push_back(piece());
      splicer.Staging() = added;
      {
        dhe::test::FailingAllocations failing;
        splicer.Splice(tree, from, to);
        ASSERT_EQ(failing.Seen(), 0) << "step " << step << ": the change needed memory not set aside";
      }
      model.erase(model.begin() + std::ptrdiff_t(i), model.begin() + std::ptrdiff_t(j));
      model.insert(model.begin() + std::ptrdiff_t(i), added.begin(), added.end());
      ASSERT_EQ(Malformed(tree), "") << "step " << step;
      if (model.size() < 2000 || step % 10 == 0) {
        ASSERT_EQ(Triples(tree), Triples(model)) << "step " << step;
      }
      if (rng() % 16 == 0) kept.emplace_back(tree, model);
    }
    ASSERT_EQ(Triples(tree), Triples(model));
    for (const auto& [snapshot, pieces] : kept) {
      ASSERT_EQ(Malformed(snapshot), "");
      ASSERT_EQ(Triples(snapshot), Triples(pieces));
    }
  }
}

// A table of thousands of pieces, every other one from a store of its own so that none join.
TKPieceTable Deep(const std::string& text, std::size_t pieces) {
  std::vector<dhe::TKPiece> list;
  const auto a = dhe::TKOwnedStore::Copy(Bytes(text), std::int64_t(text.size()));
  const auto b = dhe::TKOwnedStore::Copy(Bytes(text), std::int64_t(text.size()));
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::int64_t from = std::int64_t(i * text.size() / pieces), to = std::int64_t((i + 1) * text.size() / pieces);
    list.push_back({i % 2 ? b : a, from, to - from});
  }
  TKPieceTable t;
  t.Restore(TKPieceTable::FromPieces(std::move(list)));
  return t;
}

std::string RandomText(std::mt19937& rng, std::size_t n) {
  std::string text(n, ' ');
  for (char& c : text) c = char('a' + rng() % 26);
  return text;
}

// Inserts, deletions and overwrites of every size over thousands of pieces, checked by every way
// of reading; snapshots put back later hold what they held.
TEST(PieceTable, ChangesOverThousandsOfPiecesMatchAString) {
  std::mt19937 rng(11);
  std::string model = RandomText(rng, 60000);
  TKPieceTable t = Deep(model, 6000);
  ASSERT_EQ(t.PieceCount(), 6000u);
  std::vector<std::pair<TKPieceTable::Snapshot, std::string>> kept;
  for (int step = 0; step < 1500; ++step) {
    const std::int64_t size = t.Size();
    const std::int64_t at = std::int64_t(rng() % std::uint32_t(size + 1));
    // Mostly a few bytes; now and then thousands of them, across many pieces.
    const std::int64_t want = rng() % 10 == 0 ? std::int64_t(rng() % 20000) : std::int64_t(rng() % 40) + 1;
    const std::int64_t n = std::min(want, size - at);
    // What goes in: new bytes, or a slice of the table itself (many pieces at once).
    dhe::TKPieceList list;
    std::string text;
    if (rng() % 2) {
      text = RandomText(rng, std::size_t(rng() % 8 + 1));
      list = t.Append(Bytes(text), std::int64_t(text.size()));
    } else {
      const std::int64_t from = std::int64_t(rng() % std::uint32_t(size + 1));
      list = t.Slice(from, want);
      text = model.substr(std::size_t(from), std::size_t(want));
    }
    t.Reserve(list.Pieces.size() + 4);
    // Around 60,000 bytes, so that the pieces stay many.
    int op = int(rng() % 3);
    if (op == 0 && size > 70000) op = 1;
    if (op == 1 && size < 50000) op = 0;
    switch (op) {
      case 0:
        t.Insert(at, list);
        model.insert(std::size_t(at), text);
        break;
      case 1:
        t.Erase(at, n);
        model.erase(std::size_t(at), std::size_t(n));
        break;
      default:
        t.Replace(at, n, list);
        model.replace(std::size_t(at), std::size_t(n), text);
        break;
    }
    ASSERT_EQ(t.Size(), std::int64_t(model.size())) << "step " << step;
    const std::int64_t a = std::int64_t(rng() % (model.size() + 1)), b = std::int64_t(rng() % (model.size() + 1));
    const std::int64_t lo = std::min(a, b), hi = std::max(a, b);
    const std::string part = model.substr(std::size_t(lo), std::size_t(hi - lo));
    ASSERT_EQ(t.ReadString(lo, hi), part) << "step " << step;
    ASSERT_EQ(t.Slice(lo, hi - lo).ToString(), part) << "step " << step;
    std::string backward;
    t.ForEachSpanBackward(lo, hi, [&](const std::uint8_t* p, std::int64_t len, std::int64_t) {
      backward.insert(0, reinterpret_cast<const char*>(p), std::size_t(len));
      return true;
    });
    ASSERT_EQ(backward, part) << "step " << step;
    if (lo < t.Size()) {
      ASSERT_EQ(char(t.At(lo)), model[std::size_t(lo)]) << "step " << step;
    }
    if (rng() % 50 == 0) kept.emplace_back(t.Save(), model);
    if (rng() % 200 == 0 && !kept.empty()) {
      // Back to an earlier state, and on from there.
      const auto& [snapshot, held] = kept[rng() % kept.size()];
      t.Restore(TKPieceTable::Snapshot(snapshot));
      model = held;
    }
  }
  ASSERT_EQ(Whole(t), model);
  std::size_t visited = 0;
  t.ForEachPiece([&visited](const dhe::TKPiece& p) { visited += p.Length > 0; });
  EXPECT_EQ(visited, t.PieceCount());
  EXPECT_EQ(t.Pieces().size(), t.PieceCount());
  for (auto& [snapshot, held] : kept) {
    t.Restore(std::move(snapshot));
    ASSERT_EQ(Whole(t), held);
  }
}

TEST(PieceTable, SnapshotsShareTheTableAndKeepWhatItHeld) {
  const std::string text(30000, 's');
  TKPieceTable t = Deep(text, 3000);
  const std::uint64_t version = t.Version();
  TKPieceTable::Snapshot before = t.Save();
  EXPECT_EQ(t.Version(), version);
  {
    // Taking a snapshot asks for no memory: it shares the nodes.
    dhe::test::FailingAllocations failing;
    TKPieceTable::Snapshot again = t.Save();
    EXPECT_EQ(failing.Seen(), 0);
  }
  t.Reserve(2);
  t.Erase(100, 29000);
  const std::string x = "x";
  const dhe::TKPieceList list = t.Append(Bytes(x), 1);
  t.Reserve(list.Pieces.size() + 2);
  t.Insert(50, list);
  EXPECT_EQ(Whole(t), std::string(50, 's') + "x" + std::string(950, 's'));
  t.Restore(std::move(before));
  EXPECT_NE(t.Version(), version);
  EXPECT_EQ(Whole(t), text);
  EXPECT_EQ(t.PieceCount(), 3000u);
}

// Each change over a deep table that a snapshot shares, with allocations failing at the first,
// the second ... until it goes through: every failure leaves the table as it was, and the change
// itself, once reserved for, asks for nothing.
TEST(PieceTable, ChangesOutOfMemoryLeaveTheTableAsItWas) {
  struct Case {
    const char* name;
    std::function<std::function<void()>(TKPieceTable&, std::string&)> prepare;  // returns the change
  };
  const auto insert = [](std::int64_t at, std::int64_t from, std::int64_t count) {
    return [=](TKPieceTable& t, std::string& model) -> std::function<void()> {
      const dhe::TKPieceList list = t.Slice(from, count);
      t.Reserve(list.Pieces.size() + 2);
      model.insert(std::size_t(at), model.substr(std::size_t(from), std::size_t(count)));
      return [&t, list, at] { t.Insert(at, list); };
    };
  };
  const auto erase = [](std::int64_t at, std::int64_t count) {
    return [=](TKPieceTable& t, std::string& model) -> std::function<void()> {
      t.Reserve(2);
      model.erase(std::size_t(at), std::size_t(count));
      return [&t, at, count] { t.Erase(at, count); };
    };
  };
  const Case cases[] = {
      {"a typed byte in the middle",
       [](TKPieceTable& t, std::string& model) -> std::function<void()> {
         const dhe::TKPieceList list = t.Append(Bytes("T"), 1);
         t.Reserve(list.Pieces.size() + 2);
         model.insert(12345, "T");
         return [&t, list] { t.Insert(12345, list); };
       }},
      {"thousands of pieces in the middle", insert(20001, 3, 15000)},
      {"a slice at the end", insert(40000, 0, 900)},
      {"a few bytes deleted", erase(777, 5)},
      {"most bytes deleted", erase(13, 39000)},
      {"everything deleted", erase(0, 40000)},
      {"thousands of pieces over thousands",
       [](TKPieceTable& t, std::string& model) -> std::function<void()> {
         const dhe::TKPieceList list = t.Slice(1, 20000);
         t.Reserve(list.Pieces.size() + 4);
         model.replace(5000, 10000, model.substr(1, 20000));
         return [&t, list] { t.Replace(5000, 10000, list); };
       }},
  };
  std::mt19937 rng(5);
  const std::string text = RandomText(rng, 40000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKPieceTable t = Deep(text, 4000);
    const TKPieceTable::Snapshot shared = t.Save();
    for (std::int64_t n = 1;; ++n) {
      std::string model = text;
      bool failed = false;
      {
        dhe::test::FailingAllocations failing(n);
        try {
          const std::function<void()> change = c.prepare(t, model);
          const std::int64_t seen = failing.Seen();
          change();
          EXPECT_EQ(failing.Seen(), seen) << "the change asked for memory";
        } catch (const dhe::EKOutOfMemory&) {
          failed = true;
          EXPECT_EQ(failing.Seen(), n);
        }
      }
      if (!failed) {
        EXPECT_GT(n, 1) << "the change never asked for memory";
        EXPECT_EQ(Whole(t), model);
        break;
      }
      ASSERT_EQ(Whole(t), text) << "failing allocation " << n;
      ASSERT_EQ(t.PieceCount(), 4000u);
    }
    t.Restore(TKPieceTable::Snapshot(shared));
    EXPECT_EQ(Whole(t), text);
  }
}

std::int64_t NaiveForward(const std::string& s, const std::string& p, std::int64_t from, std::int64_t stop, bool exact) {
  const auto fold = [exact](char c) { return !exact && c >= 'a' && c <= 'z' ? char(c - 32) : c; };
  for (std::int64_t q = std::max<std::int64_t>(from, 0); q < stop && q + std::int64_t(p.size()) <= std::int64_t(s.size()); ++q) {
    bool match = true;
    for (std::size_t i = 0; i < p.size() && match; ++i) match = fold(s[std::size_t(q) + i]) == fold(p[i]);
    if (match) return q;
  }
  return -1;
}

std::int64_t NaiveBackward(const std::string& s, const std::string& p, std::int64_t from, std::int64_t stop, bool exact) {
  for (std::int64_t q = std::min(from, std::int64_t(s.size() - p.size())); q >= std::max<std::int64_t>(stop, 0); --q)
    if (NaiveForward(s, p, q, q + 1, exact) == q) return q;
  return -1;
}

TEST(PieceSearch, FindsMatchesAcrossSeamsBothWays) {
  std::mt19937 rng(7);
  // Pieces of 1 to 5 bytes, so that most matches cross one or more seams.
  for (int round = 0; round < 60; ++round) {
    std::string text(std::size_t(200 + rng() % 200), ' ');
    for (char& c : text) c = "abAB"[rng() % 4];
    const TKPieceTable t = Cut(text, {1 + int(rng() % 5), 1, 3, 2 + int(rng() % 4)});
    for (int probe = 0; probe < 30; ++probe) {
      std::string pattern(std::size_t(1 + rng() % 7), ' ');
      for (char& c : pattern) c = "abAB"[rng() % 4];
      const bool exact = rng() % 2;
      const dhe::TKPattern finder = dhe::TKPattern::Text(pattern, exact);
      const std::int64_t size = std::int64_t(text.size());
      const std::int64_t a = std::int64_t(rng() % std::uint32_t(size)), b = std::int64_t(rng() % std::uint32_t(size));
      ASSERT_EQ(finder.FindForward(t, std::min(a, b), std::max(a, b)).Pos,
                NaiveForward(text, pattern, std::min(a, b), std::max(a, b), exact))
          << "round " << round << " pattern " << pattern;
      ASSERT_EQ(finder.FindBackward(t, std::max(a, b), std::min(a, b)).Pos,
                NaiveBackward(text, pattern, std::max(a, b), std::min(a, b), exact))
          << "round " << round << " pattern " << pattern;
    }
  }
}

TEST(PieceSearch, ProgressCanStopAScan) {
  const std::string text(std::size_t(40) << 20, 'z');
  TKPieceTable t;
  t.Assign(dhe::TKOwnedStore::Copy(Bytes(text), std::int64_t(text.size())));
  const dhe::TKPattern finder = dhe::TKPattern::Text("zy", true);
  std::int64_t told = 0;
  EXPECT_EQ(finder.FindForward(t, 0, t.Size(), [&](std::int64_t scanned) { return (told = scanned) < (20 << 20); }).Pos,
            dhe::kScanCancelled);
  EXPECT_GE(told, 20 << 20);
  EXPECT_LT(told, t.Size());
  EXPECT_EQ(finder.FindBackward(t, t.Size(), 0, [](std::int64_t) { return true; }).Pos, -1);
}

}  // namespace
