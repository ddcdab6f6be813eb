// What undo and redo put back in the control: the caret, its digit, the selection and the edit
// area of each step, kept by each view for itself while the document's history holds bytes only;
// several views on one document, records dropped by the limit or by a new change, and a history
// cleared by loading.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/headless/headlesshost.h"
#include "support/editorfixture.h"

namespace dhe {
inline void PrintTo(const TKHexEditorSelectionState& s, std::ostream* os) {
  *os << "(" << s.SelStart.Index << "." << s.SelStart.Digit << " to " << s.SelEnd.Index << "." << s.SelEnd.Digit
      << " in area " << int(s.EditArea) << ")";
}
}  // namespace dhe

namespace dhe::test {
namespace {

TKHexEditorSelectionState StateOf(const TKCustomHexEditor& e) { return {e.SelStart(), e.SelEnd(), e.EditArea()}; }

void Select(TKCustomHexEditor& e, TKHexEditorSelection start, TKHexEditorSelection end) {
  e.SetSelStart(start);
  e.SetSelEnd(end);
}

void Type(TKCustomHexEditor& e, std::int32_t value) { ASSERT_TRUE(e.ExecuteCommand(ecInsertChar, &value)); }

// Two views of one document of 16 bytes, typing in the text column, each keystroke a step of undo.
void ShareSixteenBytes(TestEditor& a, TestEditor& b) {
  Fill(a, Sequence(16));
  b.SetDocument(a.SharedDocument());
  for (TestEditor* v : {&a, &b}) {
    v->SetOptions(v->Options() & ~EditOptionBit(eoGroupUndo));
    v->SetEditArea(eaText);
  }
}

// Each command is one step of undo: undo comes back to the selection from before it, redo to the
// one the view had when it undid it (the one the command left, when undone at once), caret digit
// and edit area included.
TEST(ViewHistory, UndoAndRedoPutBackTheSelectionOfEachCommand) {
  struct Case {
    const char* name;
    TKHexEditorArea area;
    TKHexEditorSelection start, end;
    std::function<void(TestEditor&, THeadlessHost&)> act;
  };
  const Case cases[] = {
      {"two digits typed", eaDigits, Sel(5), Sel(5), [](TestEditor& e, THeadlessHost&) {
         Type(e, 4);
         Type(e, 1);
       }},
      {"a low digit typed over", eaDigits, Sel(5, 1), Sel(5, 1), [](TestEditor& e, THeadlessHost&) {
         e.ExecuteCommand(ecOverwriteMode);
         Type(e, 7);
       }},
      {"a character typed over a selection", eaText, Sel(7), Sel(3), [](TestEditor& e, THeadlessHost&) {
         Type(e, 'q');
       }},
      {"a selection from a low digit deleted", eaDigits, Sel(2, 1), Sel(6), [](TestEditor& e, THeadlessHost&) {
         ASSERT_TRUE(e.ExecuteCommand(ecDeleteChar));
       }},
      {"one digit pasted into the last byte", eaDigits, Sel(39, 1), Sel(39, 1), [](TestEditor& e, THeadlessHost& host) {
         host.clipboard.SetText("9");
         ASSERT_TRUE(e.ExecuteCommand(ecPaste));
       }},
      {"digits pasted at a low digit", eaDigits, Sel(4, 1), Sel(4, 1), [](TestEditor& e, THeadlessHost& host) {
         host.clipboard.SetText("a1 b2");
         ASSERT_TRUE(e.ExecuteCommand(ecPaste));
       }},
      {"a string put in over a selection", eaText, Sel(1), Sel(4), [](TestEditor& e, THeadlessHost&) {
         std::string text = "xyz";
         ASSERT_TRUE(e.ExecuteCommand(ecInsertString, &text));
       }},
      {"a line deleted by its key", eaDigits, Sel(18), Sel(18), [](TestEditor& e, THeadlessHost&) {
         ASSERT_TRUE(e.ExecuteCommand(ecDeleteLine));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditor e;
    THeadlessHost host(700, 400);
    host.Attach(e);
    Fill(e, Sequence(40));
    e.SetEditArea(c.area);
    Select(e, c.start, c.end);
    const TKHexEditorSelectionState before = StateOf(e);
    const std::vector<std::uint8_t> bytesBefore = Bytes(e);
    c.act(e, host);
    const TKHexEditorSelectionState after = StateOf(e);
    const std::vector<std::uint8_t> bytesAfter = Bytes(e);
    ASSERT_NE(bytesAfter, bytesBefore);
    ASSERT_NE(after, before);
    ASSERT_TRUE(e.ExecuteCommand(ecUndo));
    EXPECT_EQ(Bytes(e), bytesBefore);
    EXPECT_EQ(StateOf(e), before);
    EXPECT_FALSE(e.CommandEnabled(ecUndo));
    ASSERT_TRUE(e.ExecuteCommand(ecRedo));
    EXPECT_EQ(Bytes(e), bytesAfter);
    EXPECT_EQ(StateOf(e), after);
    EXPECT_FALSE(e.CommandEnabled(ecRedo));
    // Somewhere else, in the other area, before undoing: redo comes back there.
    e.SetEditArea(c.area == eaText ? eaDigits : eaText);
    Select(e, Sel(20), Sel(22, 1));
    const TKHexEditorSelectionState elsewhere = StateOf(e);
    ASSERT_TRUE(e.ExecuteCommand(ecUndo));
    EXPECT_EQ(StateOf(e), before);
    ASSERT_TRUE(e.ExecuteCommand(ecRedo));
    EXPECT_EQ(StateOf(e), elsewhere);
  }
}

TEST(ViewHistory, ARunOfCaretMovesComesBackToWhereItBegan) {
  TestEditor e;
  Fill(e, Sequence(50));
  e.SetSelEnd(Sel(3));
  e.AddUndoCaretPos();
  e.SetSelEnd(Sel(7));
  e.AddUndoCaretPos();
  e.SetSelEnd(Sel(9));
  e.AddUndoCaretPos();
  ASSERT_EQ(e.History().Position(), 1);
  e.SetSelEnd(Sel(12));
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(e.SelEnd(), Sel(3));
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  EXPECT_EQ(e.SelEnd(), Sel(12));  // where the caret was when the move was undone
}

TEST(ViewHistory, AGroupComesBackToTheSelectionAndAreaOfItsFirstRecord) {
  TestEditor e;
  Fill(e, Sequence(50));
  e.SetSelStart(Sel(2, 1));
  e.SetSelEnd(Sel(5));
  e.SetEditArea(eaText);
  auto& list = e.History();
  list.BeginGroup(ckInsertByte);
  list.BeginGroup(ckDeleteBytes);  // nested: keeps the outer kind
  ASSERT_TRUE(e.DeleteRecorded(ckInsertBytes, 10, 3));
  list.EndGroup();
  e.SetEditArea(eaDigits);
  Select(e, Sel(0), Sel(0));
  ASSERT_TRUE(e.OverwriteRecorded(ckDeleteByte, 0, "\xAB"));
  list.EndGroup();
  Select(e, Sel(20), Sel(20));
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(Bytes(e), Sequence(50));
  EXPECT_EQ(e.SelStart(), Sel(2, 1));
  EXPECT_EQ(e.SelEnd(), Sel(5));
  EXPECT_EQ(e.EditArea(), eaText);
}

// Undo comes back to the selection from before each step; redo to the one undo found.
TEST(ViewHistory, EachStepComesBackToItsOwnSelection) {
  TestEditor e;
  const std::string text = "abcdef";
  e.SetData({reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data())), 6});
  const auto at = [](std::int64_t index) { return TKHexEditorSelectionState{Sel(index), Sel(index), eaDigits}; };
  e.SetEditArea(eaText);
  Select(e, Sel(1, 1), Sel(4));
  const TKHexEditorSelectionState before = StateOf(e);
  ASSERT_TRUE(e.DeleteRecorded(ckInsertBytes, 1, 3));
  e.SetEditArea(eaDigits);
  Select(e, Sel(1), Sel(1));
  e.AddUndoCaretPos();
  Select(e, Sel(2), Sel(2));  // where the caret moved afterwards

  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // the caret move
  EXPECT_EQ(StateOf(e), at(1));
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // the deletion
  EXPECT_EQ(StateOf(e), before);
  EXPECT_EQ(Bytes(e), std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_FALSE(e.CommandEnabled(ecUndo));

  e.SetEditArea(eaDigits);
  Select(e, Sel(5), Sel(5));
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  EXPECT_EQ(StateOf(e), at(1));  // the selection the deletion's undo found, as it left it
  EXPECT_EQ(Bytes(e), (std::vector<std::uint8_t>{'a', 'e', 'f'}));
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  EXPECT_EQ(StateOf(e), at(2));
  EXPECT_FALSE(e.CommandEnabled(ecRedo));
}

TEST(ViewHistory, CaretRecordsAloneLeaveTheDataUnmodifiedButUndoable) {
  TestEditor e;
  Fill(e, Sequence(4));
  e.AddUndoCaretPos();
  EXPECT_FALSE(e.Modified());
  EXPECT_TRUE(e.CommandEnabled(ecUndo));  // the document still counts as changed
  ASSERT_TRUE(e.InsertRecorded(ckDeleteByte, 0, "\x01"));
  EXPECT_TRUE(e.Modified());
}

// Two views on one document each come back to their own selections; a step a view keeps
// nothing of puts its caret where the bytes changed.
TEST(ViewHistory, EachViewComesBackToItsOwnSelection) {
  TestEditor a, b;
  ShareSixteenBytes(a, b);
  Select(a, Sel(2), Sel(2));
  Select(b, Sel(10), Sel(12));
  Type(a, 'x');
  EXPECT_EQ(a.SelEnd(), Sel(3));
  EXPECT_EQ(b.SelStart(), Sel(11));  // moved with the byte put in before it
  EXPECT_EQ(b.SelEnd(), Sel(13));
  Type(b, 'y');  // over its selection
  EXPECT_EQ(b.SelEnd(), Sel(12));
  EXPECT_EQ(a.SelEnd(), Sel(3));

  ASSERT_TRUE(b.ExecuteCommand(ecUndo));  // b's typing
  EXPECT_EQ(b.SelStart(), Sel(11));
  EXPECT_EQ(b.SelEnd(), Sel(13));
  EXPECT_EQ(a.SelEnd(), Sel(3));
  ASSERT_TRUE(a.ExecuteCommand(ecUndo));  // a's typing
  EXPECT_EQ(a.SelEnd(), Sel(2));
  EXPECT_EQ(b.SelStart(), Sel(10));  // b follows the bytes
  EXPECT_EQ(b.SelEnd(), Sel(12));
  EXPECT_EQ(Bytes(a), Sequence(16));

  ASSERT_TRUE(a.ExecuteCommand(ecRedo));
  EXPECT_EQ(a.SelEnd(), Sel(3));
  EXPECT_EQ(b.SelStart(), Sel(11));
  ASSERT_TRUE(b.ExecuteCommand(ecRedo));
  EXPECT_EQ(b.SelStart(), Sel(12));  // where b's caret was when b undid it
  EXPECT_EQ(b.SelEnd(), Sel(12));
  EXPECT_EQ(a.SelEnd(), Sel(3));

  // a undoes b's typing, of which it keeps nothing: its caret goes where the bytes changed.
  Select(a, Sel(0), Sel(0));
  ASSERT_TRUE(a.ExecuteCommand(ecUndo));
  EXPECT_EQ(a.SelStart(), Sel(11));
  EXPECT_EQ(a.SelEnd(), Sel(11));
  EXPECT_EQ(a.EditArea(), eaText);
  // A third view that never undid it redoes it: its caret goes after what the step put in.
  TestEditor c;
  c.SetDocument(a.SharedDocument());
  c.SetEditArea(eaText);
  ASSERT_TRUE(c.ExecuteCommand(ecRedo));
  EXPECT_EQ(c.SelStart(), Sel(12));
  EXPECT_EQ(c.SelEnd(), Sel(12));
  EXPECT_EQ(a.SelEnd(), Sel(11));
}

// A record a new change replaced is gone for every view: what another view kept of it is not
// taken for the new record.
TEST(ViewHistory, ANewChangeInAnotherViewTakesThePlaceOfRedo) {
  TestEditor a, b;
  ShareSixteenBytes(a, b);
  Select(a, Sel(0), Sel(0));
  Type(a, 'a');
  Type(a, 'b');
  ASSERT_TRUE(a.ExecuteCommand(ecUndo));
  EXPECT_EQ(a.SelEnd(), Sel(1));
  Select(b, Sel(9), Sel(9));
  Type(b, 'c');  // takes the place of a's 'b'
  EXPECT_FALSE(a.CommandEnabled(ecRedo));
  Select(a, Sel(4), Sel(4));
  ASSERT_TRUE(a.ExecuteCommand(ecUndo));  // b's 'c'
  EXPECT_EQ(a.SelEnd(), Sel(9));
  ASSERT_TRUE(a.ExecuteCommand(ecUndo));  // a's 'a'
  EXPECT_EQ(a.SelEnd(), Sel(0));
  EXPECT_EQ(Bytes(a), Sequence(16));
}

TEST(ViewHistory, RecordsTheLimitDropsAreForgottenAndTheRestStillComeBack) {
  TestEditor e;
  Fill(e, Sequence(4));
  int changes = 0;
  e.OnChange = [&](TKCustomHexEditor&) { ++changes; };
  e.SetOptions(e.Options() & ~EditOptionBit(eoGroupUndo));
  e.SetUndoLimit(100);
  e.SetEditArea(eaText);
  Select(e, Sel(0), Sel(0));
  for (int i = 0; i < 400; ++i) Type(e, 'a' + i % 26);
  EXPECT_EQ(changes, 400);
  EXPECT_EQ(e.History().Count(), 100);
  // Kept for no more records than the history could hold twice over, and some.
  EXPECT_LE(e.Selections().Count(), std::size_t(2 * 100 + 64));
  EXPECT_GE(e.Selections().Count(), std::size_t(100));
  while (e.CommandEnabled(ecUndo)) ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(e.SelEnd(), Sel(300));  // before the oldest typed byte the history still holds
  EXPECT_EQ(e.DataSize(), 304);
  while (e.CommandEnabled(ecRedo)) ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  EXPECT_EQ(e.SelEnd(), Sel(400));
}

TEST(ViewHistory, AfterUndoingPastTheSavePointEachStepStillComesBack) {
  TestEditor e;
  e.SetOptions(EditOptionBit(eoUndoAfterSave));
  Fill(e, Sequence(8));
  e.SetEditArea(eaText);
  Select(e, Sel(2), Sel(2));
  Type(e, 'a');
  e.SetModified(false);
  Select(e, Sel(6), Sel(6));
  Type(e, 'b');
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(e.SelEnd(), Sel(6));
  EXPECT_FALSE(e.Modified());
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // below the save point
  EXPECT_EQ(e.SelEnd(), Sel(2));
  EXPECT_EQ(Bytes(e), Sequence(8));
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  EXPECT_EQ(e.SelEnd(), Sel(6));  // where the caret was when that step was undone
  EXPECT_FALSE(e.Modified());      // back at the save point
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  EXPECT_EQ(e.SelEnd(), Sel(7));
  EXPECT_TRUE(e.Modified());
}

TEST(ViewHistory, LoadingLetsGoOfWhatTheViewKept) {
  TestEditor e;
  Fill(e, Sequence(8));
  e.SetEditArea(eaText);
  Select(e, Sel(6), Sel(6));
  Type(e, 'a');
  ASSERT_GT(e.Selections().Count(), 0u);
  Fill(e, Sequence(20));
  EXPECT_EQ(e.Selections().Count(), 0u);
  EXPECT_FALSE(e.CommandEnabled(ecUndo));
  Select(e, Sel(12), Sel(12));
  Type(e, 'b');
  Select(e, Sel(0), Sel(0));
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(e.SelEnd(), Sel(12));

  // A document of its own starts with nothing kept.
  e.SetDocument(nullptr);
  EXPECT_EQ(e.Selections().Count(), 0u);
}

// Bytes put in with no record are a change like any other: the view that put them in follows
// them as every view does.
TEST(ViewHistory, BytesPutInWithoutARecordMoveTheSelectionOfEveryView) {
  TestEditor a, b;
  Fill(a, Sequence(10));
  b.SetDocument(a.SharedDocument());
  Select(a, Sel(3), Sel(6));
  Select(b, Sel(5), Sel(5));
  int changes = 0;
  a.OnChange = [&](TKCustomHexEditor&) { ++changes; };
  a.InsertString(4, "xy");
  EXPECT_EQ(a.SelStart(), Sel(3));
  EXPECT_EQ(a.SelEnd(), Sel(8));
  EXPECT_EQ(b.SelEnd(), Sel(7));
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace dhe::test
