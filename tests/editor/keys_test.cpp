// Keys become commands through the key table; characters become ecInsertChar unless the key
// that produced them was handled.
#include <gtest/gtest.h>

#include <vector>

#include "support/viewfixture.h"

namespace dhe::test {
namespace {

// Drives the editor through its KeyDown and KeyPress hooks and compares the commands that reach
// ExecuteCommand with the expected ones. LoggingEditor records a command before passing it on,
// Press and Type send the input, and the tests read the log. The order of calls matters: a
// key-down decides whether the next character is swallowed, so the outcome of Type depends on the
// Press before it.
struct Logged {
  TKEditCommand command;
  std::int32_t value;  // the argument of ecInsertChar, else -1
  friend bool operator==(const Logged&, const Logged&) = default;
};

void PrintTo(const Logged& l, std::ostream* os) { *os << "{" << int(l.command) << ", " << l.value << "}"; }

// Notes every command it is asked to run, then runs it.
class LoggingEditor : public TestEditor {
 public:
  // Logs before running, so a command that runs others through this override still comes first;
  // some tests therefore compare only front().
  bool ExecuteCommand(TKEditCommand command, void* argument = nullptr) override {
    log.push_back({command, command == ecInsertChar && argument ? *static_cast<std::int32_t*>(argument) : -1});
    return TestEditor::ExecuteCommand(command, argument);
  }
  std::vector<Logged> log;
};

// KeyDown may change its key argument, here the local copy: the result is 0 if the editor consumed
// the key, otherwise the key that is left.
std::uint16_t Press(TKCustomHexEditor& e, std::uint16_t key, TKShiftState shift = 0) {
  Hooks(e).KeyDown(key, shift);
  return key;
}

void Type(TKCustomHexEditor& e, char32_t c) { Hooks(e).KeyPress(c); }

TEST(Keys, BoundKeysRunTheirCommandAndAreConsumed) {
  struct Case {
    std::uint16_t key;
    TKShiftState shift;
    TKEditCommand command;  // ecNone: nothing runs and the key passes on
  };
  const Case cases[] = {
      {vk::Left, 0, ecLeft},
      {vk::Left, ssShift, ecSelLeft},
      {vk::Left, ssCtrl | ssAlt, ecPageLeft},
      {vk::Right, ssShift | ssAlt, ecScrollRight},
      {vk::Next, ssShift | ssCtrl, ecSelPageBottom},
      {vk::Return, 0, ecInsertNewLine},
      {vk::Letter('A'), ssCtrl, ecSelectAll},
      {vk::Up, ssShift | ssCtrl | ssAlt, ecNone},  // an extra modifier matches nothing
      {vk::Letter('A'), 0, ecNone},
      {vk::Escape, 0, ecNone},
  };
  for (const Case& c : cases) {
    LoggingEditor e;
    Fill(e, Sequence(40));
    const std::uint16_t after = Press(e, c.key, c.shift);
    if (c.command == ecNone) {
      EXPECT_TRUE(e.log.empty()) << c.key << "/" << c.shift;
      EXPECT_EQ(after, c.key);
    } else {
      ASSERT_FALSE(e.log.empty()) << c.key << "/" << c.shift;
      EXPECT_EQ(e.log.front().command, c.command) << c.key << "/" << c.shift;
      EXPECT_EQ(after, 0);
    }
  }
}

// ecLeft is logged although CommandEnabled denies it, and the key counts as handled. The first %
// is therefore swallowed and the second arrives, which leaves two entries.
TEST(Keys, ABoundKeyRunsEvenWhenItsCommandIsDisabled) {
  LoggingEditor e;
  Fill(e, Sequence(40));
  e.SetEditArea(eaText);
  ASSERT_FALSE(e.CommandEnabled(ecLeft));
  EXPECT_EQ(Press(e, vk::Left), 0);
  Type(e, U'%');  // the character of a handled key never types
  Type(e, U'%');
  EXPECT_EQ(e.log, (std::vector<Logged>{{ecLeft, -1}, {ecInsertChar, '%'}}));
}

// Needs the text area, which takes control characters too: an unswallowed \x01 would run
// ecInsertChar with value 1 there, while the digits would ignore it anyway.
TEST(Keys, HandledKeysAndEscapeNeverType) {
  struct Case {
    const char* what;
    std::uint16_t key;
    TKShiftState shift;
    char32_t ch;
  };
  const Case cases[] = {
      {"Ctrl+A", vk::Letter('A'), ssCtrl, U'\x01'},
      {"Enter", vk::Return, 0, U'\r'},
      {"Backspace", vk::Back, 0, U'\b'},
      {"Escape", vk::Escape, 0, U'\x1B'},
  };
  for (const Case& c : cases) {
    LoggingEditor e;
    Fill(e, Sequence(40));
    e.SetEditArea(eaText);
    Press(e, c.key, c.shift);
    // Drops what the key itself ran, so an empty log after Type means the character was swallowed.
    e.log.clear();
    Type(e, c.ch);
    EXPECT_TRUE(e.log.empty()) << c.what;
    Type(e, U'x');  // only the one character is swallowed
    ASSERT_FALSE(e.log.empty()) << c.what;
    EXPECT_EQ(e.log.front(), (Logged{ecInsertChar, 'x'})) << c.what;
  }
}

// Return leaves a character to be swallowed; the unbound Q cancels that, so q is typed and not
// lost.
TEST(Keys, AnUnboundKeyDownEndsTheSwallowing) {
  LoggingEditor e;
  Fill(e, Sequence(40));
  e.SetEditArea(eaText);
  Press(e, vk::Return);
  Press(e, vk::Letter('Q'));
  e.log.clear();
  Type(e, U'q');
  EXPECT_EQ(e.log, (std::vector<Logged>{{ecInsertChar, 'q'}}));
}

// In the digits a character yields its hex value in either letter case, so F gives 15; in the text
// it yields its code.
TEST(Keys, CharacterValueDependsOnTheArea) {
  struct Case {
    TKHexEditorArea area;
    char32_t ch;
    std::int32_t value;  // -1: nothing runs
  };
  const Case cases[] = {
      {eaDigits, U'0', 0},   {eaDigits, U'9', 9},     {eaDigits, U'a', 10},  {eaDigits, U'F', 15},
      {eaDigits, U'g', -1},  {eaDigits, U' ', -1},    {eaText, U'g', 'g'},   {eaText, U'\x01', 1},
      {eaText, U'\xFF', 255}, {eaAddress, U'5', -1},
  };
  for (const Case& c : cases) {
    LoggingEditor e;
    Fill(e, Sequence(40));
    e.SetEditArea(c.area);
    Type(e, c.ch);
    if (c.value < 0)
      EXPECT_TRUE(e.log.empty()) << int(c.area) << " " << std::uint32_t(c.ch);
    else
      EXPECT_EQ(e.log, (std::vector<Logged>{{ecInsertChar, c.value}})) << int(c.area) << " " << std::uint32_t(c.ch);
  }
}

TEST(Keys, KeyDownHandlerRunsFirstAndMayTakeTheKey) {
  LoggingEditor e;
  Fill(e, Sequence(40));
  e.OnKeyDown = [](TKCustomControl&, std::uint16_t& key, TKShiftState) {
    if (key == vk::Right) key = vk::Left;
  };
  e.SetSelEnd(Sel(5));
  Press(e, vk::Right);
  EXPECT_EQ(e.log, (std::vector<Logged>{{ecLeft, -1}}));
  // One step left from the high digit of byte 5 is the low digit of byte 4.
  EXPECT_EQ(e.SelEnd(), Sel(4, 1));
}

}  // namespace
}  // namespace dhe::test
