// The one path every change of bytes takes: a step that runs out of memory changes nothing and
// tells the caller; the history always describes the bytes; commands without their argument
// decline.
#include <gtest/gtest.h>

#include <functional>

#include "platform/headless/headlesshost.h"
#include "platform/system/kerrors.h"
#include "support/editorfixture.h"
#include "support/failingallocations.h"

namespace dhe::test {
namespace {

std::string Text(const TKCustomHexEditor& e) {
  const auto b = Bytes(e);
  return std::string(b.begin(), b.end());
}

// What a failed step must leave as it was.
struct State {
  std::string bytes;
  std::int32_t position, count, savePosition, groupLevel;
  bool modified;
  friend bool operator==(const State&, const State&) = default;
};

State StateOf(const TKCustomHexEditor& e) {
  const TKHexHistory& h = e.Document().History();
  return {Text(e), h.Position(), h.Count(), h.SavePosition(), h.GroupLevel(), e.Modified()};
}

void PrintTo(const State& s, std::ostream* os) {
  *os << '"' << s.bytes << "\" at " << s.position << "/" << s.count << " saved at " << s.savePosition << " level "
      << s.groupLevel << (s.modified ? " modified" : "");
}

void UndoAll(TKCustomHexEditor& e) {
  for (int guard = 0; e.CommandEnabled(ecUndo) && guard < 1000; ++guard) e.ExecuteCommand(ecUndo);
}

TEST(Mutation, AStepOutOfMemoryChangesNothingAndTellsTheCaller) {
  struct Case {
    const char* name;
    std::function<void(TestEditor&, THeadlessHost&)> act;
  };
  const Case cases[] = {
      {"typing a character", [](TestEditor& e, THeadlessHost&) {
         std::int32_t v = 'q';
         e.ExecuteCommand(ecInsertChar, &v);
       }},
      {"inserting a string", [](TestEditor& e, THeadlessHost&) {
         std::string s = "12";
         e.ExecuteCommand(ecInsertString, &s);
       }},
      {"pasting", [](TestEditor& e, THeadlessHost& host) {
         host.clipboard.SetText("zz");
         e.ExecuteCommand(ecPaste);
       }},
      {"replacing every match in one pass", [](TestEditor& e, THeadlessHost&) {
         TKEditSearchData r;
         r.TextToFind = "C";
         r.TextToReplace = "cc";
         r.Options = SearchOptionBit(esoReplaceAll) | SearchOptionBit(esoWholeData) | SearchOptionBit(esoFirstSearch);
         e.ExecuteCommand(ecReplace, &r);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditor e;
    THeadlessHost host(700, 400);
    host.Attach(e);
    Fill(e, {'A', 'B', 'C', 'D'});  // a block with no spare room: any insertion must allocate
    e.SetEditArea(eaText);
    // A history with something to undo and something to redo.
    e.ExecuteCommand(ecOverwriteMode);
    std::int32_t x = 'x';
    e.ExecuteCommand(ecInsertChar, &x);
    e.ExecuteCommand(ecRight);
    e.ExecuteCommand(ecUndo);  // the caret move
    e.ExecuteCommand(ecInsertMode);
    const State before = StateOf(e);
    ASSERT_EQ(before.bytes, "xBCD");
    ASSERT_TRUE(before.modified);
    ASSERT_EQ(before.count - before.position, 1);  // one record waits for redo
    {
      FailingAllocations failing;
      EXPECT_THROW(c.act(e, host), EKOutOfMemory);
      EXPECT_GT(failing.Seen(), 0);
    }
    EXPECT_EQ(StateOf(e), before);
    // The history still leads back to the bytes as loaded.
    UndoAll(e);
    EXPECT_EQ(Text(e), "ABCD");
  }
}

TEST(Mutation, UndoAndRedoOutOfMemoryKeepTheirRecords) {
  TestEditor e;
  THeadlessHost host(700, 400);
  host.Attach(e);
  Fill(e, {'A', 'B'});
  e.SetEditArea(eaText);
  std::string big(100, 'z');
  ASSERT_TRUE(e.ExecuteCommand(ecInsertString, &big));
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // the block shrinks back to two bytes
  const State undone = StateOf(e);
  {
    FailingAllocations failing;
    EXPECT_THROW(e.ExecuteCommand(ecRedo), EKOutOfMemory);
  }
  EXPECT_EQ(StateOf(e), undone);
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  EXPECT_EQ(Text(e), big + "AB");

  e.ExecuteCommand(ecSelectAll);
  e.ExecuteCommand(ecClearSelectedBytes);  // the block goes
  ASSERT_TRUE(e.Empty());
  const State cleared = StateOf(e);
  {
    FailingAllocations failing;
    EXPECT_THROW(e.ExecuteCommand(ecUndo), EKOutOfMemory);
  }
  EXPECT_EQ(StateOf(e), cleared);
  UndoAll(e);
  EXPECT_EQ(Text(e), "AB");
}

TEST(Mutation, InsertingWithoutARecordDropsTheHistoryButNotTheModification) {
  TestEditor e;
  Fill(e, {'A', 'B'});
  e.SetEditArea(eaText);
  std::int32_t x = 'x';
  ASSERT_TRUE(e.ExecuteCommand(ecInsertChar, &x));
  e.InsertString(0, "12");
  EXPECT_EQ(Text(e), "12xAB");
  // No record would replay at the right place any more.
  EXPECT_FALSE(e.CommandEnabled(ecUndo));
  EXPECT_FALSE(e.CommandEnabled(ecRedo));
  EXPECT_TRUE(e.Modified());

  // Positions are 64-bit: one past 4 GiB is beyond these bytes, not 0.
  e.InsertString(std::int64_t(1) << 32, "!");
  EXPECT_EQ(Text(e), "12xAB");
  e.InsertString(-1, "!");
  EXPECT_EQ(Text(e), "12xAB!");

  TestEditor fresh;
  fresh.InsertString(0, "new");
  EXPECT_FALSE(fresh.Modified());
}

TEST(Mutation, CommandsDeclineAMissingArgument) {
  constexpr std::uint16_t kF5 = 116;
  const TKEditCommand commands[] = {ecGotoXY, ecSelGotoXY, ecInsertChar, ecInsertDigits,
                                    ecInsertString, ecSearch, ecReplace};
  for (const TKEditCommand c : commands) {
    SCOPED_TRACE("command " + std::to_string(c));
    TestEditor e;
    THeadlessHost host(700, 400);
    host.Attach(e);
    Fill(e, {1, 2, 3});
    e.SetSelEnd(Sel(1));
    EXPECT_FALSE(e.ExecuteCommand(c, nullptr));
    // The same through a key bound to it.
    e.KeyMapping().AddKey(c, kF5, 0);
    std::uint16_t key = kF5;
    static_cast<TKCustomControl&>(e).KeyDown(key, 0);
    EXPECT_EQ(Bytes(e), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(e.SelEnd(), Sel(1));
    EXPECT_FALSE(e.Document().History().CanUndo());
  }
}

}  // namespace
}  // namespace dhe::test
