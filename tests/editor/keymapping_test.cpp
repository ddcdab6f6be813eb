// The key mapping: first binding whose key and whole shift set match.
#include <gtest/gtest.h>

#include "editor/view/keditcommon.h"

namespace dhe {
namespace {

// Checks that a default-constructed mapping already holds a set of bindings and answers ecNone for
// a combination it lacks, then that added bindings go behind the existing ones and travel with
// Assign. Each test builds its own mapping, so neither depends on the other.
TEST(KeyMapping, LooksUpTheExactShiftSet) {
  TKEditKeyMapping m;
  struct Case {
    std::uint16_t key;
    TKShiftState shift;
    TKEditCommand expected;
  };
  const Case cases[] = {
      {vk::Left, 0, ecLeft},
      {vk::Left, ssShift, ecSelLeft},
      {vk::Left, ssCtrl, ecWordLeft},
      {vk::Left, ssShift | ssCtrl, ecSelWordLeft},
      {vk::Left, ssShift | ssCtrl | ssAlt, ecSelPageLeft},
      {vk::Up, ssShift | ssCtrl | ssAlt, ecNone},  // an extra modifier matches nothing
      {vk::Letter('Z'), ssCtrl, ecUndo},
      {vk::Letter('Z'), ssCtrl | ssShift, ecRedo},
      {vk::Back, ssAlt, ecUndo},
      {vk::Back, ssShift, ecDeleteLastChar},
      {vk::Letter('X'), ssShift | ssCtrl, ecDeleteToLineStart},
      {vk::Insert, 0, ecToggleMode},
      {vk::Insert, ssShift, ecPaste},
      {vk::Return, ssCtrl, ecScrollCenter},
      {vk::Escape, 0, ecNone},
  };
  for (const Case& c : cases) EXPECT_EQ(m.FindCommand(c.key, c.shift), c.expected) << c.key << "/" << c.shift;
}

TEST(KeyMapping, EarlierBindingsWinAndAssignCopies) {
  TKEditKeyMapping m;
  m.AddKey(ecSelectAll, vk::Left, 0);  // appended after the default Left binding
  EXPECT_EQ(m.FindCommand(vk::Left, 0), ecLeft);
  m.AddKey(ecSelectAll, vk::Letter('Q'), ssCtrl);

  TKEditKeyMapping copy;
  // Emptying the table drops the default bindings the copy was constructed with, so whatever it
  // finds after Assign can only have come from m.
  copy.Map().clear();
  copy.Assign(m);
  EXPECT_EQ(copy.Map(), m.Map());
  EXPECT_EQ(copy.FindCommand(vk::Letter('Q'), ssCtrl), ecSelectAll);
}

}  // namespace
}  // namespace dhe
