// The history of a document's changes, against the document itself with real changes of bytes:
// caret records and how they merge, groups and the steps of undo, records waiting for redo, the
// save point in both directions, the limit, the marks each record keeps, and serial numbers that
// outlive a cleared history.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/document/khexdocument.h"

namespace dhe::test {
namespace {

using Op = TKHexDocument::TKByteOp;

std::string Text(const TKHexDocument& d) { return d.ReadString(0, d.Size()); }

void Fill(TKHexDocument& d, const std::string& text) {
  d.SetData({reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data())), std::int64_t(text.size())});
}

// Bytes 0, 1, 2 and so on.
std::string Sequence(int count) {
  std::string s(std::size_t(count), '\0');
  for (int i = 0; i < count; ++i) s[std::size_t(i)] = char(i);
  return s;
}

bool Insert(TKHexDocument& d, std::int64_t at, const std::string& bytes, TKHexEditorChangeKind kind = ckDeleteBytes) {
  return d.ChangeBytes(Op::Insert, kind, at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       std::int64_t(bytes.size()));
}

bool Erase(TKHexDocument& d, std::int64_t at, std::int64_t count, TKHexEditorChangeKind kind = ckInsertBytes) {
  return d.ChangeBytes(Op::Erase, kind, at, nullptr, count);
}

bool Overwrite(TKHexDocument& d, std::int64_t at, const std::string& bytes, TKHexEditorChangeKind kind = ckDeleteByte) {
  return d.ChangeBytes(Op::Overwrite, kind, at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       std::int64_t(bytes.size()));
}

class Counter : public TKHexDocumentListener {
 public:
  void DocumentChanged(const TKByteChange&, bool) override { ++notices; }
  int notices = 0;
};

TEST(History, CaretRecordsMergeIntoTheFirstOfARunAndChangeNoBytes) {
  TKHexDocument d;
  Fill(d, "abcdef");
  Counter told;
  d.AddListener(told);
  const TKHexHistory& list = d.History();
  EXPECT_TRUE(d.AddCaretRecord(false));
  const std::uint64_t first = list.Item(0).Serial;
  EXPECT_FALSE(d.AddCaretRecord(false));
  EXPECT_FALSE(d.AddCaretRecord(false));
  ASSERT_EQ(list.Position(), 1);
  EXPECT_EQ(list.Item(0).Serial, first);  // the run is the record it began with
  EXPECT_EQ(list.Item(0).Kind, ckCaretPos);
  EXPECT_FALSE(list.Item(0).ChangesBytes());

  // A caret record made with Inserted (select-all) is never merged.
  EXPECT_TRUE(d.AddCaretRecord(true));
  EXPECT_TRUE(d.AddCaretRecord(true));
  EXPECT_EQ(list.Position(), 3);
  // A record of another kind ends the run.
  ASSERT_TRUE(Insert(d, 0, "x", ckDeleteByte));
  EXPECT_TRUE(d.AddCaretRecord(false));
  EXPECT_EQ(list.Position(), 5);
  EXPECT_EQ(told.notices, 1);  // the insertion alone

  // Undoing a caret record changes no byte and tells nobody.
  d.Undo(false);
  EXPECT_EQ(list.Position(), 4);
  EXPECT_EQ(Text(d), "xabcdef");
  EXPECT_EQ(told.notices, 1);
  d.RemoveListener(told);
}

TEST(History, RecordsKeepTheirChangeAndGroups) {
  TKHexDocument d;
  Fill(d, Sequence(50));
  auto& list = d.History();
  list.BeginGroup(ckInsertByte);
  list.BeginGroup(ckDeleteBytes);  // nested: keeps the outer kind
  ASSERT_TRUE(Erase(d, 10, 3));
  list.EndGroup();
  ASSERT_TRUE(Overwrite(d, 0, "\xAB"));
  list.EndGroup();
  ASSERT_TRUE(Insert(d, 5, "xyz"));
  EXPECT_FALSE(Insert(d, 5, ""));  // nothing to record
  EXPECT_FALSE(Erase(d, 0, 0));

  ASSERT_EQ(list.Count(), 3);
  const auto& first = list.Item(0);
  EXPECT_EQ(first.Data.str(), std::string("\x0A\x0B\x0C"));
  EXPECT_EQ(first.Kind, ckInsertBytes);
  EXPECT_EQ(first.GroupKind, ckInsertByte);
  EXPECT_EQ(first.Group, list.Item(1).Group);
  EXPECT_NE(first.Group, 0u);
  EXPECT_TRUE(first.Inserted);
  EXPECT_EQ(first.Position, 10);
  EXPECT_FALSE(list.Item(1).Inserted);  // written over: undo writes the old byte back
  EXPECT_EQ(list.Item(1).Data.str(), std::string(1, '\0'));
  EXPECT_EQ(list.Item(2).Group, 0u);
  EXPECT_EQ(list.Item(2).GroupKind, ckDeleteBytes);
  EXPECT_EQ(list.Item(2).Data.str(), "xyz");
  EXPECT_LT(list.Item(0).Serial, list.Item(1).Serial);
  EXPECT_LT(list.Item(1).Serial, list.Item(2).Serial);

  // The group is one step: undone together, back to the bytes as filled.
  d.Undo(false);
  d.Undo(false);
  EXPECT_EQ(list.Position(), 0);
  EXPECT_EQ(Text(d), Sequence(50));
}

TEST(History, GroupNumbersSkipZeroWhenTheyWrap) {
  TKHexDocument d;
  auto& list = d.History();
  list.JoinGroup(0xFFFFFFFFu, ckInsertByte);
  list.EndGroup();
  list.BeginGroup(ckDeleteBytes);
  EXPECT_EQ(list.Group(), 1u);
  list.Clear();  // the counter survives a clear
  EXPECT_EQ(list.Group(), 1u);
  EXPECT_EQ(list.GroupLevel(), 0);
}

// The records of a typing run, a caret move, two values written whole and a deletion by key,
// grouped as the commands group them; each step of undo and redo, with group undo and without.
TEST(History, AStepReachesAsFarAsItsGroupOrItsKind) {
  struct Record {
    std::uint32_t group;  // 0: none
    TKHexEditorChangeKind groupKind;
    bool caret;
  };
  const Record records[] = {
      {1, ckInsertByte, false},   // 0: a typed byte
      {2, ckInsertByte, false},   // 1: the next typed byte
      {0, ckCaretPos, true},      // 2: a caret move
      {3, ckWriteValue, false},   // 3: a value written whole
      {4, ckWriteValue, false},   // 4: another, never one step with the one before
      {5, ckDeleteBytes, true},   // 5: a deletion by key: its caret record ...
      {5, ckDeleteBytes, false},  // 6: ... and its erasure
  };
  struct Case {
    bool groupUndo;
    std::vector<std::int32_t> undoEnds, redoEnds;  // each step's end from the last position and from 0
  };
  const Case cases[] = {
      {true, {5, 4, 3, 2, 0}, {2, 3, 4, 5, 7}},
      {false, {5, 4, 3, 2, 1, 0}, {1, 2, 3, 4, 5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groupUndo ? "group undo" : "no group undo");
    TKHexDocument d;
    Fill(d, "0123456789");
    auto& list = d.History();
    std::vector<std::string> texts{Text(d)};  // the bytes at each position
    for (const Record& r : records) {
      if (r.group) list.JoinGroup(r.group, r.groupKind);
      if (r.caret)
        ASSERT_TRUE(d.AddCaretRecord(true));
      else
        ASSERT_TRUE(Insert(d, std::int64_t(texts.size()), "+"));
      if (r.group) list.EndGroup();
      texts.push_back(Text(d));
    }
    for (const std::int32_t end : c.undoEnds) {
      EXPECT_EQ(list.StepEnd(true, c.groupUndo), end);
      d.Undo(c.groupUndo);
      ASSERT_EQ(list.Position(), end);
      EXPECT_EQ(Text(d), texts[std::size_t(end)]) << end;
    }
    EXPECT_EQ(list.StepEnd(true, c.groupUndo), 0);  // nothing left to undo
    for (const std::int32_t end : c.redoEnds) {
      EXPECT_EQ(list.StepEnd(false, c.groupUndo), end);
      d.Redo(c.groupUndo);
      ASSERT_EQ(list.Position(), end);
      EXPECT_EQ(Text(d), texts[std::size_t(end)]) << end;
    }
    EXPECT_EQ(list.StepEnd(false, c.groupUndo), 7);
  }
}

TEST(History, ANewRecordTakesThePlaceOfThoseWaitingForRedo) {
  TKHexDocument d;
  Fill(d, "abcd");
  ASSERT_TRUE(Insert(d, 0, "\x01", ckDeleteByte));
  ASSERT_TRUE(Insert(d, 0, "\x02", ckDeleteByte));
  auto& list = d.History();
  d.Undo(false);
  EXPECT_TRUE(list.CanUndo());
  EXPECT_TRUE(list.CanRedo());
  EXPECT_EQ(list.Position(), 1);
  EXPECT_EQ(Text(d), "\x01" "abcd");
  d.Redo(false);
  EXPECT_EQ(list.Position(), 2);
  d.Redo(false);  // nothing waits for redo
  EXPECT_EQ(list.Position(), 2);
  EXPECT_EQ(Text(d), "\x02\x01" "abcd");

  d.Undo(false);
  d.Undo(false);
  EXPECT_FALSE(list.StepBack());
  EXPECT_EQ(Text(d), "abcd");
  ASSERT_TRUE(Insert(d, 0, "\x03", ckDeleteByte));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Position(), 1);
  EXPECT_EQ(list.Item(0).Data.str(), "\x03");
  EXPECT_FALSE(list.CanRedo());
  d.Redo(false);
  EXPECT_EQ(Text(d), "\x03" "abcd");
  // A caret record clears redo too.
  d.Undo(false);
  EXPECT_TRUE(d.AddCaretRecord(true));
  EXPECT_FALSE(list.CanRedo());
  EXPECT_EQ(Text(d), "abcd");
}

TEST(History, OnlyCaretRecordsAfterTheSavePointMeanUnmodified) {
  TKHexDocument d;
  Fill(d, "abcd");
  ASSERT_TRUE(d.AddCaretRecord(false));
  EXPECT_FALSE(d.Modified());
  EXPECT_TRUE(d.History().CanUndo());
  ASSERT_TRUE(Insert(d, 0, "\x01", ckDeleteByte));
  EXPECT_TRUE(d.Modified());
}

TEST(History, UndoBelowTheSavePointIsUnmodifiedButANewEditThereIsNot) {
  TKHexDocument d;
  Fill(d, "abcd");
  ASSERT_TRUE(Insert(d, 0, "\x01", ckDeleteByte));
  ASSERT_TRUE(Insert(d, 0, "\x02", ckDeleteByte));
  d.SetModified(false, true);
  EXPECT_FALSE(d.Modified());
  d.Undo(false);
  EXPECT_FALSE(d.Modified());  // positions below the save point do not count
  EXPECT_TRUE(d.DiffersFromSavePoint());
  d.Redo(false);
  EXPECT_FALSE(d.Modified());  // back at the save point
  EXPECT_FALSE(d.DiffersFromSavePoint());

  // A different edit after undoing below the save point: the saved bytes are out of reach.
  d.Undo(false);
  ASSERT_TRUE(Insert(d, 0, "\x09", ckDeleteByte));
  EXPECT_TRUE(d.Modified());
  while (d.History().CanUndo()) d.Undo(false);
  EXPECT_TRUE(d.Modified());

  // Caret moves alone that overwrite records up to the save point change no bytes.
  TKHexDocument c;
  Fill(c, "abcd");
  ASSERT_TRUE(Insert(c, 0, "\x01", ckDeleteByte));
  ASSERT_TRUE(c.AddCaretRecord(true));
  c.SetModified(false, true);
  c.Undo(false);  // the caret record alone
  ASSERT_EQ(c.History().Position(), 1);
  ASSERT_TRUE(c.AddCaretRecord(true));
  EXPECT_FALSE(c.Modified());
  EXPECT_FALSE(c.DiffersFromSavePoint());
}

TEST(History, AFullListForgetsItsOldestRecordsAndKeepsRecording) {
  TKHexDocument d;
  Fill(d, "abcd");
  Counter told;
  d.AddListener(told);
  d.History().SetLimit(100);
  std::string expected = "abcd";
  std::string afterFifty;
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(Insert(d, 0, std::string(1, char(i)), ckDeleteByte));
    expected.insert(0, 1, char(i));
    if (i == 49) afterFifty = expected;
  }
  EXPECT_EQ(told.notices, 150);
  const auto& list = d.History();
  EXPECT_EQ(list.Count(), 100);
  EXPECT_EQ(list.Position(), 100);
  EXPECT_EQ(list.Item(0).Data.str(), std::string(1, char(50)));
  EXPECT_EQ(list.Item(99).Data.str(), std::string(1, char(149)));
  EXPECT_TRUE(d.Modified());
  EXPECT_EQ(Text(d), expected);
  // Undoing all that is left comes back to the bytes the oldest record kept found.
  while (list.CanUndo()) d.Undo(false);
  EXPECT_EQ(Text(d), afterFifty);
  EXPECT_TRUE(d.Modified());
  d.RemoveListener(told);
}

TEST(History, ModifiedStaysTrueWhenTheSavePointFallsOffTheList) {
  for (bool keepHistory : {false, true}) {
    SCOPED_TRACE(keepHistory ? "history kept at the save" : "history cleared at the save");
    TKHexDocument d;
    Fill(d, "abcd");
    d.History().SetLimit(100);
    ASSERT_TRUE(Insert(d, 0, "\x01", ckDeleteByte));
    d.SetModified(false, keepHistory);
    const std::string saved = Text(d);
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(Insert(d, 0, "\x02", ckDeleteByte));
    // Undoing everything that is left cannot reach the saved bytes.
    while (d.History().CanUndo()) d.Undo(false);
    EXPECT_TRUE(d.Modified());
    EXPECT_TRUE(d.DiffersFromSavePoint());
    EXPECT_NE(Text(d), saved);
  }
}

TEST(History, LoweringTheLimitDropsTheOldestAndKeepsIndexAndSavePointInStep) {
  TKHexDocument d;
  Fill(d, "abcd");
  d.History().SetLimit(300);
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(Insert(d, 0, std::string(1, char(i)), ckDeleteByte));
  d.SetModified(false, true);  // save point at 249
  const std::string saved = Text(d);
  for (int i = 0; i < 10; ++i) d.Undo(false);  // at 240, ten records for redo
  d.History().SetLimit(120);
  const auto& list = d.History();
  EXPECT_EQ(list.Count(), 120);
  EXPECT_EQ(list.Position(), 110);
  EXPECT_EQ(list.Item(0).Data.str(), std::string(1, char(130)));
  EXPECT_EQ(list.SavePosition(), 120);
  EXPECT_FALSE(d.Modified());
  for (int i = 0; i < 10; ++i) d.Redo(false);  // redo still finds its records
  EXPECT_EQ(list.Position(), 120);
  EXPECT_EQ(list.Item(119).Data.str(), std::string(1, char(249)));
  EXPECT_EQ(Text(d), saved);
  EXPECT_FALSE(d.DiffersFromSavePoint());
}

// A record keeps the marks its change cut into, and a step of several records puts them back
// exactly; a record that touches no mark keeps nothing.
TEST(History, RecordsKeepTheMarksTheyCutAndAGroupPutsThemBack) {
  TKHexDocument d;
  Fill(d, std::string(40, '.'));
  TKMark mark;
  mark.Start = 10;
  mark.End = 20;
  mark.Name = "m";
  const std::uint64_t id = d.AddMark(mark);
  const auto range = [&d, id] {
    const std::optional<TKMark> m = d.Marks().Find(id);
    return m ? std::make_pair(m->Start, m->End) : std::make_pair<std::int64_t, std::int64_t>(-1, -1);
  };
  using R = std::pair<std::int64_t, std::int64_t>;
  ASSERT_TRUE(Insert(d, 30, "xx"));  // beyond the mark
  EXPECT_EQ(d.History().Item(0).MarkJournal, nullptr);
  {
    TKChangeGroup group(d.History(), ckInsertBytes);
    ASSERT_TRUE(Erase(d, 5, 7));   // cuts its head: [5, 13)
    ASSERT_TRUE(Erase(d, 10, 5));  // and its tail: [5, 10)
  }
  EXPECT_NE(d.History().Item(1).MarkJournal, nullptr);
  EXPECT_NE(d.History().Item(2).MarkJournal, nullptr);
  EXPECT_EQ(range(), R(5, 10));
  d.Undo(true);
  EXPECT_EQ(d.History().Position(), 1);
  EXPECT_EQ(range(), R(10, 20));
  d.Redo(true);
  EXPECT_EQ(range(), R(5, 10));
  d.Undo(true);
  d.Undo(true);
  EXPECT_EQ(range(), R(10, 20));
  EXPECT_EQ(Text(d), std::string(40, '.'));
}

// Views keep what they need of a record under its serial: no serial comes twice, even after the
// history was cleared, the bytes replaced, or records dropped.
TEST(History, SerialsAreNeverGivenTwice) {
  TKHexDocument d;
  Fill(d, "abcd");
  std::uint64_t newest = 0;
  const auto recordAndCheck = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(Insert(d, 0, "z"));
    const std::uint64_t serial = d.History().Item(d.History().Position() - 1).Serial;
    EXPECT_GT(serial, newest);
    newest = serial;
  };
  recordAndCheck("first");
  recordAndCheck("second");
  d.Undo(false);
  recordAndCheck("in place of the one waiting for redo");
  d.History().Clear();
  recordAndCheck("after a clear");
  Fill(d, "efgh");
  EXPECT_EQ(d.History().Count(), 0);
  recordAndCheck("after the bytes were replaced");
  const std::string more = "12";
  d.InsertData(0, {reinterpret_cast<std::uint8_t*>(const_cast<char*>(more.data())), 2});
  EXPECT_EQ(d.History().Count(), 0);
  recordAndCheck("after bytes put in with no record");
}

}  // namespace
}  // namespace dhe::test
