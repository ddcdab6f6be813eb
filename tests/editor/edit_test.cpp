// Typing, inserting digits and strings, and deleting by bytes and by digits.
#include <gtest/gtest.h>

#include "platform/headless/headlesshost.h"
#include "support/editorfixture.h"

namespace dhe::test {
namespace {

using B = std::vector<std::uint8_t>;

// Runs one typed value through the same command the keyboard path uses: a hex digit 0 to F in the
// digit area, a character code in the text area. ASSERT_TRUE returns only from this helper, so
// after a refused value the calling test carries on.
void Type(TKCustomHexEditor& e, std::int32_t value) { ASSERT_TRUE(e.ExecuteCommand(ecInsertChar, &value)); }

TEST(Typing, DigitsAndCharactersInBothModes) {
  struct Case {
    const char* name;
    B start;
    TKHexEditorArea area;
    bool overwrite;
    TKHexEditorSelection caret;
    // Fed one at a time, so each value meets the caret its predecessor left. With {4, 1} before
    // AB, the 4 inserts 40 and moves the caret to the low digit; the 1 then fills that digit,
    // giving 41, and the caret reaches byte 1.
    std::vector<std::int32_t> typed;
    B bytes;
    TKHexEditorSelection caretAfter;
  };
  const Case cases[] = {
      {"insert F into an empty buffer", {}, eaDigits, false, Sel(0), {0xF}, {0xF0}, Sel(0, 1)},
      {"then 3", {}, eaDigits, false, Sel(0), {0xF, 3}, {0xF3}, Sel(1, 0)},
      {"insert 4 1 before a byte", {0xAB}, eaDigits, false, Sel(0), {4, 1}, {0x41, 0xAB}, Sel(1, 0)},
      {"insert at the low digit overwrites", {0xAB}, eaDigits, false, Sel(0, 1), {7}, {0xA7}, Sel(1, 0)},
      {"overwrite two digits", {0xAB, 0xCD}, eaDigits, true, Sel(0), {4, 1}, {0x41, 0xCD}, Sel(1, 0)},
      {"overwrite at the end appends", {0xAB}, eaDigits, true, Sel(1), {5}, {0xAB, 0x50}, Sel(1, 1)},
      {"text insert", {0x00}, eaText, false, Sel(0), {'A'}, {0x41, 0x00}, Sel(1)},
      {"text overwrite", {0x00, 0x01}, eaText, true, Sel(0), {'A', 'B'}, {0x41, 0x42}, Sel(2)},
      {"text keeps the low value only", {}, eaText, false, Sel(0), {0x1FF}, {0xFF}, Sel(1)},
      // A Digit of 1 left in the text area makes typing overwrite.
      {"text with digit 1 overwrites", {0x00, 0x01}, eaText, false, Sel(0, 1), {'Z'}, {0x5A, 0x01}, Sel(1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditor e;
    // An empty start skips Fill, so those cases type into an editor that was never given data.
    if (!c.start.empty()) Fill(e, c.start);
    e.SetEditArea(c.area);
    if (c.overwrite) e.ExecuteCommand(ecOverwriteMode);
    // Both ends go to the same place, because typing over a non-empty selection would replace it.
    e.SetSelEnd(c.caret);
    e.SetSelStart(c.caret);
    for (std::int32_t v : c.typed) Type(e, v);
    EXPECT_EQ(Bytes(e), c.bytes);
    EXPECT_EQ(e.SelEnd(), c.caretAfter);
    // Both ends are compared: if one lagged behind, the next typed value would replace the bytes
    // between them.
    EXPECT_EQ(e.SelStart(), c.caretAfter);
  }
}

// The selection is half open: 2 to 5 covers bytes 2, 3 and 4. They go, and the 9 becomes the high
// digit of one new byte, 90, with the caret on its low digit. One undo must reverse both the
// removal and the insertion and bring the selection back.
TEST(Typing, ReplacesTheSelectionAndUndoesInOneStep) {
  TestEditor e;
  Fill(e, {0, 1, 2, 3, 4, 5});
  e.SetSelStart(Sel(2));
  e.SetSelEnd(Sel(5));
  Type(e, 9);
  EXPECT_EQ(Bytes(e), (B{0, 1, 0x90, 5}));
  EXPECT_EQ(e.SelEnd(), Sel(2, 1));
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(Bytes(e), (B{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(e.SelStart(), Sel(2));
  EXPECT_EQ(e.SelEnd(), Sel(5));
  // That single undo used up the history, which also shows that neither Fill nor setting the
  // selection left a step behind.
  EXPECT_FALSE(e.CommandEnabled(ecUndo));
}

TEST(Typing, AtTheLastColumnOfANarrowViewTheCaretStaysOnItsLine) {
  // 23 whole cells across: showing the line's last text cell needs the view scrolled fully right.
  TestEditor e;
  THeadlessHost host(236, 89);
  host.Attach(e);
  Fill(e, Sequence(40));
  e.SetEditArea(eaText);
  e.SetSelStart(Sel(14));
  e.SetSelEnd(Sel(14));
  Type(e, 'a');  // overwrites nothing: inserts at 14, the caret goes to column 15
  EXPECT_EQ(e.SelStart(), Sel(15));
  EXPECT_EQ(e.SelEnd(), Sel(15));
  EXPECT_EQ(e.LeftChar(), e.MaxLeftChar());
  Type(e, 'b');  // must not replace byte 15 as if it were selected
  B expected = Sequence(40);
  // Both characters go in before the old byte 14, 'a' first, so no byte of the original 40 is lost
  // and the result has 42.
  expected.insert(expected.begin() + 14, {'a', 'b'});
  EXPECT_EQ(Bytes(e), expected);
}

TEST(Typing, ReadOnlyTypesNothing) {
  TestEditor e;
  Fill(e, {1});
  e.SetReadOnly(true);
  // The command is called directly here because Type asserts success, and a read-only editor has
  // to refuse.
  std::int32_t v = 'A';
  EXPECT_FALSE(e.ExecuteCommand(ecInsertChar, &v));
  EXPECT_EQ(Bytes(e), (B{1}));
}

// Several digits go in as a stream that splits the byte at the caret. For "123456" at the low
// digit of AB, the A stays in front and the B moves behind: A1 23 45 6B. A lone digit replaces the
// one under the caret and adds no byte, so "7" gives 7B or A7; at the end of the data it becomes
// the high digit of a new byte, 50.
TEST(InsertDigits, RebuildsTheByteAtTheCaret) {
  struct Case {
    std::string text;
    TKHexEditorSelection caret;
    B bytes;
  };
  // The byte AB sits at the caret, after a 00.
  const Case cases[] = {
      {"123456", Sel(1, 0), {0x00, 0x12, 0x34, 0x56, 0xAB}},
      {"123456", Sel(1, 1), {0x00, 0xA1, 0x23, 0x45, 0x6B}},
      {"7", Sel(1, 0), {0x00, 0x7B}},
      {"7", Sel(1, 1), {0x00, 0xA7}},
      {"12", Sel(1, 1), {0x00, 0xA1, 0x2B}},
      {"123", Sel(1, 0), {0x00, 0x12, 0xAB}},  // an odd last digit is dropped
      {"4 1\t4 2", Sel(1, 0), {0x00, 0x41, 0x42, 0xAB}},
      {"5", Sel(2, 0), {0x00, 0xAB, 0x50}},    // at the end: appends
      {"abCD", Sel(2, 0), {0x00, 0xAB, 0xAB, 0xCD}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.caret.Index) + "." + std::to_string(c.caret.Digit));
    TestEditor e;
    Fill(e, {0x00, 0xAB});
    e.SetSelStart(c.caret);
    e.SetSelEnd(c.caret);
    std::string text = c.text;
    ASSERT_TRUE(e.ExecuteCommand(ecInsertDigits, &text));
    EXPECT_EQ(Bytes(e), c.bytes);
    EXPECT_EQ(e.SelEnd(), c.caret);  // the caret stays where the insertion began
    ASSERT_TRUE(e.ExecuteCommand(ecUndo));
    // One undo is enough even where the byte at the caret was split between two new bytes.
    EXPECT_EQ(Bytes(e), (B{0x00, 0xAB}));
  }
}

// The text is refused as a whole, never cut at the first bad character: "41\n42" does not insert
// 41. Spaces and tabs are accepted between digits, as the test above shows, but not on their own.
// A refusal must leave no undo step.
TEST(InsertDigits, DeclinesAnythingButDigitText) {
  for (std::string text : {std::string(""), std::string(" \t "), std::string("41\n42"), std::string("4G"),
                           std::string("0x41")}) {
    TestEditor e;
    Fill(e, {0xAB});
    EXPECT_FALSE(e.ExecuteCommand(ecInsertDigits, &text)) << text;
    EXPECT_EQ(Bytes(e), (B{0xAB}));
    EXPECT_FALSE(e.CommandEnabled(ecUndo));
  }
  // A single digit reaches an editor that holds no block yet.
  TestEditor empty;
  std::string five = "5";
  ASSERT_TRUE(empty.ExecuteCommand(ecInsertDigits, &five));
  EXPECT_EQ(Bytes(empty), (B{0x50}));
}

// Unlike digit deletion, a string insertion ignores the digit part of the selection: from 1.1 to
// 3.0 it replaces bytes 1 and 2 entirely. The high digit of byte 1 does not survive, and the caret
// ends on digit 0.
TEST(InsertString, ReplacesWholeSelectedBytesAndKeepsTheCaretAtTheStart) {
  TestEditor e;
  Fill(e, {1, 2, 3, 4});
  e.SetSelStart(Sel(1, 1));
  e.SetSelEnd(Sel(3, 0));
  std::string text = "xy";
  ASSERT_TRUE(e.ExecuteCommand(ecInsertString, &text));
  EXPECT_EQ(Bytes(e), (B{1, 'x', 'y', 4}));
  EXPECT_EQ(e.SelEnd(), Sel(1));
  std::string empty;
  EXPECT_FALSE(e.ExecuteCommand(ecInsertString, &empty));
}

TEST(Deleting, DigitExactSelections) {
  struct Case {
    // In the order the selection is made, so from may lie after to.
    TKHexEditorSelection from, to;
    B bytes;
    TKHexEditorSelection caret;
  };
  // Read the data as the digits 1 2 3 4 5 6. From 0.1 to 2.1 the digits 2 3 4 5 go and 1 6 close
  // up to 16. From 0.1 to 2.0 three digits are selected, which would leave a half byte, so only 2
  // and 3 go: 14 56. From a high digit, 0.0 to 2.1 removes the two whole bytes and leaves the
  // partly selected third.
  const Case cases[] = {
      {Sel(0, 1), Sel(2, 1), {0x16}, Sel(0, 1)},              // an even number of digits
      {Sel(0, 1), Sel(2, 0), {0x14, 0x56}, Sel(0, 1)},        // odd: one digit fewer
      {Sel(2, 1), Sel(0, 1), {0x16}, Sel(0, 1)},              // made backwards
      {Sel(0, 0), Sel(2, 1), {0x56}, Sel(0)},                 // from a high digit: whole bytes
      {Sel(1, 1), Sel(3, 0), {0x12, 0x36}, Sel(1, 1)},        // up to the end of the data
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.Index) + "." + std::to_string(c.from.Digit) + " to " +
                 std::to_string(c.to.Index) + "." + std::to_string(c.to.Digit));
    TestEditor e;
    Fill(e, {0x12, 0x34, 0x56});
    e.SetSelStart(c.from);
    e.SetSelEnd(c.to);
    ASSERT_TRUE(e.ExecuteCommand(ecClearSelection));
    EXPECT_EQ(Bytes(e), c.bytes);
    EXPECT_EQ(e.SelEnd(), c.caret);
    ASSERT_TRUE(e.ExecuteCommand(ecUndo));
    EXPECT_EQ(Bytes(e), (B{0x12, 0x34, 0x56}));
    // Start and end come back as they were set, so the backwards case must not return in sorted
    // order.
    EXPECT_EQ(e.SelStart(), c.from);
    EXPECT_EQ(e.SelEnd(), c.to);
  }
}

TEST(Deleting, KeyCommandsWithoutSelection) {
  // 20 bytes, 16 a line.
  struct Case {
    TKEditCommand command;
    TKHexEditorSelection caret;
    // firstDeleted is also where the caret must land, even for a line deletion started in
    // mid-line: from 18 it goes to 16.
    std::int64_t firstDeleted, count;
  };
  // Line counts follow from 16 bytes a line: from 5 to the line's end is 16 - 5 = 11 bytes, but
  // from 17 only 20 - 17 = 3, because the data ends first.
  const Case cases[] = {
      {ecDeleteLastChar, Sel(5, 1), 4, 1},  // the caret's digit does not matter
      {ecDeleteChar, Sel(5), 5, 1},
      {ecDeleteToLineStart, Sel(5), 0, 5},
      {ecDeleteToLineEnd, Sel(5), 5, 11},
      {ecDeleteToLineEnd, Sel(17), 17, 3},
      {ecDeleteLine, Sel(3), 0, 16},
      {ecDeleteLine, Sel(18), 16, 4},  // the last, partial line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.command));
    TestEditor e;
    Fill(e, Sequence(20));
    e.SetSelStart(c.caret);
    e.SetSelEnd(c.caret);
    ASSERT_TRUE(e.ExecuteCommand(c.command));
    B expected = Sequence(20);
    expected.erase(expected.begin() + c.firstDeleted, expected.begin() + c.firstDeleted + c.count);
    EXPECT_EQ(Bytes(e), expected);
    EXPECT_EQ(e.SelEnd(), Sel(c.firstDeleted));
    ASSERT_TRUE(e.ExecuteCommand(ecUndo));
    EXPECT_EQ(Bytes(e), Sequence(20));
    EXPECT_EQ(e.SelEnd(), c.caret);
  }
  TestEditor e;
  Fill(e, Sequence(3));
  e.SetSelEnd(Sel(0));
  EXPECT_FALSE(e.CommandEnabled(ecDeleteLastChar));
  e.SetSelStart(Sel(3));
  // Index 3 is one past the last of three bytes: a valid caret position with nothing to delete
  // under it.
  e.SetSelEnd(Sel(3));
  EXPECT_FALSE(e.CommandEnabled(ecDeleteChar));
}

TEST(Deleting, ClearAllLeavesASelectAndADeletion) {
  TestEditor e;
  Fill(e, Sequence(5));
  ASSERT_TRUE(e.ExecuteCommand(ecClearAll));
  EXPECT_TRUE(e.Empty());
  EXPECT_EQ(e.History().Count(), 2);
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(Bytes(e), Sequence(5));
}

TEST(Undo, RunsOfTheSameKindUndoTogetherAndMovesBreakThem) {
  TestEditor e;
  Fill(e, {0xAA});
  e.SetEditArea(eaText);
  e.SetSelEnd(Sel(1));
  e.SetSelStart(Sel(1));
  for (char c : std::string("abc")) Type(e, c);
  // Left then right returns the caret to 4, so "de" directly follows "abc" in the data. Only the
  // caret record between them keeps the two runs from undoing as one.
  ASSERT_TRUE(e.ExecuteCommand(ecLeft));
  ASSERT_TRUE(e.ExecuteCommand(ecRight));
  for (char c : std::string("de")) Type(e, c);
  EXPECT_EQ(Bytes(e), (B{0xAA, 'a', 'b', 'c', 'd', 'e'}));

  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // "de"
  EXPECT_EQ(Bytes(e), (B{0xAA, 'a', 'b', 'c'}));
  EXPECT_EQ(e.SelEnd(), Sel(4));
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // the two moves: one caret record
  // The caret was at 4 before the moves as well, so this step changes nothing visible, yet it
  // takes an undo of its own.
  EXPECT_EQ(e.SelEnd(), Sel(4));
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // "abc"
  EXPECT_EQ(Bytes(e), (B{0xAA}));
  EXPECT_EQ(e.SelEnd(), Sel(1));
  EXPECT_FALSE(e.CommandEnabled(ecUndo));

  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  EXPECT_EQ(Bytes(e), (B{0xAA, 'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(e.SelEnd(), Sel(6));
  EXPECT_FALSE(e.CommandEnabled(ecRedo));

  // Without grouping by kind each typed value is a step of its own.
  TestEditor single;
  // Zero turns off every option, grouping by kind among them.
  single.SetOptions(0);
  single.SetEditArea(eaText);
  for (char c : std::string("xy")) Type(single, c);
  ASSERT_TRUE(single.ExecuteCommand(ecUndo));
  EXPECT_EQ(Bytes(single), (B{'x'}));
}

TEST(Undo, ANewEditClearsRedo) {
  TestEditor e;
  e.SetEditArea(eaText);
  Type(e, 'a');
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_TRUE(e.CommandEnabled(ecRedo));
  Type(e, 'b');
  EXPECT_FALSE(e.CommandEnabled(ecRedo));
  EXPECT_EQ(Bytes(e), (B{'b'}));
}

TEST(Undo, RedoAfterMovingTheCaretPutsTheBytesBackWhereTheyWere) {
  TestEditor e;
  Fill(e, Sequence(20));
  e.SetEditArea(eaText);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(e.ExecuteCommand(ecRight));  // a caret record
  for (char c : std::string("abc")) Type(e, c);
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  ASSERT_TRUE(e.ExecuteCommand(ecRight));  // merges into the caret record: redo stays
  ASSERT_TRUE(e.ExecuteCommand(ecRight));
  ASSERT_TRUE(e.CommandEnabled(ecRedo));
  // The caret is now at 12, but the bytes must return at 10, the position held by the record.
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  B expected = Sequence(20);
  expected.insert(expected.begin() + 10, {'a', 'b', 'c'});
  EXPECT_EQ(Bytes(e), expected);
  while (e.CommandEnabled(ecUndo)) e.ExecuteCommand(ecUndo);
  EXPECT_EQ(Bytes(e), Sequence(20));
}

TEST(Undo, RaisesOnChangeForEachByteRecord) {
  TestEditor e;
  Fill(e, {1, 2, 3});
  int changes = 0;
  // Attached after Fill, so loading the data is not counted.
  e.OnChange = [&](TKCustomHexEditor&) { ++changes; };
  e.SetSelEnd(Sel(1));
  ASSERT_TRUE(e.ExecuteCommand(ecDeleteChar));  // a caret record and a deletion
  // Two records but one notice: the caret record changes no bytes.
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(changes, 2);
  ASSERT_TRUE(e.ExecuteCommand(ecRedo));
  EXPECT_EQ(changes, 3);
}

TEST(Undo, ScrollsACaretOutsideTheViewToTheMiddle) {
  TestEditor e;
  THeadlessHost host(400, 220);  // ten lines
  host.Attach(e);
  Fill(e, Sequence(16 * 100));
  e.SetSelEnd(Sel(16 * 50));
  e.SetSelStart(Sel(16 * 50));
  Type(e, 1);
  ASSERT_TRUE(e.ExecuteCommand(ecEditorTop));
  ASSERT_EQ(e.TopLine(), 0);
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // the move
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));  // the typing, far below the view
  EXPECT_TRUE(e.CaretInView());
  EXPECT_GT(e.TopLine(), 40);
}

}  // namespace
}  // namespace dhe::test
