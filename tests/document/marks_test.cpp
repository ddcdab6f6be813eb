// Marks in the document: how they follow inserted, erased and overwritten bytes, how undo and
// redo put them back, checked against a plain model through long random runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"
#include "support/failingallocations.h"

namespace dhe {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of TKMark and not in the test's own. The stream keeps its number base between values, which is
// why std::dec follows the colour.
inline void PrintTo(const TKMark& m, std::ostream* os) {
  *os << "#" << m.Id << " [" << m.Start << ", " << m.End << ") \"" << m.Name << "\" " << std::hex << m.Color << std::dec
      << (m.Note.empty() ? "" : " note") << (m.Flagged ? " flagged" : "");
}
}  // namespace dhe

namespace dhe::test {
namespace {

using Op = TKHexDocument::TKByteOp;

// Counts the two kinds of notice apart, so that a test can tell a change of bytes that moves marks
// from a change to the marks themselves.
class MarkListener : public TKHexDocumentListener {
 public:
  void DocumentChanged(const TKByteChange&, bool) override { ++bytes; }
  void MarksChanged() override { ++marks; }
  int bytes = 0, marks = 0;
};

// The bytes run from a to z over and over. SetData drops the marks a document has, so a test fills
// the document first and adds its marks afterwards.
void Fill(TKHexDocument& d, std::int64_t size) {
  std::string bytes(std::size_t(size), ' ');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
  d.SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), size});
}

// The kind handed over is the reverse of the operation: an erasure goes with ckInsertBytes, an
// insertion with ckDeleteBytes. The filler string is cut at zero length because a negative count
// turned into std::size_t would ask for a huge string; count itself is passed on as it came.
bool Change(TKHexDocument& d, Op op, std::int64_t at, std::int64_t count) {
  const std::string bytes(std::size_t(std::max<std::int64_t>(count, 0)), 'x');
  const TKHexEditorChangeKind kind = op == Op::Erase ? ckInsertBytes : op == Op::Insert ? ckDeleteBytes : ckDeleteByte;
  return d.ChangeBytes(op, kind, at, reinterpret_cast<const std::uint8_t*>(bytes.data()), count);
}

// Id, Note and Flagged keep their defaults. The id that counts is the one AddMark returns, so a
// test that compares whole marks has to store it in its own copy first.
TKMark Mark(std::int64_t start, std::int64_t end, const std::string& name = "m", std::uint32_t color = 0x4FC3F7) {
  TKMark m;
  m.Start = start;
  m.End = end;
  m.Name = name;
  m.Color = color;
  return m;
}

// Undo and Redo are plain functions of one document so that they can be passed as the step or the
// way back to EveryFailureLeavesAllAsItWas.
void Undo(TKHexDocument& d) { d.Undo(false); }

void Redo(TKHexDocument& d) { d.Redo(false); }

// The id settles equal starts, which makes the order total. The model has to sort just as the
// document lists its marks, since whole lists are compared element by element.
bool ByStartThenId(const TKMark& a, const TKMark& b) { return a.Start != b.Start ? a.Start < b.Start : a.Id < b.Id; }

// ---- The rules at the edges ----

TEST(Marks, FollowTheBytesAtTheEdgesAndComeBackWithUndo) {
  // No mark in a document can start here, as ranges are cut to begin at 0 or later.
  constexpr std::int64_t kGone = -1;
  struct Case {
    const char* what;
    Op op;
    std::int64_t at, count;
    std::int64_t start, end;  // of the mark [10, 20) afterwards, or kGone
  };
  // Ranges are half-open, so an edit at 20 lies behind the mark [10, 20) and one at 10 touches its
  // start. For example, erasing 4 bytes at 8 takes 8 to 11: the start 10 falls into the gap and
  // goes to 8, the end 20 moves to 16.
  const Case cases[] = {
      {"insert before it", Op::Insert, 4, 3, 13, 23},
      {"insert at its start: the new bytes come before it", Op::Insert, 10, 3, 13, 23},
      {"insert inside it", Op::Insert, 15, 3, 10, 23},
      {"insert before its last byte", Op::Insert, 19, 3, 10, 23},
      {"insert at its end", Op::Insert, 20, 3, 10, 20},
      {"insert after it", Op::Insert, 30, 3, 10, 20},
      {"erase before it", Op::Erase, 2, 5, 5, 15},
      {"erase up to its start", Op::Erase, 5, 5, 5, 15},
      {"erase across its start", Op::Erase, 8, 4, 8, 16},
      {"erase from its start", Op::Erase, 10, 2, 10, 18},
      {"erase inside it", Op::Erase, 12, 3, 10, 17},
      {"erase up to its end", Op::Erase, 18, 2, 10, 18},
      {"erase across its end", Op::Erase, 18, 5, 10, 18},
      {"erase from its end", Op::Erase, 20, 5, 10, 20},
      {"erase all but its first byte", Op::Erase, 11, 9, 10, 11},
      {"erase all but its last byte", Op::Erase, 10, 9, 10, 11},
      {"erase exactly it", Op::Erase, 10, 10, kGone, kGone},
      {"erase over it", Op::Erase, 5, 20, kGone, kGone},
      {"overwrite over it", Op::Overwrite, 5, 20, 10, 20},
      {"overwrite inside it", Op::Overwrite, 12, 3, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKHexDocument d;
    Fill(d, 40);
    // Name, colour, note and flag are all set to something other than a default, so that the
    // comparison after undo also shows whether a mark that was wholly erased comes back with every
    // field.
    TKMark original = Mark(10, 20, "header \"v2\"", 0x81C784);
    original.Note = "a note";
    original.Flagged = true;
    original.Id = d.AddMark(original);
    ASSERT_NE(original.Id, 0u);
    const std::uint64_t neighbour = d.AddMark(Mark(0, 2, "first"));  // far from every change
    ASSERT_TRUE(Change(d, c.op, c.at, c.count));

    const std::optional<TKMark> after = d.Marks().Find(original.Id);
    if (c.start == kGone) {
      EXPECT_FALSE(after.has_value());
      EXPECT_EQ(d.Marks().Count(), 1u);
    } else {
      ASSERT_TRUE(after.has_value());
      EXPECT_EQ(after->Start, c.start);
      EXPECT_EQ(after->End, c.end);
      EXPECT_EQ(after->Name, original.Name);
    }
    // The lowest erasure begins at 2, exactly where this mark ends, and the lowest insertion is at
    // 4, so its end has to stay at 2 in all the cases.
    EXPECT_EQ(d.Marks().Find(neighbour)->End, 2);

    Undo(d);
    EXPECT_EQ(d.Marks().Find(original.Id), original);
    Redo(d);
    // Where the mark was erased, after holds no value, so this also demands that redo takes the
    // mark away again.
    EXPECT_EQ(d.Marks().Find(original.Id), after);
    Undo(d);
    EXPECT_EQ(d.Marks().Find(original.Id), original);
    EXPECT_TRUE(d.Marks().Consistent());
  }
}

// Take the mark [10, 20). Erasing 3 at 12 leaves [10, 17), and putting 3 bytes back at 12 gives
// [10, 20) by the ordinary rules. Erasing 2 at 10 leaves [10, 18), but bytes put back at its start
// would push it to [12, 20), and after erasing 2 at 18 they would land behind its end. In those
// cases the old range has to be stored.
TEST(Marks, OnlyAnErasureThatTakesAnEndOfAMarkKeepsItForUndo) {
  // An erasure strictly inside a mark needs no record: the bytes that come back make it grow.
  const struct {
    std::int64_t at, count;
    bool kept;
  } cases[] = {{12, 3, false}, {11, 8, false}, {10, 2, true}, {18, 2, true}, {8, 4, true}, {5, 20, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("erase " + std::to_string(c.count) + " at " + std::to_string(c.at));
    TKHexDocument d;
    Fill(d, 40);
    ASSERT_NE(d.AddMark(Mark(10, 20, "m")), 0u);
    ASSERT_TRUE(Change(d, Op::Erase, c.at, c.count));
    // Adding a mark makes no history record, so the erasure is item 0.
    EXPECT_EQ(d.History().Item(0).MarkJournal != nullptr, c.kept);
  }
}

// A range is first cut to the 40 bytes and then has to hold at least one: [30, 50) becomes [30,
// 40), while [40, 50) has nothing left. Refusal is told by the id 0, which therefore can never
// belong to a mark. In an empty document each range is refused.
TEST(Marks, AddingCutsTheRangeToTheBytesAndRefusesEmptyOnes) {
  struct Case {
    std::int64_t start, end;
    bool added;
    std::int64_t startAfter, endAfter;
  };
  const Case cases[] = {
      {-5, 10, true, 0, 10}, {30, 50, true, 30, 40}, {0, 40, true, 0, 40},
      {40, 50, false, 0, 0}, {5, 5, false, 0, 0},     {7, 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
    TKHexDocument d;
    Fill(d, 40);
    const std::uint64_t id = d.AddMark(Mark(c.start, c.end));
    EXPECT_EQ(id != 0, c.added);
    if (!c.added) {
      EXPECT_EQ(d.Marks().Count(), 0u);
      continue;
    }
    EXPECT_EQ(d.Marks().Find(id)->Start, c.startAfter);
    EXPECT_EQ(d.Marks().Find(id)->End, c.endAfter);
  }
  TKHexDocument empty;
  EXPECT_EQ(empty.AddMark(Mark(0, 1)), 0u);
}

// The running totals in heard.marks matter as much as the results: a call that changes marks gives
// one notice, a refused call gives none.
TEST(Marks, UpdatingRemovingAndSettingTellTheListeners) {
  TKHexDocument d;
  Fill(d, 100);
  MarkListener heard;
  d.AddListener(heard);
  const std::uint64_t a = d.AddMark(Mark(10, 20, "a"));
  const std::uint64_t b = d.AddMark(Mark(15, 30, "b"));
  EXPECT_EQ(heard.marks, 2);
  EXPECT_NE(a, b);

  TKMark changed = *d.Marks().Find(a);
  changed.Name = "renamed";
  changed.Color = 0x123456;
  changed.End = 500;  // cut to the bytes
  EXPECT_TRUE(d.UpdateMark(changed));
  EXPECT_EQ(d.Marks().Find(a)->Name, "renamed");
  EXPECT_EQ(d.Marks().Find(a)->End, 100);
  EXPECT_EQ(heard.marks, 3);
  // An unknown id and a range without bytes are both refused, and neither may touch the mark or
  // reach the listener.
  changed.Id = 999;
  EXPECT_FALSE(d.UpdateMark(changed));
  changed.Id = a;
  changed.Start = changed.End = 50;
  EXPECT_FALSE(d.UpdateMark(changed));
  EXPECT_EQ(heard.marks, 3);

  // Version is what shows that marks moved along with the bytes, because MarksChanged is not
  // called for that. Whoever keeps a copy of the marks cannot rely on MarksChanged alone.
  const std::uint64_t before = d.Marks().Version();
  ASSERT_TRUE(Change(d, Op::Insert, 0, 4));  // moves both: told as a change of bytes only
  EXPECT_NE(d.Marks().Version(), before);
  EXPECT_EQ(heard.marks, 3);
  EXPECT_EQ(heard.bytes, 1);

  EXPECT_TRUE(d.RemoveMark(b));
  EXPECT_FALSE(d.RemoveMark(b));
  EXPECT_EQ(heard.marks, 4);

  // The insertion made the document 104 bytes long, so [90, 200) is cut to 104 and [200, 300)
  // falls away, as does the empty range. Setting the whole list gives a single notice, however
  // many marks it holds.
  d.SetMarks({Mark(-3, 5, "cut"), Mark(90, 200, "end"), Mark(200, 300, "beyond"), Mark(7, 7, "empty")});
  EXPECT_EQ(heard.marks, 5);
  const std::vector<TKMark> set = d.Marks().All();
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0].Start, 0);
  EXPECT_EQ(set[0].End, 5);
  EXPECT_EQ(set[1].Start, 90);
  EXPECT_EQ(set[1].End, 104);
  for (const TKMark& m : set) EXPECT_GT(m.Id, b);  // ids are never used twice
  d.ClearMarks();
  EXPECT_EQ(heard.marks, 6);
  EXPECT_TRUE(d.Marks().Empty());
  // The listener is declared after the document and so destroyed before it; it has to be taken off
  // while it still exists.
  d.RemoveListener(heard);
}

// The marks are chosen to touch: two share the start 100, and one begins at 400 where another
// ends. The one with the shorter range at 100 was added later, so its higher id puts it second.
TEST(Marks, QueriesFindOverlappingAndCoveringMarksInOrder) {
  TKHexDocument d;
  Fill(d, 1000);
  const std::uint64_t outer = d.AddMark(Mark(100, 400, "outer"));
  const std::uint64_t inner = d.AddMark(Mark(150, 160, "inner"));
  const std::uint64_t same = d.AddMark(Mark(100, 120, "same start"));
  const std::uint64_t later = d.AddMark(Mark(400, 410, "touching"));
  const auto ids = [](const std::vector<TKMark>& marks) {
    std::vector<std::uint64_t> v;
    for (const TKMark& m : marks) v.push_back(m.Id);
    return v;
  };
  EXPECT_EQ(ids(d.Marks().All()), (std::vector<std::uint64_t>{outer, same, inner, later}));
  EXPECT_EQ(ids(d.Marks().Overlapping(0, 100)), std::vector<std::uint64_t>{});
  // The range [119, 151) reaches just the last byte of [100, 120) and the first byte of [150,
  // 160), so an error of one at either end would lose a mark here.
  EXPECT_EQ(ids(d.Marks().Overlapping(119, 151)), (std::vector<std::uint64_t>{outer, same, inner}));
  EXPECT_EQ(ids(d.Marks().Overlapping(399, 401)), (std::vector<std::uint64_t>{outer, later}));
  EXPECT_EQ(ids(d.Marks().Overlapping(410, 1000)), std::vector<std::uint64_t>{});
  EXPECT_EQ(ids(d.Marks().Covering(159)), (std::vector<std::uint64_t>{outer, inner}));
  // Offset 160 is the end of the inner mark and no longer one of its bytes.
  EXPECT_EQ(ids(d.Marks().Covering(160)), (std::vector<std::uint64_t>{outer}));
  EXPECT_EQ(ids(d.Marks().Covering(400)), (std::vector<std::uint64_t>{later}));
}

// ---- Between edits, the user's own changes to marks ----

TEST(Marks, MarksMadeBetweenEditsFollowUndoAndComeBackWithRedo) {
  TKHexDocument d;
  Fill(d, 40);
  ASSERT_TRUE(Change(d, Op::Insert, 10, 5));  // bytes 10..15 are new
  const std::uint64_t inside = d.AddMark(Mark(11, 13, "inside the new bytes"));
  const std::uint64_t across = d.AddMark(Mark(8, 12, "across their start"));
  Undo(d);
  EXPECT_FALSE(d.Marks().Find(inside).has_value());  // no byte of it is left
  EXPECT_EQ(d.Marks().Find(across)->End, 10);
  // The ordinary rules alone would not restore these marks: one is gone, and the other is now [8,
  // 10), whose end stays put when bytes come in at 10. Getting 12 back means that undo has to keep
  // what it took from them.
  Redo(d);
  EXPECT_EQ(d.Marks().Find(inside)->Start, 11);
  EXPECT_EQ(d.Marks().Find(inside)->End, 13);
  EXPECT_EQ(d.Marks().Find(across)->End, 12);
  EXPECT_EQ(d.Marks().Find(inside)->Name, "inside the new bytes");

  ASSERT_TRUE(Change(d, Op::Erase, 20, 10));
  const std::uint64_t over = d.AddMark(Mark(15, 25, "over the place"));
  Undo(d);  // the bytes come back inside it: it grows
  EXPECT_EQ(d.Marks().Find(over)->End, 35);
  Redo(d);
  EXPECT_EQ(d.Marks().Find(over)->End, 25);
}

TEST(Marks, WhatTheUserChangedStaysWhenUndoPutsMarksBack) {
  TKHexDocument d;
  Fill(d, 40);
  const std::uint64_t renamed = d.AddMark(Mark(10, 20, "old name"));
  const std::uint64_t moved = d.AddMark(Mark(5, 15, "moved"));
  const std::uint64_t removed = d.AddMark(Mark(14, 30, "removed"));
  // The erasure takes 12 to 17. The mark [10, 20) only shrinks to [10, 14) and can grow back by
  // itself, but [5, 15) loses its end and [14, 30) its start. Those two have stored ranges, which
  // undo must not put back once the user has moved or removed the marks.
  ASSERT_TRUE(Change(d, Op::Erase, 12, 6));  // cuts into all three

  TKMark r = *d.Marks().Find(renamed);
  r.Name = "new name";
  r.Color = 0xE57373;
  ASSERT_TRUE(d.UpdateMark(r));
  TKMark m = *d.Marks().Find(moved);
  m.Start = 2;
  m.End = 4;
  ASSERT_TRUE(d.UpdateMark(m));
  ASSERT_TRUE(d.RemoveMark(removed));

  Undo(d);
  EXPECT_EQ(d.Marks().Find(renamed)->Start, 10);  // its range comes back, with the new name
  EXPECT_EQ(d.Marks().Find(renamed)->End, 20);
  EXPECT_EQ(d.Marks().Find(renamed)->Name, "new name");
  EXPECT_EQ(d.Marks().Find(renamed)->Color, 0xE57373u);
  EXPECT_EQ(d.Marks().Find(moved)->Start, 2);  // the range the user set only follows the bytes
  EXPECT_EQ(d.Marks().Find(moved)->End, 4);
  EXPECT_FALSE(d.Marks().Find(removed).has_value());
  Redo(d);
  EXPECT_EQ(d.Marks().Find(renamed)->End, 14);
  EXPECT_FALSE(d.Marks().Find(removed).has_value());

  // The erasure has just been redone, so the undo that follows again meets stored ranges of the
  // old marks.
  d.SetMarks({Mark(0, 3, "restored")});
  Undo(d);  // the marks set anew have no past: none of the old ones comes back
  ASSERT_EQ(d.Marks().Count(), 1u);
  EXPECT_EQ(d.Marks().All()[0].Name, "restored");
}

TEST(Marks, ReplacingTheBytesWholeClearsThemAndInsertingDataMovesThem) {
  TKHexDocument other;
  Fill(other, 10);
  const struct {
    const char* what;
    void (*replace)(TKHexDocument&, TKHexDocument&);
  } cases[] = {
      {"SetData", [](TKHexDocument& d, TKHexDocument&) { Fill(d, 60); }},
      {"Clear", [](TKHexDocument& d, TKHexDocument&) { d.Clear(); }},
      {"AssignBytes", [](TKHexDocument& d, TKHexDocument& o) { d.AssignBytes(o); }},
  };
  // Each of these takes the place of all the bytes, after which an old offset would point at
  // unrelated data. InsertData below keeps the bytes and so keeps the mark, moving it like any
  // insertion.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TKHexDocument d;
    Fill(d, 40);
    d.AddMark(Mark(1, 5));
    c.replace(d, other);
    EXPECT_TRUE(d.Marks().Empty());
  }
  TKHexDocument d;
  Fill(d, 40);
  const std::uint64_t id = d.AddMark(Mark(10, 20));
  std::string more = "12345";
  d.InsertData(15, {reinterpret_cast<std::uint8_t*>(more.data()), 5});
  EXPECT_EQ(d.Marks().Find(id)->End, 25);
  // A position of -1 must leave the mark's end where the first insertion put it.
  d.InsertData(-1, {reinterpret_cast<std::uint8_t*>(more.data()), 5});
  EXPECT_EQ(d.Marks().Find(id)->End, 25);
}

// ---- A step that fails ----

struct Picture {
  std::string bytes;
  std::vector<TKMark> marks;
  std::int32_t position;
  friend bool operator==(const Picture&, const Picture&) = default;
};

// Copies everything a failed step could leave half done. The pictures are taken outside the scopes
// of FailingAllocations, so that memory they need themselves does not mix with what the step asks
// for.
Picture PictureOf(const TKHexDocument& d) {
  return {d.ReadString(0, d.Size()), d.Marks().All(), d.History().Position()};
}

// Every allocation the step asks for is made to fail in turn: each failure leaves the bytes,
// the marks and the history's position as they were, and the step then succeeds as it would have.
// back undoes the step.
void EveryFailureLeavesAllAsItWas(TKHexDocument& d, const std::function<void(TKHexDocument&)>& step,
                                  const std::function<void(TKHexDocument&)>& back) {
  const Picture before = PictureOf(d);
  std::int64_t asked = 0;
  {
    // The limit is far beyond what a step can ask for, so nothing fails in this first run and it
    // only counts the allocations.
    FailingAllocations counting(std::int64_t(1) << 40);
    step(d);
    asked = counting.Seen();
  }
  const Picture after = PictureOf(d);
  // A step that changed nothing, or a way back that did not restore everything, would make the
  // comparisons in the loop meaningless.
  ASSERT_NE(after, before);
  back(d);
  ASSERT_EQ(PictureOf(d), before);
  ASSERT_GT(asked, 0);
  // The count comes from one run, so the step has to ask for as many allocations each time it
  // starts from the same picture. If it asked for fewer, the last rounds would not throw and the
  // test would fail.
  for (std::int64_t n = 1; n <= asked; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(asked) + " fails");
    {
      FailingAllocations failing(n);
      EXPECT_THROW(step(d), EKOutOfMemory);
    }
    // The next round starts from this state, so the loop cannot go on once it differs.
    ASSERT_EQ(PictureOf(d), before);
    ASSERT_TRUE(d.Marks().Consistent());
  }
  step(d);
  EXPECT_EQ(PictureOf(d), after);
}

TEST(Marks, AStepThatRunsOutOfMemoryLeavesTheMarksWithTheBytes) {
  TKHexDocument d;
  Fill(d, 200);
  d.AddMark(Mark(10, 30, "cut"));
  d.AddMark(Mark(12, 16, "taken"));
  d.AddMark(Mark(100, 150, "moved"));
  // This moves the marks to [13, 33), [15, 19) and [103, 153). Erasing 10 bytes at 15 then
  // shortens the first, removes the second and shifts the third, so one step covers all three
  // outcomes.
  ASSERT_TRUE(Change(d, Op::Insert, 0, 3));
  {
    SCOPED_TRACE("erase");
    EveryFailureLeavesAllAsItWas(d, [](TKHexDocument& x) { Change(x, Op::Erase, 15, 10); }, Undo);
  }
  {
    SCOPED_TRACE("undo");
    // The blocks depend on their order, as each call leaves its step done: the erasure is in place
    // for this undo, undone for the redo after it, and in place again for the replacement.
    EveryFailureLeavesAllAsItWas(d, Undo, Redo);
  }
  {
    SCOPED_TRACE("redo");
    EveryFailureLeavesAllAsItWas(d, Redo, Undo);
  }
  {
    SCOPED_TRACE("replace all");
    // A replacement makes several history records, so one undo is not a full way back. The
    // insertion and the erasure before it are the first two records, hence the loop down to
    // position 2.
    EveryFailureLeavesAllAsItWas(
        d, [](TKHexDocument& x) { x.ReplaceMatches({5, 14, 40}, 3, "zz"); },
        [](TKHexDocument& x) {
          while (x.History().Position() > 2) Undo(x);
        });
  }
}

// ---- Against a plain model ----

// One record's change of bytes: removed bytes go from at, then inserted bytes come there.
struct ModelEdit {
  // Overwrites and caret records enter with both counts zero. They move no mark but keep the
  // model's history as long as the document's.
  std::int64_t at = 0, removed = 0, inserted = 0;
};

// The rules, as where each end of a mark goes: a start moves with bytes put in at it or before
// it, an end only with bytes put in before it; an erased range takes the ends inside it to its
// start; a mark whose ends meet is gone.
void PutIn(std::vector<TKMark>& marks, std::int64_t at, std::int64_t n) {
  for (TKMark& m : marks) {
    // Since an end lies beyond its start, a start that moves takes its end along. Putting bytes in
    // can therefore never empty a mark or turn it round.
    m.Start = m.Start >= at ? m.Start + n : m.Start;
    m.End = m.End > at ? m.End + n : m.End;
  }
}

void TakeOut(std::vector<TKMark>& marks, std::int64_t at, std::int64_t n) {
  // Offsets before the gap stay, those in it go to its start, those behind it close up. Erasing 20
  // at 5 sends both ends of [10, 20) to 5, and the mark is dropped below; it can be judged only
  // after both ends have moved.
  const auto to = [at, n](std::int64_t x) { return x < at ? x : x < at + n ? at : x - n; };
  for (TKMark& m : marks) {
    m.Start = to(m.Start);
    m.End = to(m.End);
  }
  std::erase_if(marks, [](const TKMark& m) { return m.End <= m.Start; });
}

// Removal has to come first: in the other order the bytes just put in at the same offset would be
// taken out again.
void Apply(std::vector<TKMark>& marks, const ModelEdit& e) {
  TakeOut(marks, e.at, e.removed);
  PutIn(marks, e.at, e.inserted);
}

// This reverses the bytes but not always the marks. Erasing 2 at 10 turns [10, 20) into [10, 18),
// and this would make it [12, 20). That is why the model keeps a snapshot for each position and
// uses this only to carry a newly added mark backwards.
void Unapply(std::vector<TKMark>& marks, const ModelEdit& e) {
  TakeOut(marks, e.at, e.inserted);
  PutIn(marks, e.at, e.removed);
}

// The marks at every position of the history. Undo and redo only move along the snapshots. A
// mark the user adds enters every snapshot, carried there by the records' changes and their
// inverses until it has no byte left; one the user removes leaves them all, and one whose range
// the user sets is removed and added anew; names and colours change in all of them.
class Model {
 public:
  Model(std::vector<TKMark> marks, std::int64_t size) : snaps_{std::move(marks)}, sizes_{size} {
    std::sort(snaps_[0].begin(), snaps_[0].end(), ByStartThenId);
  }

  // The records that could be redone are cut off first, so that pos_ is the number of records left
  // when the limit is checked. With a limit of 100 and 100 records, the oldest goes, pos_ drops to
  // 99 and the new record makes it 100 again. The state after the forgotten record becomes the
  // earliest one.
  void Record(const ModelEdit& e, std::int32_t limit) {
    records_.resize(std::size_t(pos_));
    snaps_.resize(std::size_t(pos_) + 1);
    sizes_.resize(std::size_t(pos_) + 1);
    while (pos_ >= limit && pos_ > 0) {  // a full history forgets its oldest record
      records_.erase(records_.begin());
      snaps_.erase(snaps_.begin());
      sizes_.erase(sizes_.begin());
      --pos_;
    }
    std::vector<TKMark> next = snaps_.back();
    Apply(next, e);
    std::sort(next.begin(), next.end(), ByStartThenId);  // marks whose starts meet keep no order
    records_.push_back(e);
    snaps_.push_back(std::move(next));
    sizes_.push_back(sizes_.back() - e.removed + e.inserted);
    ++pos_;
  }
  // The position comes from the document, so the model needs no rule of its own for how far an
  // undo or redo goes, or for one with nothing left to do.
  void MoveTo(std::int32_t position) { pos_ = position; }
  std::int32_t Position() const { return pos_; }
  std::int32_t Count() const { return std::int32_t(records_.size()); }
  std::int64_t Size() const { return sizes_[std::size_t(pos_)]; }
  // By start, then by id.
  const std::vector<TKMark>& Now() const { return snaps_[std::size_t(pos_)]; }

  // Suppose 5 bytes were inserted at 10 and the mark [8, 12) is added afterwards. Carried back it
  // enters the earlier snapshot as [8, 10), while the present one keeps [8, 12), which is what
  // redo has to show. A mark [11, 13) has no byte before the insertion and is left out there.
  void Add(const TKMark& m) {
    Put(snaps_[std::size_t(pos_)], m);
    std::vector<TKMark> carried{m};
    for (std::size_t j = std::size_t(pos_); j < records_.size() && !carried.empty(); ++j) {
      Apply(carried, records_[j]);
      if (!carried.empty()) Put(snaps_[j + 1], carried[0]);
    }
    carried = {m};
    for (std::size_t j = std::size_t(pos_); j-- > 0 && !carried.empty();) {
      Unapply(carried, records_[j]);
      if (!carried.empty()) Put(snaps_[j], carried[0]);
    }
  }
  void Remove(std::uint64_t id) {
    for (auto& s : snaps_) std::erase_if(s, [id](const TKMark& m) { return m.Id == id; });
  }
  // The ranges in the argument are ignored, because each snapshot has its own range for the mark.
  void Rename(const TKMark& named) {
    for (auto& s : snaps_)
      for (TKMark& m : s)
        if (m.Id == named.Id) {
          m.Name = named.Name;
          m.Color = named.Color;
          m.Note = named.Note;
          m.Flagged = named.Flagged;
        }
  }

 private:
  static void Put(std::vector<TKMark>& snap, const TKMark& m) {
    // The snapshot has to be sorted already; inserting in place keeps it so without another sort.
    snap.insert(std::upper_bound(snap.begin(), snap.end(), m, ByStartThenId), m);
  }

  // Entry j of snaps_ and sizes_ is the state before record j, and entry j + 1 the state after it,
  // so both lists are one longer than this one. The count of records in force is pos_, which also
  // indexes the present state.
  std::vector<ModelEdit> records_;
  std::vector<std::vector<TKMark>> snaps_;
  std::vector<std::int64_t> sizes_;
  std::int32_t pos_ = 0;
};

class RandomRun {
 public:
  explicit RandomRun(unsigned seed) : rng_(seed) {}

  // Nothing to choose from gives 0, so callers need no check for a small size. The slight
  // unevenness of the remainder does not matter here.
  std::int64_t Below(std::int64_t n) { return n <= 0 ? 0 : std::int64_t(rng_() % std::uint64_t(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  // The end is at most start + longest and so never passes size. The document must accept each
  // mark uncut, because the model stores the range just as it was drawn.
  TKMark RandomMark(std::int64_t size) {
    const std::int64_t start = Below(size - 1);
    const std::int64_t longest = Chance(10) ? size - start : std::min<std::int64_t>(40, size - start);
    // The order in which arguments are evaluated is not fixed, so the same seed may draw other
    // marks with another compiler. The running number makes each name unique, which Run uses to
    // find marks again.
    TKMark m = Mark(start, start + 1 + Below(longest), "mark " + std::to_string(named_++),
                    std::uint32_t(rng_() & 0xFFFFFF));
    if (Chance(20)) m.Note = "line 1\nline 2";
    m.Flagged = Chance(10);
    return m;
  }

  void Run(int steps) {
    constexpr std::int32_t kLimit = 100;
    TKHexDocument d;
    // The limit is well below the number of steps, so the run also gets to the point where old
    // records are forgotten.
    d.History().SetLimit(kLimit);
    Fill(d, 2000);
    // Enough marks for the set to keep them in many chunks and blocks of chunks: some set at
    // once, some added one by one.
    std::vector<TKMark> set;
    for (int i = 0; i < 500; ++i) set.push_back(RandomMark(d.Size()));
    d.SetMarks(set);
    for (int i = 0; i < 200; ++i) ASSERT_NE(d.AddMark(RandomMark(d.Size())), 0u);
    std::vector<TKMark> initial = d.Marks().All();
    ASSERT_EQ(initial.size(), 700u);
    // The model starts from the document's own list, so that list is first checked against the
    // marks handed in. SetMarks does not return ids, which leaves the unique names to match them
    // by.
    for (std::size_t i = 0; i < 500; ++i) {  // the set ones, with the ids they were given
      const auto it = std::find_if(initial.begin(), initial.end(), [&](const TKMark& m) { return m.Name == set[i].Name; });
      ASSERT_NE(it, initial.end());
      set[i].Id = it->Id;
      ASSERT_EQ(*it, set[i]);
    }
    Model model(initial, d.Size());
    std::string last;
    for (int step = 0; step < steps; ++step) {
      const std::int64_t size = d.Size();
      const int roll = int(Below(100));
      // A branch whose condition on the size fails passes the roll on: a 10 at 4000 bytes erases,
      // and a 30 at 500 bytes overwrites. This keeps the document from growing or shrinking
      // without bound.
      if (roll < 20 && size < 4000) {
        // The offset may equal size, which appends at the end.
        const std::int64_t at = Below(size + 1), n = 1 + Below(8);
        last = "insert " + std::to_string(n) + " at " + std::to_string(at);
        ASSERT_TRUE(Change(d, Op::Insert, at, n));
        model.Record({at, 0, n}, kLimit);
      } else if (roll < 42 && size > 500) {
        const std::int64_t at = Below(size - 1), n = 1 + Below(std::min<std::int64_t>(Chance(5) ? 300 : 12, size - at));
        last = "erase " + std::to_string(n) + " at " + std::to_string(at);
        ASSERT_TRUE(Change(d, Op::Erase, at, n));
        model.Record({at, n, 0}, kLimit);
      } else if (roll < 46) {
        const std::int64_t at = Below(size - 1), n = 1 + Below(std::min<std::int64_t>(10, size - at));
        last = "overwrite " + std::to_string(n) + " at " + std::to_string(at);
        ASSERT_TRUE(Change(d, Op::Overwrite, at, n));
        model.Record({at, 0, 0}, kLimit);
      } else if (roll < 52) {
        const std::int64_t n = 1 + Below(4);
        const std::string replacement(std::size_t(Below(6)), 'R');
        std::vector<std::int64_t> matches;
        // The offsets ascend and lie at least n apart, so the matches never overlap.
        for (std::int64_t at = Below(200); at + n <= size && matches.size() < 8; at += n + Below(300))
          matches.push_back(at);
        last = "replace " + std::to_string(matches.size()) + " matches of " + std::to_string(n) + " by " +
               std::to_string(replacement.size());
        d.ReplaceMatches(matches, n, replacement);
        // Matches are offsets in the bytes before the replacement, but the records apply one after
        // another. Replacing 3 bytes by 2 at 5, 14 and 40 is recorded at 5, 13 and 38, as each
        // match shifts the later ones by -1. An empty replacement has no insertion to record.
        std::int64_t shift = 0;
        for (const std::int64_t q : matches) {
          const std::int64_t p = q + shift;
          model.Record({p, n, 0}, kLimit);
          if (!replacement.empty()) model.Record({p, 0, std::int64_t(replacement.size())}, kLimit);
          model.Record({}, kLimit);  // the caret record
          shift += std::int64_t(replacement.size()) - n;
        }
      } else if (roll < 54) {
        last = "caret record";
        d.AddCaretRecord(true);
        model.Record({}, kLimit);
      } else if (roll < 64) {
        TKMark m = RandomMark(size);
        last = "add mark";
        m.Id = d.AddMark(m);
        ASSERT_NE(m.Id, 0u);
        model.Add(m);
      } else if (roll < 74 && !d.Marks().Empty()) {
        const std::vector<TKMark> all = d.Marks().All();
        TKMark m = all[std::size_t(Below(std::int64_t(all.size())))];
        const int what = int(Below(3));
        if (what == 0) {
          last = "remove mark " + std::to_string(m.Id);
          ASSERT_TRUE(d.RemoveMark(m.Id));
          model.Remove(m.Id);
        } else if (what == 1) {
          last = "rename mark " + std::to_string(m.Id);
          m.Name += "'";
          m.Color ^= 0x010101;
          m.Flagged = !m.Flagged;
          ASSERT_TRUE(d.UpdateMark(m));
          model.Rename(m);
        } else {
          last = "move mark " + std::to_string(m.Id);
          const TKMark moved = RandomMark(size);
          m.Start = moved.Start;
          m.End = moved.End;
          ASSERT_TRUE(d.UpdateMark(m));
          // The id stays the same, but the earlier ranges must go from every snapshot, or undo in
          // the model would bring back a range the user has replaced.
          model.Remove(m.Id);
          model.Add(m);
        }
      } else if (roll < 88) {
        last = "undo";
        Undo(d);
        model.MoveTo(d.History().Position());
      } else {
        last = "redo";
        Redo(d);
        model.MoveTo(d.History().Position());
      }
      SCOPED_TRACE("step " + std::to_string(step) + ": " + last);
      ASSERT_EQ(d.History().Count(), model.Count());
      ASSERT_EQ(d.Size(), model.Size());
      ASSERT_TRUE(d.Marks().Consistent());
      const std::vector<TKMark>& now = model.Now();
      ASSERT_EQ(d.Marks().All(), now);
      // The queries against the same list.
      const std::int64_t from = Below(d.Size()), to = from + 1 + Below(100);
      std::vector<TKMark> overlapping;
      for (const TKMark& m : now)
        if (m.Start < to && m.End > from) overlapping.push_back(m);
      ASSERT_EQ(d.Marks().Overlapping(from, to), overlapping);
      // This query has to give the same marks in the same order as Overlapping, so the two lists
      // can be compared index by index.
      const std::vector<TKMarkSet::TKMarkRange> ranges = d.Marks().RangesOverlapping(from, to);
      ASSERT_EQ(ranges.size(), overlapping.size());
      for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(ranges[i].Id, overlapping[i].Id);
        EXPECT_EQ(ranges[i].Start, overlapping[i].Start);
        EXPECT_EQ(ranges[i].End, overlapping[i].End);
        EXPECT_EQ(ranges[i].Color, overlapping[i].Color);
      }
      std::vector<TKMark> covering;
      for (const TKMark& m : now)
        if (m.Start <= from && m.End > from) covering.push_back(m);
      ASSERT_EQ(d.Marks().Covering(from), covering);
      if (!now.empty()) {
        const TKMark& any = now[std::size_t(Below(std::int64_t(now.size())))];
        ASSERT_EQ(d.Marks().Find(any.Id), any);
      }
    }
  }

 private:
  std::mt19937_64 rng_;
  int named_ = 0;
};

TEST(Marks, RandomEditsUndoAndRedoMatchThePlainModel) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomRun(seed).Run(800);
    // A failed ASSERT inside Run only returns from Run, so the loop has to stop here itself.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace dhe::test
