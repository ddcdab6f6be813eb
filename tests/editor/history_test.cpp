// The history of changes: merging, groups, records waiting for redo, the save point, the limit, OnChange.
#include <gtest/gtest.h>

#include "support/editorfixture.h"

namespace dhe::test {
namespace {

TEST(History, CaretMovesMergeIntoTheFirstRecord) {
  TestEditor e;
  Fill(e, Sequence(50));
  e.SetSelEnd(Sel(3));
  e.AddUndoCaretPos();
  e.SetSelEnd(Sel(7));
  e.AddUndoCaretPos();
  e.SetSelEnd(Sel(9));
  e.AddUndoCaretPos();
  ASSERT_EQ(e.History().Position(), 1);
  EXPECT_EQ(e.History().Item(0).Before.SelEnd, Sel(3));

  // A caret record made with Inserted (select-all) is never merged.
  e.AddUndoCaretPos(true);
  e.AddUndoCaretPos(true);
  EXPECT_EQ(e.History().Position(), 3);
  // A record of another kind ends the run.
  e.AddUndoByte(ckDeleteByte, 0, true);
  e.AddUndoCaretPos();
  EXPECT_EQ(e.History().Position(), 5);
}

TEST(History, RecordsCopyTheEditorStateAndGroups) {
  TestEditor e;
  Fill(e, Sequence(50));
  e.SetSelStart(Sel(2, 1));
  e.SetSelEnd(Sel(5));
  e.SetEditArea(eaText);
  auto& list = e.History();
  list.BeginGroup(ckInsertByte);
  list.BeginGroup(ckDeleteBytes);  // nested: keeps the outer kind
  e.AddUndoBytes(ckInsertBytes, 10, 3);
  list.EndGroup();
  e.AddUndoByte(ckDeleteByte, 0xAB, false);
  list.EndGroup();
  e.AddUndoString(ckDeleteBytes, "xyz");
  e.AddUndoString(ckDeleteBytes, "");  // nothing to record
  e.AddUndoBytes(ckInsertBytes, 0, 0);

  ASSERT_EQ(list.Count(), 3);
  const auto& first = list.Item(0);
  EXPECT_EQ(first.Data.str(), std::string("\x0A\x0B\x0C"));
  EXPECT_EQ(first.Kind, ckInsertBytes);
  EXPECT_EQ(first.GroupKind, ckInsertByte);
  EXPECT_EQ(first.Group, list.Item(1).Group);
  EXPECT_NE(first.Group, 0u);
  EXPECT_TRUE(first.Inserted);
  EXPECT_EQ(first.Before.SelStart, Sel(2, 1));
  EXPECT_EQ(first.Before.SelEnd, Sel(5));
  EXPECT_EQ(first.Before.EditArea, eaText);
  EXPECT_FALSE(list.Item(1).Inserted);
  EXPECT_EQ(list.Item(2).Group, 0u);
  EXPECT_EQ(list.Item(2).GroupKind, ckDeleteBytes);
}

TEST(History, GroupNumbersSkipZeroWhenTheyWrap) {
  TestEditor e;
  auto& list = e.History();
  list.JoinGroup(0xFFFFFFFFu, ckInsertByte);
  list.EndGroup();
  list.BeginGroup(ckDeleteBytes);
  EXPECT_EQ(list.Group(), 1u);
  list.Clear();  // the counter survives a clear
  EXPECT_EQ(list.Group(), 1u);
  EXPECT_EQ(list.GroupLevel(), 0);
}

TEST(History, ANewRecordTakesThePlaceOfThoseWaitingForRedo) {
  TestEditor e;
  Fill(e, Sequence(4));
  e.AddUndoByte(ckDeleteByte, 1, true);
  e.AddUndoByte(ckDeleteByte, 2, true);
  auto& list = e.History();
  e.StepBack();
  EXPECT_TRUE(list.CanUndo());
  EXPECT_TRUE(list.CanRedo());
  EXPECT_EQ(list.Position(), 1);
  e.StepOn();
  EXPECT_EQ(list.Position(), 2);
  e.StepOn();  // nothing waits for redo
  EXPECT_EQ(list.Position(), 2);

  e.StepBack(2);
  EXPECT_FALSE(list.StepBack());
  e.AddUndoByte(ckDeleteByte, 3, true);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Position(), 1);
  EXPECT_EQ(list.Item(0).Data.str(), "\x03");
  EXPECT_FALSE(list.CanRedo());
  // A caret record clears redo too.
  e.StepBack();
  e.AddUndoCaretPos(true);
  EXPECT_FALSE(list.CanRedo());
}

TEST(History, OnlyCaretRecordsAfterTheSavePointMeanUnmodified) {
  TestEditor e;
  Fill(e, Sequence(4));
  e.AddUndoCaretPos();
  EXPECT_FALSE(e.Modified());
  EXPECT_TRUE(e.CommandEnabled(ecUndo));  // the document still counts as changed
  e.AddUndoByte(ckDeleteByte, 1, true);
  EXPECT_TRUE(e.Modified());
}

TEST(History, UndoBelowTheSavePointIsUnmodifiedButANewEditThereIsNot) {
  TestEditor e;
  e.SetOptions(e.Options() | EditOptionBit(eoUndoAfterSave));
  Fill(e, Sequence(4));
  e.AddUndoByte(ckDeleteByte, 1, true);
  e.AddUndoByte(ckDeleteByte, 2, true);
  e.SetModified(false);
  EXPECT_FALSE(e.Modified());
  e.StepBack();
  EXPECT_FALSE(e.Modified());  // positions below the save point do not count
  EXPECT_TRUE(e.History().DiffersFromSavePoint());
  e.StepOn();
  EXPECT_FALSE(e.Modified());  // back at the save point
  EXPECT_FALSE(e.History().DiffersFromSavePoint());

  // A different edit after undoing below the save point: the saved bytes are out of reach.
  e.StepBack();
  e.AddUndoByte(ckDeleteByte, 9, true);
  EXPECT_TRUE(e.Modified());

  // Caret moves alone that overwrite records up to the save point change no bytes.
  TestEditor c;
  c.SetOptions(c.Options() | EditOptionBit(eoUndoAfterSave));
  Fill(c, Sequence(4));
  c.AddUndoByte(ckDeleteByte, 1, true);
  c.AddUndoCaretPos(true);
  c.SetModified(false);
  c.StepBack();
  c.AddUndoCaretPos(true);
  EXPECT_FALSE(c.Modified());
}

TEST(History, AFullListForgetsItsOldestRecordsAndKeepsRecording) {
  TestEditor e;
  Fill(e, Sequence(4));
  int changes = 0;
  e.OnChange = [&](TKCustomHexEditor&) { ++changes; };
  e.SetUndoLimit(100);
  for (int i = 0; i < 150; ++i) e.AddUndoByte(ckDeleteByte, std::uint8_t(i), true);
  EXPECT_EQ(changes, 150);
  const auto& list = e.History();
  EXPECT_EQ(list.Count(), 100);
  EXPECT_EQ(list.Position(), 100);
  EXPECT_EQ(list.Item(0).Data.str(), std::string(1, char(50)));
  EXPECT_EQ(list.Item(99).Data.str(), std::string(1, char(149)));
  EXPECT_TRUE(e.Modified());
}

TEST(History, ModifiedStaysTrueWhenTheSavePointFallsOffTheList) {
  for (bool undoAfterSave : {false, true}) {
    TestEditor e;
    if (undoAfterSave) e.SetOptions(e.Options() | EditOptionBit(eoUndoAfterSave));
    Fill(e, Sequence(4));
    e.SetUndoLimit(100);
    e.AddUndoByte(ckDeleteByte, 1, true);
    e.SetModified(false);
    for (int i = 0; i < 120; ++i) e.AddUndoByte(ckDeleteByte, 2, true);
    // Undoing everything that is left cannot reach the saved bytes.
    while (e.History().StepBack()) {
    }
    EXPECT_TRUE(e.Modified()) << undoAfterSave;
  }
}

TEST(History, LoweringTheLimitDropsTheOldestAndKeepsIndexAndSavePointInStep) {
  TestEditor e;
  e.SetOptions(e.Options() | EditOptionBit(eoUndoAfterSave));
  Fill(e, Sequence(4));
  e.SetUndoLimit(300);
  for (int i = 0; i < 250; ++i) e.AddUndoByte(ckDeleteByte, std::uint8_t(i), true);
  e.SetModified(false);                                         // save point at 249
  e.StepBack(10);                                               // at 240, ten records for redo
  e.SetUndoLimit(120);
  const auto& list = e.History();
  EXPECT_EQ(list.Count(), 120);
  EXPECT_EQ(list.Position(), 110);
  EXPECT_EQ(list.Item(0).Data.str(), std::string(1, char(130)));
  EXPECT_EQ(list.SavePosition(), 120);
  EXPECT_FALSE(e.Modified());
  e.StepOn(10);  // redo still finds its records
  EXPECT_EQ(list.Position(), 120);
  EXPECT_EQ(list.Item(119).Data.str(), std::string(1, char(249)));
}

}  // namespace
}  // namespace dhe::test
