// Selection ends, their validation, the edit area and the state properties.
#include <gtest/gtest.h>

#include "platform/headless/headlesshost.h"
#include "support/editorfixture.h"

namespace dhe::test {
namespace {

// Both ends go through the same correction. Each case takes a new editor, so no earlier end plays
// a part.
TEST(Selection, WrittenEndsAreClampedIntoTheData) {
  struct Case {
    TKHexEditorSelection written, stored;
  };
  // With 10 bytes an index may be 0 to 10, where 10 is the place for appending, and a digit 0 or
  // 1. The two are limited separately: (-5, 1) keeps its digit and becomes (0, 1), while (10, 1)
  // loses it because there is no byte at 10.
  const Case cases[] = {
      {Sel(10, 1), Sel(10, 0)},  // the append position has no low digit
      {Sel(-5, 1), Sel(0, 1)},
      {Sel(3, 7), Sel(3, 1)},
      {Sel(3, -2), Sel(3, 0)},
      {Sel(99, 0), Sel(10, 0)},
  };
  for (const Case& c : cases) {
    TestEditor e;
    Fill(e, Sequence(10));
    e.SetSelEnd(c.written);
    EXPECT_EQ(e.SelEnd(), c.stored) << c.written.Index << "," << c.written.Digit;
    e.SetSelStart(c.written);
    EXPECT_EQ(e.SelStart(), c.stored);
  }
}

TEST(Selection, OrderedEndsLookAtTheIndexOnly) {
  TestEditor e;
  Fill(e, Sequence(20));
  e.SetSelStart(Sel(8, 1));
  e.SetSelEnd(Sel(3, 0));
  EXPECT_EQ(e.SelectionStartOrdered(), Sel(3, 0));
  EXPECT_EQ(e.SelectionEndOrdered(), Sel(8, 1));
  // The length is a pair as well: 8 - 3 gives 5 for the index, and digits 1 and 0 give 1.
  EXPECT_EQ(e.SelLength(), Sel(5, 1));

  e.SetSelEnd(Sel(8, 0));  // same index: start is SelStart, end is SelEnd
  EXPECT_EQ(e.SelectionStartOrdered(), Sel(8, 1));
  EXPECT_EQ(e.SelectionEndOrdered(), Sel(8, 0));
  // The digit part of the length is not negative, although here the start has the greater digit.
  EXPECT_EQ(e.SelLength(), Sel(0, 1));
}

TEST(Selection, ValidityOfAPosition) {
  TestEditor e;
  Fill(e, Sequence(4));
  EXPECT_TRUE(e.SelectionValid(Sel(0, 1), eaDigits));
  EXPECT_TRUE(e.SelectionValid(Sel(3, 1), eaText));
  // With 4 bytes, index 4 is valid for appending, but with the high digit only. That is the same
  // limit the setters above correct to.
  EXPECT_TRUE(e.SelectionValid(Sel(4, 0), eaDigits));
  EXPECT_FALSE(e.SelectionValid(Sel(4, 1), eaDigits));
  EXPECT_FALSE(e.SelectionValid(Sel(5, 0), eaDigits));
  EXPECT_FALSE(e.SelectionValid(Sel(-1, 0), eaDigits));
  // Without an area even an index inside the data is no valid position.
  EXPECT_FALSE(e.SelectionValid(Sel(1, 0), eaNone));
}

TEST(Selection, EditAreaFollowsTheDrawnAreas) {
  const TKHexEditorDrawStyles A = DrawStyleBit(edAddress), D = DrawStyleBit(edDigits), T = DrawStyleBit(edText);
  struct Case {
    TKHexEditorArea area;
    TKHexEditorDrawStyles styles;
    TKHexEditorArea expected;
  };
  // An area that is drawn is kept, the address area included. One that is not drawn gives way to
  // the digits or the text, whichever is there, and to the digits when both are. The address never
  // stands in for another area, so digits with only addresses drawn become eaNone.
  const Case cases[] = {
      {eaDigits, A | T, eaText},   {eaText, A | D, eaDigits}, {eaDigits, A, eaNone},
      {eaAddress, D | T, eaDigits}, {eaAddress, A | T, eaAddress}, {eaText, D | T, eaText},
  };
  for (const Case& c : cases) {
    TestEditor e;
    e.SetEditArea(c.area);
    // The styles are set after the area, so the value read back must already fit the new styles.
    e.SetDrawStyles(c.styles);
    EXPECT_EQ(e.EditArea(), c.expected) << int(c.area) << " with styles " << int(c.styles);
  }
  // eaNone is corrected like any other value once something is drawn.
  TestEditor e;
  e.SetEditArea(eaNone);
  EXPECT_EQ(e.EditArea(), eaDigits);
}

// Index -1 stands for no position. Writing one end while there is no edit area sets both ends to
// it, even though 5 lies within the 8 bytes.
TEST(Selection, WithoutAnAreaEveryChangeMeansNoPosition) {
  TestEditor e;
  Fill(e, Sequence(8));
  e.SetSelEnd(Sel(3));
  e.SetDrawStyles(DrawStyleBit(edAddress));
  ASSERT_EQ(e.EditArea(), eaNone);
  e.SetSelEnd(Sel(5));
  EXPECT_EQ(e.SelEnd(), Sel(-1));
  EXPECT_EQ(e.SelStart(), Sel(-1));
}

TEST(State, ModifiedFollowsTheSavePointOrClearsTheHistory) {
  TestEditor plain;
  Fill(plain, Sequence(4));
  // The recorded step is what makes the editor count as modified, and it also gives the undo
  // command something to take back.
  ASSERT_TRUE(plain.InsertRecorded(ckDeleteByte, 0, "\x01"));
  EXPECT_TRUE(plain.Modified());
  plain.SetModified(false);
  EXPECT_FALSE(plain.Modified());
  // Without eoUndoAfterSave, clearing Modified drops the history, so there is no way back to the
  // state before the save.
  EXPECT_FALSE(plain.CommandEnabled(ecUndo));

  TestEditor keeps;
  // The option has to be on before Modified is cleared, since that is the moment when the history
  // is either kept or dropped.
  keeps.SetOptions(keeps.Options() | EditOptionBit(eoUndoAfterSave));
  Fill(keeps, Sequence(4));
  ASSERT_TRUE(keeps.InsertRecorded(ckDeleteByte, 0, "\x01"));
  keeps.SetModified(false);
  EXPECT_FALSE(keeps.Modified());
  EXPECT_TRUE(keeps.CommandEnabled(ecUndo));

  // The explicit flag counts on its own and goes with Modified := false.
  keeps.SetModified(true);
  EXPECT_TRUE(keeps.Modified());
  keeps.SetModified(false);
  EXPECT_FALSE(keeps.Modified());
}

TEST(State, ReadOnlyDisablesChangesButNotMovingOrCopying) {
  TestEditor e;
  Fill(e, Sequence(40));
  e.SetSelEnd(Sel(20));
  // The caret step puts something into the history. Without it ecUndo would be disabled anyway,
  // and the check below would say nothing about read-only.
  e.AddUndoCaretPos(true);
  e.SetReadOnly(true);
  for (TKEditCommand c : {ecUndo, ecInsertChar, ecDeleteChar, ecClearAll, ecReplace})
    EXPECT_FALSE(e.CommandEnabled(c)) << int(c);
  // The range 10..20 gives ecCopy bytes to copy, and both ends are far enough inside the 40 bytes
  // for the moves to be possible.
  e.SetSelStart(Sel(10));
  for (TKEditCommand c : {ecLeft, ecSelRight, ecUp, ecCopy, ecSearch, ecSelectAll})
    EXPECT_TRUE(e.CommandEnabled(c)) << int(c);
}

TEST(State, UndoLimitIsClampedAndReachesBothLists) {
  TestEditor e;
  struct Case {
    std::int32_t written, stored;
  };
  // Values are held between 100 and 10000, and the history must receive the corrected value: 50
  // arrives there as 100.
  for (const Case c : {Case{50, 100}, Case{20000, 10000}, Case{2500, 2500}}) {
    e.SetUndoLimit(c.written);
    EXPECT_EQ(e.UndoLimit(), c.stored);
    EXPECT_EQ(e.History().Limit(), c.stored);
  }
}

TEST(State, DropFilesRegistrationFollowsTheOption) {
  TestEditor e;
  THeadlessHost host(400, 300);
  // The host is attached before the option changes, so each change has to reach it at once, in
  // both directions.
  host.Attach(e);
  EXPECT_FALSE(host.acceptsDrops);
  e.SetOptions(e.Options() | EditOptionBit(eoDropFiles));
  EXPECT_TRUE(host.acceptsDrops);
  e.SetOptions(e.Options() & ~EditOptionBit(eoDropFiles));
  EXPECT_FALSE(host.acceptsDrops);
}

TEST(Lifecycle, AssignCopiesSettingsAndDataButNotTheHistory) {
  TestEditor source;
  Fill(source, Sequence(30));
  source.SetLineSize(8);
  source.SetAddressPrefix("$");
  source.SetDrawStyles(DrawStyleBit(edAddress) | DrawStyleBit(edText));
  source.SetSelStart(Sel(4));
  source.SetSelEnd(Sel(9));
  // The limit and the read-only state are given values other than the defaults, so that copying
  // them by mistake would show below.
  source.SetUndoLimit(300);
  source.SetReadOnly(true);
  source.KeyMapping().AddKey(ecSelectAll, vk::Letter('Q'), ssCtrl);
  source.Colors().SetColor(ciBkGnd, 0x123456);
  source.AddUndoCaretPos(true);

  TestEditor copy;
  copy.Assign(source);
  EXPECT_EQ(Bytes(copy), Sequence(30));
  EXPECT_EQ(copy.LineSize(), 8);
  EXPECT_EQ(copy.AddressPrefix(), "$");
  // The source never set its edit area. It became the text area because its styles leave out the
  // digits, and the copy has to end up there too.
  EXPECT_EQ(copy.EditArea(), eaText);
  EXPECT_EQ(copy.SelStart(), Sel(4));
  EXPECT_EQ(copy.SelEnd(), Sel(9));
  EXPECT_EQ(copy.KeyMapping().FindCommand(vk::Letter('Q'), ssCtrl), ecSelectAll);
  EXPECT_EQ(copy.Colors().StoredColor(ciBkGnd), 0x123456u);
  // A new editor's limit is 1000, and the 300 of the source does not replace it.
  EXPECT_EQ(copy.UndoLimit(), 1000);  // not copied
  EXPECT_FALSE(copy.ReadOnly());      // not copied
  EXPECT_FALSE(copy.Modified());
  // The two hold their bytes apart: a change in one leaves the other as it was.
  copy.SetReadOnly(false);
  // Everything in the copy is selected and cleared. If the two shared their bytes, the source
  // would lose its 30 as well.
  copy.SetSelStart(Sel(0));
  copy.SetSelEnd(Sel(30));
  copy.ExecuteCommand(ecClearSelectedBytes);
  EXPECT_EQ(copy.DataSize(), 0);
  EXPECT_EQ(Bytes(source), Sequence(30));
}

}  // namespace
}  // namespace dhe::test
