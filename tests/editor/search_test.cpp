// Finding and replacing bytes.
#include <gtest/gtest.h>

#include <random>

#include "platform/headless/headlesshost.h"
#include "support/editorfixture.h"

namespace dhe::test {
namespace {

using B = std::vector<std::uint8_t>;

B Of(const std::string& s) { return B(s.begin(), s.end()); }

// Every request starts out flagged as a first search. The tests then pass the same record to later
// searches, which go on from the last match because the editor clears that flag in it.
TKEditSearchData Request(const std::string& find, TKEditSearchOptions options) {
  TKEditSearchData r;
  r.TextToFind = find;
  r.Options = options | SearchOptionBit(esoFirstSearch);
  return r;
}

// The editor is declared before the host, so it exists when the constructor attaches it, and the
// host is destroyed first.
struct Search : ::testing::Test {
  Search() { host.Attach(e); }
  // Writing the same index to both ends leaves an empty selection, so a search has a plain
  // starting point and no range.
  void Caret(std::int64_t i) {
    e.SetSelStart(Sel(i));
    e.SetSelEnd(Sel(i));
  }
  TestEditor e;
  THeadlessHost host{800, 600};
};

// Without esoCaseSensitive letters are folded, so "abc" is found at 0 and again as "ABC" at 3.
// ExecuteCommand returns true even when nothing is found; the outcome has to be read from
// ErrorReason.
TEST_F(Search, ContinuesFromTheMatchWithoutWrappingAround) {
  Fill(e, Of("abcABC"));
  TKEditSearchData r = Request("abc", 0);
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  EXPECT_EQ(r.ErrorReason, eerNone);
  EXPECT_EQ(e.SelStart(), Sel(0));
  EXPECT_EQ(e.SelEnd(), Sel(3));
  // The search writes back into the caller's record. With the flag gone, the next call continues
  // behind 0..3 and does not find the same match again.
  EXPECT_FALSE(r.Has(esoFirstSearch));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  EXPECT_EQ(e.SelStart(), Sel(3));
  EXPECT_EQ(e.SelEnd(), Sel(6));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  EXPECT_EQ(r.ErrorReason, eerNoMatch);
  EXPECT_EQ(e.SelStart(), Sel(3));  // the last match stays selected
  EXPECT_EQ(e.SelEnd(), Sel(6));

  // The caret goes back to 0 because the last match is still selected. The exact search finds
  // "abc" at 0, then fails on "ABC", so the selection start is still 0 after the second call.
  Caret(0);
  TKEditSearchData exact = Request("abc", SearchOptionBit(esoCaseSensitive));
  e.ExecuteCommand(ecSearch, &exact);
  e.ExecuteCommand(ecSearch, &exact);
  EXPECT_EQ(exact.ErrorReason, eerNoMatch);
  EXPECT_EQ(e.SelStart(), Sel(0));
}

TEST_F(Search, Outcomes) {
  // The caret is the position before the search. A matchStart of -1 marks the rows that find
  // nothing; it is not compared there.
  struct Case {
    const char* name;
    std::string data;
    std::string find;
    TKEditSearchOptions options;
    std::int64_t caret;
    std::uint8_t outcome;
    std::int64_t matchStart;
  };
  const TKEditSearchOptions hex = SearchOptionBit(esoHexDigits), back = SearchOptionBit(esoBackward),
                            whole = SearchOptionBit(esoWholeData), exact = SearchOptionBit(esoCaseSensitive);
  // "ABC" as digits gives the bytes AB C0, the odd digit being a high one, while a lone "A" gives
  // 0A. Backward from 2 in "abcxxx" still finds 0..3, since only the start must lie before the
  // caret; from 0 no start does. Whole data ignores the caret: backward from 0 in "abcxxabc" finds
  // 5, and forward from 7 finds 0. "[" and "{" differ by 0x20 just as "A" and "a" do, as do C0 and
  // E0, yet they must not match each other.
  const Case cases[] = {
      {"hex with a blank", "xAByAB", "41 42", hex, 0, eerNone, 1},
      {"hex is exact", "xabyAB", "61 62", hex, 0, eerNone, 1},
      {"one digit is a byte", "x\x0Ay", "A", hex, 0, eerNone, 1},
      {"odd digits end in a high digit", "x\xAB\xC0y", "ABC", hex, 0, eerNone, 1},
      {"not hex", "xAB", "4G", hex, 0, eerPattern, -1},
      {"backward from the caret", "abcxxx", "abc", back, 3, eerNone, 0},
      {"backward finds a match that starts before the caret", "abcxxx", "abc", back, 2, eerNone, 0},
      {"backward from the start finds nothing", "abcxxx", "abc", back, 0, eerNoMatch, -1},
      {"whole data backward from the end", "abcxxabc", "abc", back | whole, 0, eerNone, 5},
      {"whole data forward from the start", "abcxxabc", "abc", whole, 7, eerNone, 0},
      {"longer than the data", "ab", "abc", 0, 0, eerNoMatch, -1},
      {"empty text", "ab", "", 0, 0, eerPattern, -1},
      {"blank hex", "ab", " \t", hex, 0, eerPattern, -1},
      {"folding leaves other bytes alone", "[\xE0", "{\xC0", 0, 0, eerNoMatch, -1},
      {"folding letters only", "a[Z", "A[z", 0, 0, eerNone, 0},
      {"exact", "aBC", "abc", exact, 0, eerNoMatch, -1},
      {"no wrap-around", "abcx", "abc", 0, 1, eerNoMatch, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(e, Of(c.data));
    Caret(c.caret);
    TKEditSearchData r = Request(c.find, c.options);
    // A pattern that cannot be used also counts as an executed command, so this holds for the
    // eerPattern rows too.
    ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
    EXPECT_EQ(r.ErrorReason, c.outcome);
    if (c.outcome == eerNone) {
      EXPECT_EQ(e.SelStart(), Sel(c.matchStart));
      // The length is taken from the record after the search. For "41 42" that is the 2 converted
      // bytes, not the 5 characters typed, so a match at 1 ends at 3.
      EXPECT_EQ(e.SelEnd(), Sel(c.matchStart + std::int64_t(r.TextToFind.size())));
      EXPECT_TRUE(r.Has(esoConverted) == ((c.options & hex) != 0));
    } else {
      EXPECT_EQ(e.SelEnd(), Sel(c.caret));  // nothing moved
    }
  }
}

// After the first search the record holds bytes and has lost esoHexDigits. Were the flag kept, the
// second search would read the converted "AB" as digits and look for the single byte AB.
TEST_F(Search, HexTextIsConvertedOnceAndKeptAsBytes) {
  Fill(e, Of("AB AB"));
  TKEditSearchData r = Request("41 42", SearchOptionBit(esoHexDigits));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  EXPECT_EQ(r.TextToFind, "AB");
  EXPECT_FALSE(r.Has(esoHexDigits));
  EXPECT_TRUE(r.Has(esoConverted));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  // The second match in "AB AB" starts at 3, which shows that the converted text is still searched
  // for as the bytes 41 42.
  EXPECT_EQ(e.SelectionStartOrdered(), Sel(3));

  TKEditSearchData bad = Request("4G", SearchOptionBit(esoHexDigits));
  e.ExecuteCommand(ecSearch, &bad);
  // A failed conversion leaves the text as typed, so the user's entry can be shown again and
  // corrected.
  EXPECT_EQ(bad.TextToFind, "4G");
  // Here the search text is good and the replacement is not. Neither is stored in converted form
  // unless both are valid: "41" stays "41", and the data is not touched.
  TKEditSearchData badReplace = Request("41", SearchOptionBit(esoHexDigits));
  badReplace.TextToReplace = "zz";
  e.ExecuteCommand(ecReplace, &badReplace);
  EXPECT_EQ(badReplace.ErrorReason, eerReplaceNotHex);
  EXPECT_EQ(badReplace.TextToFind, "41");
  EXPECT_EQ(Bytes(e), Of("AB AB"));
}

// The matches start at 0, 3, 6 and 9, and the range 2..8 holds those at 3 and 6. The one at 6 ends
// exactly at 8, so a match may touch the end of the range.
TEST_F(Search, InRangeUsesTheSelectionFirstAndTheRecordAfter) {
  Fill(e, Of("ab ab ab ab"));
  e.SetSelStart(Sel(2));
  e.SetSelEnd(Sel(8));
  TKEditSearchData r = Request("ab", SearchOptionBit(esoInRange));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  // The first search copies the selection into the record. It must, because the selection then
  // becomes the match 3..5 and could no longer tell the range to the next search.
  EXPECT_EQ(r.SelStart, 2);
  EXPECT_EQ(r.SelEnd, 8);
  EXPECT_EQ(e.SelectionStartOrdered(), Sel(3));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  EXPECT_EQ(e.SelectionStartOrdered(), Sel(6));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  EXPECT_EQ(r.ErrorReason, eerNoMatch);  // 9 lies beyond the range

  TKEditSearchData back = Request("ab", SearchOptionBit(esoInRange) | SearchOptionBit(esoBackward));
  // The forward searches have moved the selection, so the range is selected again before the new
  // request reads it.
  e.SetSelStart(Sel(2));
  e.SetSelEnd(Sel(8));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &back));
  // A backward search in a range begins at the end of the range: 6 first, then 3, and the match at
  // 0 is out of reach.
  EXPECT_EQ(e.SelectionStartOrdered(), Sel(6));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &back));
  EXPECT_EQ(e.SelectionStartOrdered(), Sel(3));
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &back));
  EXPECT_EQ(back.ErrorReason, eerNoMatch);
}

TEST_F(Search, ReplaceOneAndTheFourPromptAnswers) {
  // replaceAllAfter is whether the record carries esoReplaceAll when the command returns.
  struct Case {
    TKEditReplaceAction answer;
    std::string bytes;
    bool replaceAllAfter;
  };
  const Case cases[] = {
      {eraCancel, "ab ab", false},
      {eraNo, "ab ab", false},
      {eraYes, "X ab", false},
      {eraAll, "X X", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.answer));
    Fill(e, Of("ab ab"));
    Caret(0);
    int asked = 0;
    // The handler gets the search and replacement texts and answers through its last parameter. It
    // holds references to the counter and the case of this round.
    e.OnReplaceText = [&](TKCustomHexEditor&, const std::string& find, const std::string& repl, TKEditReplaceAction& a) {
      EXPECT_EQ(find, "ab");
      EXPECT_EQ(repl, "X");
      ++asked;
      a = c.answer;
    };
    TKEditSearchData r = Request("ab", SearchOptionBit(esoPromptReplace));
    r.TextToReplace = "X";
    ASSERT_TRUE(e.ExecuteCommand(ecReplace, &r));
    EXPECT_EQ(Bytes(e), Of(c.bytes));
    // Answering eraAll turns a request for one replacement into one for all, and the record shows
    // that afterwards.
    EXPECT_EQ(r.Has(esoReplaceAll), c.replaceAllAfter);
    // "ab ab" has two matches. After eraAll the handler is still called for the second one; the
    // other answers end the command after one question.
    EXPECT_EQ(asked, c.answer == eraAll ? 2 : 1);
    if (c.answer == eraNo) {
      EXPECT_EQ(e.SelStart(), Sel(0));  // the match stays selected
      EXPECT_EQ(e.SelEnd(), Sel(2));
    }
  }
  // The editor outlives the loop, while the handler refers to variables of a round that has ended,
  // so it is removed.
  e.OnReplaceText = nullptr;
}

TEST_F(Search, ReplacingWithNothingDeletesAndEveryReplacementUndoes) {
  Fill(e, Of("xabyab"));
  Caret(0);
  // TextToReplace is left empty, which makes the replacement a deletion: the match at 1..3 goes
  // and the caret stays at 1.
  TKEditSearchData r = Request("ab", 0);
  ASSERT_TRUE(e.ExecuteCommand(ecReplace, &r));
  EXPECT_EQ(Bytes(e), Of("xyab"));
  EXPECT_EQ(e.SelEnd(), Sel(1));
  // Two undo commands must both succeed after the one replacement, and the bytes are compared only
  // after the second.
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(Bytes(e), Of("xabyab"));
  // Read-only refuses a replacement outright, with false from ExecuteCommand, but leaves searching
  // enabled because it changes no bytes.
  e.SetReadOnly(true);
  EXPECT_FALSE(e.ExecuteCommand(ecReplace, &r));
  EXPECT_TRUE(e.CommandEnabled(ecSearch));
}

TEST_F(Search, ReplaceAllTakesOnlyTheMatchesThatWereThere) {
  struct Case {
    std::string data, find, repl, result;
  };
  // Replaced text must not be searched again. "ab" to "abab" would otherwise never end, as each
  // replacement holds new matches. In "aaaa" the matches are at 0 and 2, giving "aa"; looking at
  // the result once more would shrink it to "a". The last row shows that letters are folded here
  // too.
  const Case cases[] = {
      {"ababab", "ab", "abab", "abababababab"},
      {"ababab", "ab", "", ""},
      {"aaaa", "aa", "a", "aa"},
      {"xAbyaB", "ab", "-", "x-y-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data + " " + c.find + " -> " + c.repl);
    Fill(e, Of(c.data));
    Caret(0);
    TKEditSearchData r = Request(c.find, SearchOptionBit(esoReplaceAll));
    r.TextToReplace = c.repl;
    ASSERT_TRUE(e.ExecuteCommand(ecReplace, &r));
    EXPECT_EQ(Bytes(e), Of(c.result));
    while (e.CommandEnabled(ecUndo)) e.ExecuteCommand(ecUndo);
    // Undoing until the command is disabled has to stop at the filled bytes, neither short of them
    // nor beyond.
    EXPECT_EQ(Bytes(e), Of(c.data));
  }
}

// Replacing all at once must leave what replacing the matches one by one leaves: the bytes,
// the selection and an undo history that walks back through the same states.
TEST_F(Search, ReplaceAllAtOnceEqualsOneByOne) {
  // The fixed seed makes each run go through the same 30 rounds, so a failing round can be
  // repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The length is 0 to 59, so empty data can occur as well.
    std::string data(std::size_t(rng() % 60), ' ');
    for (char& ch : data) ch = "abAB"[rng() % 4];
    // One or two letters are replaced by none, one or two, so the data shrinks, keeps its size or
    // grows. The replacement has no "a" and cannot create a match.
    const std::string find = std::string(1 + rng() % 2, 'a'), repl = std::string(rng() % 3, 'Z');
    // The remainder is taken only for data that is not empty, since a division by zero is
    // undefined.
    const std::int64_t start = data.empty() ? 0 : std::int64_t(rng() % data.size());
    TKEditSearchOptions options = SearchOptionBit(esoReplaceAll);
    if (rng() % 2) options |= SearchOptionBit(esoCaseSensitive);

    TestEditor batch, single;
    THeadlessHost h1(800, 600), h2(800, 600);
    h1.Attach(batch);
    h2.Attach(single);
    for (TestEditor* x : {&batch, &single}) {
      Fill(*x, Of(data));
      x->SetSelStart(Sel(start));
      x->SetSelEnd(Sel(start));
    }
    // The requests differ in the prompt flag alone. It makes the second editor stop at each match,
    // and its handler answers eraAll, so both should replace the same matches.
    TKEditSearchData a = Request(find, options), b = Request(find, options | SearchOptionBit(esoPromptReplace));
    a.TextToReplace = b.TextToReplace = repl;
    single.OnReplaceText = [](TKCustomHexEditor&, const std::string&, const std::string&, TKEditReplaceAction& act) {
      act = eraAll;
    };
    batch.ExecuteCommand(ecReplace, &a);
    single.ExecuteCommand(ecReplace, &b);
    // This is fatal because the comparisons below mean little once the bytes differ.
    ASSERT_EQ(Bytes(batch), Bytes(single));
    EXPECT_EQ(a.ErrorReason, b.ErrorReason);
    EXPECT_EQ(batch.SelStart(), single.SelStart());
    EXPECT_EQ(batch.SelEnd(), single.SelEnd());
    // The histories must have the same length before they are undone in step below.
    ASSERT_EQ(batch.History().Count(), single.History().Count());
    // The prompting editor sets the pace and the other must manage an undo at each step, with
    // equal bytes and selection end after it. Checking only the final state would hide steps that
    // are grouped or ordered differently.
    while (single.CommandEnabled(ecUndo)) {
      ASSERT_TRUE(batch.ExecuteCommand(ecUndo));
      single.ExecuteCommand(ecUndo);
      ASSERT_EQ(Bytes(batch), Bytes(single));
      ASSERT_EQ(batch.SelEnd(), single.SelEnd());
    }
    // The other editor must run out of undo steps at the same moment.
    EXPECT_FALSE(batch.CommandEnabled(ecUndo));
  }
}

// Digits with wildcards and regular expressions: each search selects the match's own length,
// and the next goes on after it.
TEST_F(Search, WildcardsAndExpressionsSelectTheirMatches) {
  struct Case {
    const char* name;
    std::string data, find;
    TKEditSearchOptions options;
    std::int64_t caret;
    std::vector<std::pair<std::int64_t, std::int64_t>> matches;  // start, end of each search's selection
  };
  const TKEditSearchOptions hex = SearchOptionBit(esoHexDigits), regex = SearchOptionBit(esoRegex),
                            back = SearchOptionBit(esoBackward), exact = SearchOptionBit(esoCaseSensitive);
  // The length is passed because the data holds a zero byte, at which a plain literal would end.
  // The two blocks lie at 1..7 and 8..14.
  const std::string exe = std::string("xMZ\x90\0PEyMZ\x01\x02PEz", 15);
  // In the half-byte row "4? ?a" fits 4F 1A at 1 and 4A 2A at 3, but not 41 4F at 0, whose second
  // byte ends in F. "^ab" matches once in "abab": going on from 2 does not make 2 a start of the
  // data. With both flags set the expression wins, so "41" finds those two characters and not the
  // byte 41. An empty list means that the very first search fails.
  const Case cases[] = {
      {"whole-byte wildcards", exe, "4D 5A ?? ?? 50 45", hex, 0, {{1, 7}, {8, 14}}},
      {"half-byte wildcards", "\x41\x4F\x1A\x4A\x2A", "4? ?a", hex, 0, {{1, 3}, {3, 5}}},
      {"wildcards backward", exe, "4d5a????5045", hex | back, 15, {{8, 14}, {1, 7}}},
      {"expression", "xa12by a3b", "a[0-9]+b", regex | exact, 0, {{1, 5}, {7, 10}}},
      {"expression folded", "xA12by a3B", "a[0-9]+b", regex, 0, {{1, 5}, {7, 10}}},
      {"expression exact", "xA12by a3B", "a[0-9]+b", regex | exact, 0, {}},
      {"expression backward", "xa12by a3b", "a[0-9]+b", regex | back | exact, 10, {{7, 10}, {1, 5}}},
      {"expression of bytes", std::string("\0\0\xFF\0\xFF", 5), "\\x00\\xFF", regex, 0, {{1, 3}, {3, 5}}},
      {"start of the data only", "abab", "^ab", regex, 0, {{0, 2}}},
      {"hex is not looked at", "41", "41", regex | hex, 0, {{0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(e, Of(c.data));
    Caret(c.caret);
    TKEditSearchData r = Request(c.find, c.options);
    for (const auto& [start, end] : c.matches) {
      ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
      ASSERT_EQ(r.ErrorReason, eerNone);
      EXPECT_EQ(e.SelectionStartOrdered(), Sel(start));
      EXPECT_EQ(e.SelectionEndOrdered(), Sel(end));
    }
    // One search more than the list has entries must fail, which proves the list complete.
    ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
    EXPECT_EQ(r.ErrorReason, eerNoMatch);
    // Wildcards and expressions are kept as typed, and compiled again at each search.
    EXPECT_EQ(r.TextToFind, c.find);
    EXPECT_FALSE(r.Has(esoConverted));
  }
}

TEST_F(Search, ReplaceAllWithWildcardsAndExpressions) {
  struct Case {
    const char* name;
    std::string data, find, repl;
    TKEditSearchOptions options;
    std::string result;
  };
  const TKEditSearchOptions hex = SearchOptionBit(esoHexDigits), regex = SearchOptionBit(esoRegex);
  // The matches in the first row are 3, 4 and 5 bytes long, so one fixed length cannot serve them
  // all. "(?m)" lets "^" match after a line break, yet not before the "ab" in "xab". In the
  // wildcard row the replacement is read as digits too, so "41 42" puts in the two bytes "AB".
  const Case cases[] = {
      {"matches of different lengths", "a1b a22b a333b", "a[0-9]+b", "X", regex, "X X X"},
      {"longer replacements", "a1b-a22b", "a[0-9]+b", "<ab>", regex, "<ab>-<ab>"},
      {"replaced with nothing", "xa1bya2b", "a\\db", "", regex, "xy"},
      {"line starts", "ab\nab\nxab", "(?m)^ab", "Q", regex, "Q\nQ\nxab"},
      {"wildcards, the replacement in digits", "MZ12MZ34", "4D 5A ?? ??", "41 42", hex, "ABAB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs without and with the prompt, and both ways must give the same bytes and undo
    // to the same data.
    for (const bool prompt : {false, true}) {
      Fill(e, Of(c.data));
      Caret(0);
      e.OnReplaceText = [](TKCustomHexEditor&, const std::string&, const std::string&, TKEditReplaceAction& a) {
        a = eraAll;
      };
      TKEditSearchData r = Request(c.find, c.options | SearchOptionBit(esoReplaceAll) |
                                               (prompt ? SearchOptionBit(esoPromptReplace) : 0));
      r.TextToReplace = c.repl;
      ASSERT_TRUE(e.ExecuteCommand(ecReplace, &r));
      EXPECT_EQ(r.ErrorReason, eerNone);
      EXPECT_EQ(Bytes(e), Of(c.result));
      while (e.CommandEnabled(ecUndo)) e.ExecuteCommand(ecUndo);
      EXPECT_EQ(Bytes(e), Of(c.data));
    }
  }
  e.OnReplaceText = nullptr;
}

TEST_F(Search, MalformedPatternsTellWhyAndWhere) {
  struct Case {
    std::string find;
    TKEditSearchOptions options;
    std::uint8_t reason;
    std::string text;
    std::int64_t position;
  };
  // Positions count from 0 in the text as typed. The blank in "4? G1" counts, so "G" is at 3; in
  // "ab(" position 3 is the end of the text, where the parenthesis is missed.
  const Case cases[] = {
      {"ab(", SearchOptionBit(esoRegex), eerPattern, "Regular expression error at position 3: missing closing parenthesis", 3},
      {"a{2,1}", SearchOptionBit(esoRegex), eerPattern,
       "Regular expression error at position 5: numbers out of order in {} quantifier", 5},
      {"4? G1", SearchOptionBit(esoHexDigits), eerPattern, "Not a hexadecimal digit at position 3: \"G\"", 3},
      {"4G", SearchOptionBit(esoHexDigits), eerPattern, "Not a hexadecimal digit at position 1: \"G\"", 1},
      // An entry that is no search at all says so too, as Find all does, rather than finding nothing.
      {"  ", SearchOptionBit(esoHexDigits), eerPattern, "Nothing to find", 0},
      {"", 0, eerPattern, "Nothing to find", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.find);
    Fill(e, Of("abab"));
    Caret(1);
    TKEditSearchData r = Request(c.find, c.options);
    // A malformed pattern is reported through the record, not through the return value.
    ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
    EXPECT_EQ(r.ErrorReason, c.reason);
    EXPECT_EQ(r.ErrorText, c.text);
    EXPECT_EQ(r.ErrorPosition, c.position);
    EXPECT_EQ(e.SelStart(), Sel(1));  // nothing moved
    EXPECT_EQ(e.SelEnd(), Sel(1));
    // The next search that works clears them.
    r = Request("b", 0);
    ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
    EXPECT_EQ(r.ErrorReason, eerNone);
    EXPECT_TRUE(r.ErrorText.empty());
    EXPECT_EQ(r.ErrorPosition, -1);
  }
}

}  // namespace
}  // namespace dhe::test
