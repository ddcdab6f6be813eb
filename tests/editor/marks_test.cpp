// Marks through the control: typing, deleting, replacing all and undoing move them as the
// document's own changes do.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/document/khexdocument.h"
#include "platform/headless/headlesshost.h"
#include "support/editorfixture.h"

namespace dhe {
// Follows marks through edits made by editor commands and compares them with ranges worked out by
// hand or with a second editor. The first test stores the marks under each history position it
// reaches, then undoes and redoes through those positions. The second runs the same random
// replacement in two editors, one in a single pass and one through the prompt, and keeps them in
// step through undo and redo. This printer sits in the mark's own namespace, where GoogleTest
// finds it by argument-dependent lookup for its failure messages.
inline void PrintTo(const TKMark& m, std::ostream* os) {
  *os << "#" << m.Id << " [" << m.Start << ", " << m.End << ") \"" << m.Name << "\" " << std::hex << m.Color << std::dec
      << (m.Note.empty() ? "" : " note") << (m.Flagged ? " flagged" : "");
}
}  // namespace dhe

namespace dhe::test {
namespace {

// Start is included and End is not, so a mark 8..16 covers 8 bytes and touches one that starts at
// 16. The Id is left unset; the tests use the one AddMark returns.
TKMark Mark(std::int64_t start, std::int64_t end, const std::string& name) {
  TKMark m;
  m.Start = start;
  m.End = end;
  m.Name = name;
  m.Color = 0x4FC3F7;
  return m;
}

// Returns a vector of its own, so a stored result does not change with later edits.
std::vector<TKMark> MarksOf(const TKCustomHexEditor& e) { return e.Document().Marks().All(); }

TEST(Marks, TypingDeletingAndUndoingInTheControl) {
  TestEditor e;
  THeadlessHost host(800, 600);
  host.Attach(e);
  Fill(e, Sequence(64));
  e.SetEditArea(eaDigits);
  const std::uint64_t a = e.Document().AddMark(Mark(8, 16, "a"));
  const std::uint64_t b = e.Document().AddMark(Mark(16, 20, "b"));
  const std::uint64_t c = e.Document().AddMark(Mark(4, 8, "c"));
  // Looks the mark up by Id each time, since its range moves; -1, -1 stands for a mark that no
  // longer exists.
  const auto range = [&e](std::uint64_t id) {
    const std::optional<TKMark> m = e.Document().Marks().Find(id);
    return m ? std::make_pair(m->Start, m->End) : std::make_pair<std::int64_t, std::int64_t>(-1, -1);
  };
  using R = std::pair<std::int64_t, std::int64_t>;
  // The marks at each position of the history, to compare undo and redo with.
  std::map<std::int32_t, std::vector<TKMark>> seen;
  const auto keep = [&] { seen[e.Document().History().Position()] = MarksOf(e); };
  keep();
  // Both ends are set so that nothing stays selected; a selection would be replaced by the next
  // typed digit.
  const auto caret = [&e](std::int64_t at) {
    e.SetSelStart(Sel(at));
    e.SetSelEnd(Sel(at));
  };
  // The command takes a pointer to the value, in the digits area one hex digit. ASSERT_TRUE inside
  // the lambda leaves only the lambda, so the test itself runs on after a failure.
  const auto type = [&e](std::int32_t value) { ASSERT_TRUE(e.ExecuteCommand(ecInsertChar, &value)); };

  caret(8);
  type(4);  // a byte in at a's start: a moves, c (ending there) stays
  // The second digit fills the low half of the byte just inserted, so a has moved by 1, not 2.
  type(1);
  keep();
  EXPECT_EQ(range(a), R(9, 17));
  EXPECT_EQ(range(c), R(4, 8));
  caret(12);
  type(0xA);  // inside a: it grows
  keep();
  EXPECT_EQ(range(a), R(9, 18));
  EXPECT_EQ(range(b), R(18, 22));
  // Bytes 17 and 18 go: a shrinks from 9..18 to 9..17, while b, 18..22, loses its first byte and
  // moves down to 17..20.
  e.SetSelStart(Sel(17));
  e.SetSelEnd(Sel(19));
  ASSERT_TRUE(e.ExecuteCommand(ecDeleteChar));  // a's last byte and b's first
  keep();
  EXPECT_EQ(range(a), R(9, 17));
  EXPECT_EQ(range(b), R(17, 20));
  // Bytes 3..29 cover c, a and b completely, and a mark left without bytes is removed, not kept
  // empty.
  e.SetSelStart(Sel(3));
  e.SetSelEnd(Sel(30));
  ASSERT_TRUE(e.ExecuteCommand(ecDeleteChar));  // all of them
  keep();
  EXPECT_TRUE(e.Document().Marks().Empty());
  const std::vector<TKMark> last = MarksOf(e);

  while (e.CommandEnabled(ecUndo)) {
    ASSERT_TRUE(e.ExecuteCommand(ecUndo));
    const std::int32_t at = e.Document().History().Position();
    // Undo may stop only at positions that were stored, so the two digits of the first byte have
    // to be one step. The check also keeps seen[at] from adding an empty entry.
    ASSERT_TRUE(seen.contains(at)) << "undone to " << at;
    EXPECT_EQ(MarksOf(e), seen[at]) << "undone to " << at;
  }
  EXPECT_EQ(MarksOf(e), seen[0]);
  while (e.CommandEnabled(ecRedo)) {
    ASSERT_TRUE(e.ExecuteCommand(ecRedo));
    const std::int32_t at = e.Document().History().Position();
    ASSERT_TRUE(seen.contains(at)) << "redone to " << at;
    EXPECT_EQ(MarksOf(e), seen[at]) << "redone to " << at;
  }
  EXPECT_EQ(MarksOf(e), last);
}

// Replace all in one pass leaves the marks that replacing the matches one by one (each a
// deletion and an insertion through the one funnel) leaves, and undo walks back through the same.
TEST(Marks, ReplaceAllMovesMarksAsReplacingOneByOne) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string data(40 + rng() % 40, ' ');
    for (char& ch : data) ch = "abAB"[rng() % 4];
    // One or two 'a' replaced by zero to two 'Z' covers matches that shrink, keep their length or
    // grow. 'A' in the data must not match, as the search is case sensitive.
    const std::string find = std::string(1 + rng() % 2, 'a'), repl = std::string(rng() % 3, 'Z');
    TestEditor batch, single;
    THeadlessHost h1(800, 600), h2(800, 600);
    h1.Attach(batch);
    h2.Attach(single);
    for (TestEditor* x : {&batch, &single}) {
      x->SetData({reinterpret_cast<std::uint8_t*>(data.data()), std::int64_t(data.size())});
      x->SetSelStart(Sel(0));
      x->SetSelEnd(Sel(0));
      std::mt19937 marks(round);  // the same marks in both
      for (int i = 0; i < 12; ++i) {
        const std::int64_t start = marks() % (data.size() - 1);
        x->Document().AddMark(Mark(start, start + 1 + marks() % 6, "m" + std::to_string(i)));
      }
    }
    TKEditSearchData all, oneByOne;
    all.TextToFind = oneByOne.TextToFind = find;
    all.TextToReplace = oneByOne.TextToReplace = repl;
    all.Options = SearchOptionBit(esoReplaceAll) | SearchOptionBit(esoFirstSearch) | SearchOptionBit(esoCaseSensitive);
    // The prompt option makes this editor call OnReplaceText, whose answer eraAll accepts the
    // remaining matches too.
    oneByOne.Options = all.Options | SearchOptionBit(esoPromptReplace);
    single.OnReplaceText = [](TKCustomHexEditor&, const std::string&, const std::string&, TKEditReplaceAction& act) {
      act = eraAll;
    };
    batch.ExecuteCommand(ecReplace, &all);
    single.ExecuteCommand(ecReplace, &oneByOne);
    ASSERT_EQ(Bytes(batch), Bytes(single));
    ASSERT_EQ(MarksOf(batch), MarksOf(single));
    while (single.CommandEnabled(ecUndo)) {
      // The single editor drives the loop and the batch must follow each time, so both histories
      // need the same number of steps; the check after the loop rules out extra ones in the batch.
      ASSERT_TRUE(batch.ExecuteCommand(ecUndo));
      ASSERT_TRUE(single.ExecuteCommand(ecUndo));
      ASSERT_EQ(Bytes(batch), Bytes(single));
      ASSERT_EQ(MarksOf(batch), MarksOf(single));
    }
    EXPECT_FALSE(batch.CommandEnabled(ecUndo));
    while (single.CommandEnabled(ecRedo)) {
      ASSERT_TRUE(batch.ExecuteCommand(ecRedo));
      ASSERT_TRUE(single.ExecuteCommand(ecRedo));
      ASSERT_EQ(MarksOf(batch), MarksOf(single));
    }
  }
}

}  // namespace
}  // namespace dhe::test
