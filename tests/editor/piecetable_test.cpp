// The piece table against a plain string, and searching across the seams between pieces.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <algorithm>
#include <random>
#include <string>

#include "editor/document/kbytesearch.h"
#include "editor/document/kpiecesearch.h"
#include "editor/document/kpiecetable.h"

namespace {

using dhe::TKPieceTable;

// Only a view of the string's own memory, so the string has to outlive every use of the pointer.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

std::string Whole(const TKPieceTable& t) { return t.ReadString(0, t.Size()); }

// A table whose bytes are text, cut into pieces of the given lengths (each typed on its own).
TKPieceTable Cut(const std::string& text, const std::vector<int>& lengths) {
  TKPieceTable t;
  std::size_t at = 0;
  // The lengths repeat until the text is used up, and the last piece is cut short: ten characters
  // with lengths 4 and 3 become pieces of 4, 3 and 3.
  for (std::size_t i = 0; at < text.size(); ++i) {
    const std::size_t n = std::min<std::size_t>(text.size() - at, std::size_t(lengths[i % lengths.size()]));
    // Every other piece from a store of its own, so that neighbours never join.
    const dhe::TKPieceList list = i % 2 ? t.Append(Bytes(text) + at, std::int64_t(n))
                                        : dhe::TKPieceList{{{dhe::TKOwnedStore::Copy(Bytes(text) + at, std::int64_t(n)),
                                                             0, std::int64_t(n)}},
                                                           std::int64_t(n)};
    // Space is reserved before the change. Inserting inside a piece splits it, so the new pieces
    // may come with two halves around them, hence the 2.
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
    // The bytes are set only when the mapping succeeded; the caller checks for null before using
    // the store.
    if (p) SetBytes(static_cast<const std::uint8_t*>(p), size);
#else
    void* p = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) SetBytes(static_cast<const std::uint8_t*>(p), size);
#endif
  }
  ~ZeroStore() override {
#ifdef _WIN32
    // MEM_RELEASE frees the whole reservation and requires a size of 0, whereas munmap below needs
    // the length again.
    if (Bytes()) ::VirtualFree(const_cast<std::uint8_t*>(Bytes()), 0, MEM_RELEASE);
#else
    if (Bytes()) ::munmap(const_cast<std::uint8_t*>(Bytes()), std::size_t(size_));
#endif
  }

 private:
  // Kept for the destructor, which has to unmap the same length that was mapped.
  std::int64_t size_;
};

// Random inserts, deletions, overwrites and re-inserted slices, all at or after base, checked
// against a string that holds the bytes from base on.
void RandomChangesMatchAString(unsigned seed, std::int64_t base) {
  // The generator gives the same sequence for the same seed, so the seed and step in a failure
  // message are enough to repeat it.
  std::mt19937 rng(seed);
  std::string model = "0123456789abcdef";
  TKPieceTable t;
  if (base > 0) {
    auto zeros = std::make_shared<ZeroStore>(base);
    ASSERT_NE(zeros->Bytes(), nullptr);
    t.Assign(std::move(zeros));
    // The model text goes right behind the zeros, so position base in the table is position 0 in
    // the model.
    const dhe::TKPieceList tail = t.Append(Bytes(model), std::int64_t(model.size()));
    t.Reserve(3);
    t.Insert(base, tail);
  } else {
    t.Assign(dhe::TKOwnedStore::Copy(Bytes(model), std::int64_t(model.size())));
  }
  // Reads only from base on; comparing the zeros as well in every step would mean going through
  // gigabytes.
  const auto tailOf = [&t, base] { return t.ReadString(base, t.Size()); };
  std::vector<std::pair<dhe::TKPieceList, std::string>> kept;  // slices and what they held
  for (int step = 0; step < 400; ++step) {
    const std::int64_t size = t.Size() - base;
    // The remainder by size + 1 allows the position just past the last byte, and also works when
    // everything has been deleted.
    const std::int64_t at = base + std::int64_t(rng() % std::uint32_t(size + 1));
    // Deleting and overwriting use n, which is cut at the end: with 16 bytes, place 14 and count
    // 5, n is 2. At the very end it is 0, so empty changes are tried too. Inserting uses the full
    // count.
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
        // The slice is taken before the bytes are erased. It must keep them readable afterwards,
        // as undo would need.
        kept.emplace_back(t.Slice(at, n), model.substr(m, std::size_t(n)));
        t.Reserve(2);
        t.Erase(at, n);
        model.erase(m, std::size_t(n));
        break;
      case 2: {
        const dhe::TKPieceList list = t.Append(Bytes(bytes), n);
        // Replacing asks for more room than inserting, 4 pieces on top of the new ones.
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
    // A failed ASSERT leaves only this function, so the tests that call it ask for a fatal failure
    // after each seed.
    ASSERT_EQ(tailOf(), model) << "seed " << seed << " step " << step;
    ASSERT_EQ(t.Size(), base + std::int64_t(model.size()));
  }
  // The slices still read as they did when taken, after all later changes to the table.
  for (const auto& [list, text] : kept) ASSERT_EQ(list.ToString(), text);
  // Reading a byte, a range and run by run agree with the model anywhere.
  for (std::int64_t i = base; i < t.Size(); ++i) ASSERT_EQ(char(t.At(i)), model[std::size_t(i - base)]);
  std::string backward;
  t.ForEachSpanBackward(base + 3, t.Size() - 2, [&](const std::uint8_t* p, std::int64_t n, std::int64_t) {
    // The runs arrive from last to first, each with its bytes in normal order, so putting each one
    // in front rebuilds the text. Returning true asks for the next run.
    backward.insert(0, reinterpret_cast<const char*>(p), std::size_t(n));
    return true;
  });
  // The range leaves out three bytes at the front and two at the back, so there is something to
  // compare only with at least six.
  if (model.size() > 5) {
    EXPECT_EQ(backward, model.substr(3, model.size() - 5));
  }
  if (base > 0) {
    // The changes at base must not have touched the zeros right before it.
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
    // 5 GiB less 4096 bytes is more than 32 bits can hold, so a position cut to 32 bits anywhere
    // on the way would read or change the wrong place.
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
    // Each byte goes right behind the one before, both in the table and in the append room; both
    // are needed for the pieces to join.
    t.Insert(100 + i, list);
  }
  // The first 100 bytes of the file, the 500 typed ones and the remaining 900.
  EXPECT_EQ(t.PieceCount(), 3u);
  EXPECT_EQ(t.Size(), 1500);
  EXPECT_EQ(t.At(100 + 499), std::uint8_t(499 % 256));
  // Deleting what was typed joins the two halves of the file again.
  t.Reserve(2);
  // The halves are neighbours again in the same store, so they can become one piece.
  t.Erase(100, 500);
  EXPECT_EQ(t.PieceCount(), 1u);
  EXPECT_EQ(Whole(t), base);
}

TEST(PieceTable, SliceOfALargeRangeHoldsPiecesNotBytes) {
  TKPieceTable t;
  t.Assign(dhe::TKOwnedStore::Copy(Bytes(std::string(1 << 20, 'q')), 1 << 20));
  const dhe::TKPieceList slice = t.Slice(1000, 900000);
  EXPECT_EQ(slice.Pieces.size(), 1u);
  EXPECT_EQ(slice.Size, 900000);
  // The slice points to the very store of the table, which shows that the 900000 bytes were not
  // copied.
  EXPECT_EQ(slice.Pieces.front().Store.get(), t.Pieces().front().Store.get());
}

// The plain reference for the search. A match has to begin in from up to but not including stop;
// it may run past stop but not past the end of the text.
std::int64_t NaiveForward(const std::string& s, const std::string& p, std::int64_t from, std::int64_t stop, bool exact) {
  // Folds only the letters a to z, by subtracting 32: 'a' is 97 and becomes 65, 'A'.
  const auto fold = [exact](char c) { return !exact && c >= 'a' && c <= 'z' ? char(c - 32) : c; };
  for (std::int64_t q = std::max<std::int64_t>(from, 0); q < stop && q + std::int64_t(p.size()) <= std::int64_t(s.size()); ++q) {
    bool match = true;
    for (std::size_t i = 0; i < p.size() && match; ++i) match = fold(s[std::size_t(q) + i]) == fold(p[i]);
    if (match) return q;
  }
  return -1;
}

std::int64_t NaiveBackward(const std::string& s, const std::string& p, std::int64_t from, std::int64_t stop, bool exact) {
  // Here both ends count as possible beginnings of a match. The first place tried is moved back so
  // that the pattern still fits. The pattern must not be longer than the text, or the unsigned
  // difference would wrap.
  for (std::int64_t q = std::min(from, std::int64_t(s.size() - p.size())); q >= std::max<std::int64_t>(stop, 0); --q)
    if (NaiveForward(s, p, q, q + 1, exact) == q) return q;
  return -1;
}

TEST(PieceSearch, FindsMatchesAcrossSeamsBothWays) {
  std::mt19937 rng(7);
  // Pieces of 1 to 5 bytes, so that most matches cross one or more seams.
  for (int round = 0; round < 60; ++round) {
    std::string text(std::size_t(200 + rng() % 200), ' ');
    // Two letters in both cases: short patterns match often, and exact and folded searches give
    // different answers.
    for (char& c : text) c = "abAB"[rng() % 4];
    const TKPieceTable t = Cut(text, {1 + int(rng() % 5), 1, 3, 2 + int(rng() % 4)});
    for (int probe = 0; probe < 30; ++probe) {
      std::string pattern(std::size_t(1 + rng() % 7), ' ');
      for (char& c : pattern) c = "abAB"[rng() % 4];
      const bool exact = rng() % 2;
      const dhe::TKByteFinder finder(pattern, exact);
      const std::int64_t size = std::int64_t(text.size());
      // Drawn in any order and sorted at each call. When both are equal, the forward range is
      // empty and the backward one still holds a single place.
      const std::int64_t a = std::int64_t(rng() % std::uint32_t(size)), b = std::int64_t(rng() % std::uint32_t(size));
      ASSERT_EQ(dhe::FindForward(t, finder, std::min(a, b), std::max(a, b)),
                NaiveForward(text, pattern, std::min(a, b), std::max(a, b), exact))
          << "round " << round << " pattern " << pattern;
      ASSERT_EQ(dhe::FindBackward(t, finder, std::max(a, b), std::min(a, b)),
                NaiveBackward(text, pattern, std::max(a, b), std::min(a, b), exact))
          << "round " << round << " pattern " << pattern;
    }
  }
}

TEST(PieceSearch, ProgressCanStopAScan) {
  const std::string text(std::size_t(40) << 20, 'z');
  TKPieceTable t;
  t.Assign(dhe::TKOwnedStore::Copy(Bytes(text), std::int64_t(text.size())));
  // The text has no y, so the scan can end only at the end of the data or by being stopped.
  const dhe::TKByteFinder finder("zy", true);
  std::int64_t told = 0;
  // Returning false stops the scan, here at the first report of 20 MiB or more. The result is a
  // value of its own, so the caller can tell a stopped search from one without a match.
  EXPECT_EQ(dhe::FindForward(t, finder, 0, t.Size(), [&](std::int64_t scanned) { return (told = scanned) < (20 << 20); }),
            dhe::kScanCancelled);
  EXPECT_GE(told, 20 << 20);
  EXPECT_LT(told, t.Size());
  // With progress that always agrees, the backward scan runs to the start and reports plainly that
  // nothing was found.
  EXPECT_EQ(dhe::FindBackward(t, finder, t.Size(), 0, [](std::int64_t) { return true; }), -1);
}

}  // namespace
