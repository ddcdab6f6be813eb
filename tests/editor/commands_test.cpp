// Movement, selection and scroll commands: what each does, when it may run, and the frame
// every command shares (caret records, repaint).
#include <gtest/gtest.h>

#include "support/viewfixture.h"

namespace dhe::test {
namespace {

// Runs commands on an editor, mostly through ExecuteCommand and sometimes through a key press, and
// compares selection, scroll position, modes and repaint counts with expected values. A selection
// is an anchor (SelStart) and a caret (SelEnd), each a byte and a digit, where digit 1 is the low
// one. Plain movement puts both ends on the new caret, while the selecting forms leave the anchor
// behind. CommandEnabled decides whether a command runs, and ExecuteCommand returns false for a
// disabled one. Tests about scrolling or repainting place the editor in a window; the others use a
// bare one.
struct Move {
  const char* what;
  TKEditCommand command;
  TKHexEditorArea area;
  int bytes;
  // A caret may stand one past the last byte: in 40 bytes, Sel(40) is the append position, and it
  // has no low digit.
  TKHexEditorSelection anchor, caret;
  // Serves three checks: what CommandEnabled says beforehand, what ExecuteCommand returns, and
  // whether undo is available afterwards.
  bool enabled;
  TKHexEditorSelection end, start;  // after the command
  // Narrowed by the rows about horizontal pages, whose length in bytes depends on the width.
  int width = 400;
};

// Without a window the control is 400 x 300: 13 whole lines of 22 pixels, and a horizontal
// page of 400 * 2 div (5 * 10) = 16 bytes in the digits area, 40 in the text area.
TEST(Commands, MovementResultsAndEnabledRules) {
  // A horizontal page stays within the line. In the text area at width 100 a page is 10
  // characters; 21 - 10 = 11 lies on the line above, so the caret stops at 16. At width 20 a
  // digits page is 20 * 2 div 50 = 0 bytes, which disables the command.
  const TKHexEditorArea D = eaDigits, T = eaText;
  // Page Down keeps the column and moves by the whole lines between caret and end of data, at most
  // 13. With 100 bytes, byte 5 has (100 - 5) div 16 = 5 lines left and lands on 85, byte 0 has 6
  // and lands on 96, and byte 96 has none, so the command is disabled. Down differs: from byte 30
  // of 40 it would reach 46, and it goes to the append position instead.
  const Move moves[] = {
      {"Right within a byte", ecRight, D, 40, Sel(5), Sel(5), true, Sel(5, 1), Sel(5, 1)},
      {"Right to the next byte", ecRight, D, 40, Sel(5, 1), Sel(5, 1), true, Sel(6), Sel(6)},
      {"Right onto the append position", ecRight, D, 40, Sel(39, 1), Sel(39, 1), true, Sel(40), Sel(40)},
      {"Right at the end", ecRight, D, 40, Sel(40), Sel(40), false, Sel(40), Sel(40)},
      {"Left to the low digit before", ecLeft, D, 40, Sel(5), Sel(5), true, Sel(4, 1), Sel(4, 1)},
      {"Left within a byte", ecLeft, D, 40, Sel(5, 1), Sel(5, 1), true, Sel(5), Sel(5)},
      {"Left at the start", ecLeft, D, 40, Sel(0), Sel(0), false, Sel(0), Sel(0)},
      {"Left from the low digit of byte 0", ecLeft, D, 40, Sel(0, 1), Sel(0, 1), true, Sel(0), Sel(0)},
      {"Right in text", ecRight, T, 40, Sel(5), Sel(5), true, Sel(6), Sel(6)},
      {"Right in text at the end", ecRight, T, 40, Sel(40), Sel(40), false, Sel(40), Sel(40)},
      {"Left in text", ecLeft, T, 40, Sel(5), Sel(5), true, Sel(4), Sel(4)},
      {"Left in text at the start", ecLeft, T, 40, Sel(0), Sel(0), false, Sel(0), Sel(0)},
      {"Up", ecUp, D, 40, Sel(20, 1), Sel(20, 1), true, Sel(4, 1), Sel(4, 1)},
      {"Up on the first line", ecUp, D, 40, Sel(15, 1), Sel(15, 1), false, Sel(15, 1), Sel(15, 1)},
      {"Down", ecDown, D, 40, Sel(5, 1), Sel(5, 1), true, Sel(21, 1), Sel(21, 1)},
      {"Down past the end", ecDown, D, 40, Sel(30, 1), Sel(30, 1), true, Sel(40), Sel(40)},
      {"Down at the end", ecDown, D, 40, Sel(40), Sel(40), false, Sel(40), Sel(40)},
      {"Home", ecLineStart, D, 40, Sel(21, 1), Sel(21, 1), true, Sel(16), Sel(16)},
      {"Home at a line start", ecLineStart, D, 40, Sel(16, 1), Sel(16, 1), false, Sel(16, 1), Sel(16, 1)},
      {"End on the last line of 20 bytes", ecLineEnd, D, 20, Sel(17), Sel(17), true, Sel(20), Sel(20)},
      {"End on the first line of 20 bytes", ecLineEnd, D, 20, Sel(3), Sel(3), true, Sel(15, 1), Sel(15, 1)},
      {"End at the line end", ecLineEnd, D, 20, Sel(15), Sel(15), false, Sel(15), Sel(15)},
      {"End in 5 bytes", ecLineEnd, D, 5, Sel(0), Sel(0), true, Sel(5), Sel(5)},
      {"End at the end of 5 bytes", ecLineEnd, D, 5, Sel(5), Sel(5), false, Sel(5), Sel(5)},
      {"End in text keeps the digit", ecLineEnd, T, 40, Sel(3), Sel(3), true, Sel(15, 1), Sel(15, 1)},
      {"Ctrl+Left", ecWordLeft, D, 40, Sel(5, 1), Sel(5, 1), true, Sel(5, 1), Sel(5, 1)},
      {"Ctrl+Right", ecWordRight, D, 40, Sel(5, 1), Sel(5, 1), true, Sel(5, 1), Sel(5, 1)},
      {"Page Up to the first line", ecPageUp, D, 1000, Sel(37, 1), Sel(37, 1), true, Sel(5, 1), Sel(5, 1)},
      {"Page Up by a page", ecPageUp, D, 1000, Sel(300), Sel(300), true, Sel(92), Sel(92)},
      {"Page Up on the first line", ecPageUp, D, 1000, Sel(10), Sel(10), false, Sel(10), Sel(10)},
      {"Page Down by the whole lines left", ecPageDown, D, 100, Sel(5, 1), Sel(5, 1), true, Sel(85, 1), Sel(85, 1)},
      {"Page Down from the start", ecPageDown, D, 100, Sel(0), Sel(0), true, Sel(96), Sel(96)},
      {"Page Down by a page", ecPageDown, D, 1000, Sel(5), Sel(5), true, Sel(213), Sel(213)},
      {"Page Down on the partial last line", ecPageDown, D, 100, Sel(96), Sel(96), false, Sel(96), Sel(96)},
      {"Ctrl+Alt+Left", ecPageLeft, D, 40, Sel(21), Sel(21), true, Sel(16), Sel(16)},
      {"Ctrl+Alt+Left, 4 bytes a page", ecPageLeft, D, 40, Sel(21), Sel(21), true, Sel(17), Sel(17), 100},
      {"Ctrl+Alt+Left, 10 chars a page", ecPageLeft, T, 40, Sel(21), Sel(21), true, Sel(16), Sel(16), 100},
      {"Ctrl+Alt+Left, no byte a page", ecPageLeft, D, 40, Sel(21), Sel(21), false, Sel(21), Sel(21), 20},
      {"Ctrl+Alt+Right", ecPageRight, D, 40, Sel(17, 1), Sel(17, 1), true, Sel(31, 1), Sel(31, 1)},
      {"Ctrl+Alt+Right, 4 bytes a page", ecPageRight, D, 40, Sel(17, 1), Sel(17, 1), true, Sel(21, 1), Sel(21, 1), 100},
      {"Ctrl+PgUp", ecPageTop, D, 1000, Sel(37, 1), Sel(37, 1), true, Sel(5, 1), Sel(5, 1)},
      {"Ctrl+PgUp on the top line", ecPageTop, D, 1000, Sel(5, 1), Sel(5, 1), false, Sel(5, 1), Sel(5, 1)},
      {"Ctrl+PgDn", ecPageBottom, D, 1000, Sel(5, 1), Sel(5, 1), true, Sel(197, 1), Sel(197, 1)},
      {"Ctrl+PgDn from line 2", ecPageBottom, D, 1000, Sel(37, 1), Sel(37, 1), true, Sel(197, 1), Sel(197, 1)},
      {"Ctrl+PgDn on the bottom line", ecPageBottom, D, 1000, Sel(197), Sel(197), false, Sel(197), Sel(197)},
      {"Ctrl+Home", ecEditorTop, D, 40, Sel(37, 1), Sel(37, 1), true, Sel(0), Sel(0)},
      {"Ctrl+Home on byte 0", ecEditorTop, D, 40, Sel(0, 1), Sel(0, 1), false, Sel(0, 1), Sel(0, 1)},
      {"Ctrl+End", ecEditorBottom, D, 40, Sel(5, 1), Sel(5, 1), true, Sel(40), Sel(40)},
      {"Ctrl+End at the end", ecEditorBottom, D, 40, Sel(40), Sel(40), false, Sel(40), Sel(40)},
      {"Shift+Left", ecSelLeft, D, 40, Sel(5), Sel(5), true, Sel(4, 1), Sel(5)},
      {"Shift+Down", ecSelDown, D, 40, Sel(3), Sel(10, 1), true, Sel(26, 1), Sel(3)},
      {"Shift+End", ecSelLineEnd, D, 40, Sel(20), Sel(20), true, Sel(31, 1), Sel(20)},
      {"Shift+Ctrl+Home", ecSelEditorTop, D, 40, Sel(7), Sel(7), true, Sel(0), Sel(7)},
      {"Shift+Ctrl+Left", ecSelWordLeft, D, 40, Sel(3), Sel(7), true, Sel(7), Sel(3)},
  };
  for (const Move& m : moves) {
    // A fresh editor for each row keeps the undo check below meaningful: a caret record from an
    // earlier row would make undo available even where the command was disabled.
    TestEditor e;
    e.SetBounds(m.width, 300);
    Fill(e, Sequence(m.bytes));
    e.SetEditArea(m.area);
    e.SetSelEnd(m.caret);
    e.SetSelStart(m.anchor);
    // Stops the test if the setter moved the requested caret, since the expected results hold for
    // that starting point alone.
    ASSERT_EQ(e.SelEnd(), m.caret) << m.what;
    // Home and End go by the byte and ignore the digit. Home is disabled on the low digit of byte
    // 16, and End on the high digit of byte 15, although neither caret is at the outermost digit.
    EXPECT_EQ(e.CommandEnabled(m.command), m.enabled) << m.what;
    EXPECT_EQ(e.ExecuteCommand(m.command), m.enabled) << m.what;
    EXPECT_EQ(e.SelEnd(), m.end) << m.what;
    EXPECT_EQ(e.SelStart(), m.start) << m.what;
    // A movement that ran left a caret record; a disabled one left nothing.
    EXPECT_EQ(e.CommandEnabled(ecUndo), m.enabled) << m.what;
  }
}

TEST(Commands, ShiftRightWithinAByteSelectsOneDigit) {
  TestEditor e;
  Fill(e, Sequence(40));
  e.SetSelEnd(Sel(5));
  e.SetSelStart(Sel(5));
  std::uint16_t key = vk::Right;
  Hooks(e).KeyDown(key, ssShift);
  EXPECT_EQ(e.SelStart(), Sel(5));
  EXPECT_EQ(e.SelEnd(), Sel(5, 1));
  // Zero whole bytes and one digit. Copy and cut accept that, while the two clear commands below
  // stay disabled.
  EXPECT_EQ(e.SelLength(), Sel(0, 1));
  EXPECT_TRUE(e.CommandEnabled(ecCopy));
  EXPECT_TRUE(e.CommandEnabled(ecCut));
  EXPECT_FALSE(e.CommandEnabled(ecClearSelectedBytes));
  EXPECT_FALSE(e.CommandEnabled(ecClearSelection));

  TestEditor first;
  Fill(first, Sequence(40));
  // Set again so that the second press does not depend on what the first handler left in the
  // variable.
  key = vk::Right;
  Hooks(first).KeyDown(key, ssShift);
  ASSERT_EQ(first.SelEnd(), Sel(0, 1));
  EXPECT_TRUE(first.CommandEnabled(ecCopy));
  // The caret is on the low digit of byte 0, so no whole byte lies before it for these two
  // commands to delete.
  EXPECT_FALSE(first.CommandEnabled(ecDeleteLastChar));
  EXPECT_FALSE(first.CommandEnabled(ecDeleteToLineStart));
}

TEST(Commands, CtrlLeftMovesNothingButMakesUndoAvailable) {
  TestEditor e;
  Fill(e, Sequence(40));
  e.SetSelEnd(Sel(9, 1));
  e.SetSelStart(Sel(9, 1));
  // Placing the selection through the setters leaves no caret record, so the undo found at the end
  // comes from the key press.
  ASSERT_FALSE(e.CommandEnabled(ecUndo));
  std::uint16_t key = vk::Left;
  Hooks(e).KeyDown(key, ssCtrl);
  EXPECT_EQ(e.SelEnd(), Sel(9, 1));
  EXPECT_EQ(e.SelStart(), Sel(9, 1));
  EXPECT_TRUE(e.CommandEnabled(ecUndo));
}

TEST(Commands, UnknownCommandsRunAndDoNothing) {
  TestEditor e;
  Fill(e, Sequence(40));
  e.SetSelEnd(Sel(9));
  EXPECT_TRUE(e.ExecuteCommand(ecNone));
  EXPECT_TRUE(e.ExecuteCommand(ecInsertNewLine));
  // Numbers without a command name here get the same treatment as ecNone: the call reports success
  // and changes nothing.
  EXPECT_TRUE(e.ExecuteCommand(TKEditCommand(66)));
  EXPECT_TRUE(e.ExecuteCommand(TKEditCommand(200)));
  EXPECT_EQ(e.SelEnd(), Sel(9));
  EXPECT_EQ(e.SelStart(), Sel(0));
  EXPECT_EQ(Bytes(e), Sequence(40));
  // Unlike Ctrl+Left, which also moves nothing, these leave no caret record.
  EXPECT_FALSE(e.CommandEnabled(ecUndo));
}

TEST(Commands, NothingIsEnabledInADisabledOrHiddenControl) {
  TestEditor e;
  Fill(e, Sequence(40));
  e.SetSelEnd(Sel(9));
  e.SetEnabled(false);
  // The list mixes movement, mode, clipboard and even ecNone, which does run in an enabled
  // control, to show that the control's state is checked ahead of any rule of the command.
  for (TKEditCommand c : {ecNone, ecRight, ecGotoXY, ecWordLeft, ecToggleMode, ecGotFocus, ecCopy})
    EXPECT_FALSE(e.CommandEnabled(c)) << int(c);
  EXPECT_FALSE(e.ExecuteCommand(ecRight));
  EXPECT_EQ(e.SelEnd(), Sel(9));
  // Enabled again first, so that the refusal below can come from the hidden state alone.
  e.SetEnabled(true);
  e.SetVisible(false);
  EXPECT_FALSE(e.CommandEnabled(ecLeft));
}

// The frame repaints after a command unless the selection was and stayed empty and either a
// system caret shows the move, no inactive caret is drawn, or nothing moved.
TEST(Commands, RepaintRuleOfTheFrame) {
  // Returns how many invalidations the command itself caused. Each call builds its own window, so
  // no selection, focus or scroll position carries over from the previous combination.
  auto repaints = [](bool focused, bool inactiveCaret, TKEditCommand command, TKHexEditorSelection anchor) {
    Windowed w(400, 300, 40);
    if (!inactiveCaret) w.e.SetDrawStyles(kDefaultDrawStyles & ~DrawStyleBit(edInactiveCaret));
    if (focused) w.host.SetFocus();
    w.e.SetSelEnd(Sel(5));
    w.e.SetSelStart(anchor);
    EXPECT_EQ(w.host.caretExists, focused);
    // Taken after the setup, because focus, styles and selection may invalidate too.
    const int before = w.host.invalidations;
    EXPECT_TRUE(w.e.ExecuteCommand(command));
    return w.host.invalidations - before;
  };
  // A move of an empty selection: the caret, or no inactive caret, needs no extra repaint.
  const int withCaret = repaints(true, true, ecRight, Sel(5));
  // Compared with the focused case and not with zero, so the rule is about extra repaints and
  // leaves room for invalidations that both cases share.
  EXPECT_EQ(repaints(false, false, ecRight, Sel(5)), withCaret);
  // Here the caret is painted by the editor itself, so a move has to redraw it.
  EXPECT_GT(repaints(false, true, ecRight, Sel(5)), withCaret);
  // Nothing moved and nothing selected: no repaint at all; a selection is repainted.
  for (bool focused : {true, false}) {
    // ecWordLeft leaves a caret record but keeps the caret in place, whereas ecInsertNewLine does
    // nothing at all. Neither gives an empty selection a reason to repaint.
    EXPECT_EQ(repaints(focused, true, ecWordLeft, Sel(5)), 0) << focused;
    EXPECT_EQ(repaints(focused, true, ecInsertNewLine, Sel(5)), 0) << focused;
    // With the anchor on byte 2 and the caret on byte 5 the selection is not empty, so the frame
    // repaints although the command moves nothing.
    EXPECT_GT(repaints(focused, true, ecWordLeft, Sel(2)), 0) << focused;
    EXPECT_GT(repaints(focused, true, ecInsertNewLine, Sel(2)), 0) << focused;
  }
}

TEST(Commands, ScrollLinesTakeTheCaretAlongAtTheEdge) {
  struct Case {
    const char* what;
    TKEditCommand command;
    std::int64_t topLine;
    TKHexEditorSelection caret;
    bool enabled;
    std::int64_t topAfter;
    TKHexEditorSelection caretAfter;
  };
  // 13 whole lines of 63; the last whole line of the view starts at y 264.
  const Case cases[] = {
      {"up at the top", ecScrollUp, 0, Sel(5), false, 0, Sel(5)},
      {"down, caret on the first line", ecScrollDown, 0, Sel(5), true, 1, Sel(21)},
      {"down, caret further down", ecScrollDown, 0, Sel(40), true, 1, Sel(40)},
      {"down at the bottom", ecScrollDown, 50, Sel(805), false, 50, Sel(805)},
      {"up, caret on the last whole line", ecScrollUp, 1, Sel(211), true, 0, Sel(195)},
      {"up, caret higher", ecScrollUp, 1, Sel(83), true, 0, Sel(83)},
  };
  for (const Case& c : cases) {
    Windowed w(400, 300, 1000);
    w.e.SetTopLine(c.topLine);
    w.e.SetSelEnd(c.caret);
    w.e.SetSelStart(c.caret);
    EXPECT_EQ(w.e.ExecuteCommand(c.command), c.enabled) << c.what;
    EXPECT_EQ(w.e.TopLine(), c.topAfter) << c.what;
    EXPECT_EQ(w.e.SelEnd(), c.caretAfter) << c.what;
    // The anchor follows the caret, so an empty selection is still empty after the scroll.
    EXPECT_EQ(w.e.SelStart(), c.caretAfter) << c.what;
  }
}

TEST(Commands, ScrollColumnsKeepTheCaretInView) {
  // LeftChar 5 -> 4: the digit cell 33 of byte 13 moves from x 390 to 400, out of the view.
  Windowed left(400, 300, 1000);
  EXPECT_FALSE(left.e.CommandEnabled(ecScrollLeft));
  left.e.ScrollBy(5, 0, true);
  left.e.SetSelEnd(Sel(13));
  left.e.SetSelStart(Sel(13));
  EXPECT_TRUE(left.e.ExecuteCommand(ecScrollLeft));
  EXPECT_EQ(left.e.LeftChar(), 4);
  // The caret backs up to the nearest digit that still fits, the low one of byte 12, and not by a
  // whole byte.
  EXPECT_EQ(left.e.SelEnd(), Sel(12, 1));
  left.e.SetSelEnd(Sel(2));
  EXPECT_TRUE(left.e.ExecuteCommand(ecScrollLeft));
  EXPECT_EQ(left.e.LeftChar(), 3);
  // Byte 2 remains in view after this step, so the caret is left where it was.
  EXPECT_EQ(left.e.SelEnd(), Sel(2));

  // LeftChar 20 -> 21: the digit cell 9 of byte 3 moves from x 0 to -10.
  Windowed right(400, 300, 1000);
  right.e.ScrollBy(20, 0, true);
  right.e.SetSelEnd(Sel(3, 1));
  right.e.SetSelStart(Sel(3, 1));
  EXPECT_TRUE(right.e.ExecuteCommand(ecScrollRight));
  EXPECT_EQ(right.e.LeftChar(), 21);
  // Scrolling the other way sends the caret forward, from the hidden low digit of byte 3 to the
  // high digit of byte 4.
  EXPECT_EQ(right.e.SelEnd(), Sel(4));
  right.e.ScrollBy(8, 0, true);
  EXPECT_EQ(right.e.LeftChar(), 29);
  // 21 + 8 = 29 is the last horizontal position for this width, which disables a further step to
  // the right.
  EXPECT_FALSE(right.e.CommandEnabled(ecScrollRight));
}

TEST(Commands, SelectAllAndModes) {
  TestEditor e;
  Fill(e, Sequence(40));
  e.SetSelEnd(Sel(9, 1));
  EXPECT_TRUE(e.ExecuteCommand(ecSelectAll));
  EXPECT_EQ(e.SelStart(), Sel(0));
  // The caret ends on the append position and the anchor on byte 0, whatever was selected before.
  EXPECT_EQ(e.SelEnd(), Sel(40));
  EXPECT_TRUE(e.CommandEnabled(ecUndo));
  e.SetReadOnly(true);
  // Selecting changes no byte: a read-only view selects all too.
  e.SetSelEnd(Sel(3));
  EXPECT_TRUE(e.ExecuteCommand(ecSelectAll));
  EXPECT_EQ(e.SelEnd(), Sel(40));
  EXPECT_TRUE(e.CommandEnabled(ecSelLeft));

  EXPECT_FALSE(e.OverwriteMode());
  // The command for the mode already in force is disabled, in both directions. The control is
  // still read-only at this point, and that does not block switching modes.
  EXPECT_FALSE(e.CommandEnabled(ecInsertMode));
  EXPECT_TRUE(e.ExecuteCommand(ecOverwriteMode));
  EXPECT_TRUE(e.OverwriteMode());
  EXPECT_FALSE(e.CommandEnabled(ecOverwriteMode));
  EXPECT_TRUE(e.ExecuteCommand(ecToggleMode));
  EXPECT_FALSE(e.OverwriteMode());
  // Goes to overwrite mode first, since ecInsertMode could not run from insert mode.
  EXPECT_TRUE(e.ExecuteCommand(ecToggleMode));
  EXPECT_TRUE(e.ExecuteCommand(ecInsertMode));
  EXPECT_FALSE(e.OverwriteMode());
}

TEST(Commands, SwitchAreaKeepsTheBytesAndDropsTheDigit) {
  TestEditor e;
  Fill(e, Sequence(40));
  e.SetSelStart(Sel(3, 1));
  e.SetSelEnd(Sel(7, 1));
  EXPECT_TRUE(e.ExecuteCommand(ecSwitchArea));
  EXPECT_EQ(e.EditArea(), eaText);
  EXPECT_EQ(e.SelStart(), Sel(3));
  EXPECT_EQ(e.SelEnd(), Sel(7));
  EXPECT_TRUE(e.ExecuteCommand(ecSwitchArea));
  EXPECT_EQ(e.EditArea(), eaDigits);
  // The digits dropped on the way to the text area are not restored on the way back: the caret is
  // on byte 7's high digit, not on the low one where it began.
  EXPECT_EQ(e.SelEnd(), Sel(7));
  // With no text area drawn there is nowhere to go.
  e.SetDrawStyles(TKHexEditorDrawStyles(e.DrawStyles() & ~DrawStyleBit(edText)));
  // The refusal is the disabled result, so the edit area and the selection are left alone.
  EXPECT_FALSE(e.ExecuteCommand(ecSwitchArea));
  EXPECT_EQ(e.EditArea(), eaDigits);
}

TEST(Commands, ScrollCenterBringsTheCaretToTheMiddle) {
  Windowed w(400, 300, 1000);
  w.e.SetSelEnd(Sel(330, 1));  // cell 38 of line 20: (380, 440)
  ASSERT_TRUE(w.e.CommandEnabled(ecScrollCenter));
  EXPECT_TRUE(w.e.ExecuteCommand(ecScrollCenter));
  EXPECT_EQ(w.e.LeftChar(), 18);  // (380 - 200) div 10
  EXPECT_EQ(w.e.TopLine(), 13);   // (440 - 150) div 22
  // Nothing is left to scroll: the caret is now at x 380 - 180 = 200, the exact middle, and at y
  // 440 - 286 = 154, which is 4 pixels off the middle and less than a line.
  EXPECT_FALSE(w.e.CommandEnabled(ecScrollCenter));
}

}  // namespace
}  // namespace dhe::test
