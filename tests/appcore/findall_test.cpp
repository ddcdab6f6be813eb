// A find-all run over a document, slice by slice, and the texts its list shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "app/core/findall.h"

namespace app {
namespace {

std::shared_ptr<dhe::TKHexDocument> DocumentOf(std::string bytes) {
  auto document = std::make_shared<dhe::TKHexDocument>();
  document->SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});  // copied
  return document;
}

TEST(FindAll, CountsGroupInThousands) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"},           {999, "999"},         {1000, "1,000"},
               {-1000, "-1,000"},  {1234567, "1,234,567"}, {-999999, "-999,999"},
               {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}};
  for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.value), c.text) << c.value;
}

TEST(FindAll, ContextShowsTheMatchBetweenBracketsCutAtTheEnds) {
  const auto document = DocumentOf("0123MZ6789");
  const struct {
    dhe::TKMatch match;
    std::int64_t shown;
    const char* hex;
    const char* text;
  } cases[] = {
      {{4, 2}, 16, "30 31 32 33 [4D 5A] 36 37 38 39", "0123[MZ]6789"},
      {{0, 1}, 16, "[30] 31 32 33 4D", "[0]123M"},                    // nothing before the first byte
      {{9, 1}, 16, "5A 36 37 38 [39]", "Z678[9]"},                    // nothing after the last
      {{2, 6}, 2, "30 31 [32 33 ...]", "01[23...]"},  // a long match shows its start
  };
  for (const auto& c : cases) {
    const TMatchContext context = MatchContext(*document, c.match, 4, c.shown);
    EXPECT_EQ(context.Hex, c.hex);
    EXPECT_EQ(context.Text, c.text);
  }
}

TEST(FindAll, ARunGoesSliceBySliceAndTellsWhatBecameOfIt) {
  std::string bytes(1000, '.');
  for (std::size_t at = 0; at < bytes.size(); at += 100) bytes.replace(at, 2, "MZ");
  const auto document = DocumentOf(bytes);
  {
    TFindAllRun run(document, PatternOf("MZ", false, false, true));
    int slices = 0;
    while (run.Step(64)) ++slices;
    EXPECT_GT(slices, 10);  // a match across a slice's edge is found once
    EXPECT_EQ(run.Matches().Count(), 10);
    EXPECT_EQ(FindAllSummary(run), "10 matches");
  }
  {
    TFindAllRun run(document, PatternOf("4D 5A", true, false, false));
    run.Matches().SetCap(3);
    run.Step(500);
    EXPECT_EQ(FindAllSummary(run), "Searching... 50%: more than 3 matches; the first 3 shown (5 matches)");
    run.Cancel();
    EXPECT_FALSE(run.Step(500));
    EXPECT_EQ(FindAllSummary(run), "more than 3 matches; the first 3 shown (5 matches) (cancelled; the rest was not searched)");
  }
  {
    TFindAllRun run(document, PatternOf("M.", false, true, true));
    run.Step(2000);
    const std::uint8_t x = 'x';
    document->ChangeBytes(dhe::TKHexDocument::TKByteOp::Insert, dhe::ckDeleteByte, 0, &x, 1);
    EXPECT_EQ(run.State(), TFindAllRun::TState::Stale);
    EXPECT_EQ(FindAllSummary(run), "10 matches (the bytes changed since: find all again to refresh)");
  }
  EXPECT_EQ(FindAllSummary(TFindAllRun(DocumentOf("abc"), PatternOf("z", false, false, true))), "Searching... 0%: 0 matches");
}

// The Find dialog's entry makes the pattern a single search makes: the same kinds, and for an
// entry that is no search the same error, never a pattern that quietly finds nothing.
TEST(FindAll, TheEntryIsReadAsASingleSearchReadsIt) {
  const std::shared_ptr<dhe::TKHexDocument> document = DocumentOf("xxABab");
  EXPECT_EQ(PatternOf("ab", false, false, false).FindForward(document->Bytes(), 0, 6).Pos, 2);
  EXPECT_EQ(PatternOf("ab", false, false, true).FindForward(document->Bytes(), 0, 6).Pos, 4);
  EXPECT_EQ(PatternOf("61 62", true, false, false).FindForward(document->Bytes(), 0, 6).Pos, 4);
  EXPECT_EQ(PatternOf("A", true, true, false).Kind(), dhe::TKPattern::TKKind::Regex);  // over the digits option

  const struct {
    const char* text;
    bool hex, regex;
    const char* error;
  } cases[] = {
      {"4D 5G", true, false, "Not a hexadecimal digit at position 4: \"G\""},
      {" \t", true, false, "Nothing to find"},
      {"", false, false, "Nothing to find"},
      {"(MZ", false, true, "Regular expression error at position 3: missing closing parenthesis"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      PatternOf(c.text, c.hex, c.regex, false);
      ADD_FAILURE() << "no error";
    } catch (const dhe::EKPatternError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

// A run ends at the first error of its pattern: the error goes on once, the summary keeps why,
// and the run asks for no more slices. A match cut at the longest length is said once.
TEST(FindAll, ARunEndsOnceAtAnErrorAndTellsOfACutMatch) {
  TFindAllRun failing(DocumentOf(std::string(200000, 'a')), PatternOf("(a+)+(b|c)", false, true, true));
  EXPECT_THROW(failing.RunFor(std::chrono::milliseconds(20)), dhe::EKPatternError);
  EXPECT_EQ(failing.State(), TFindAllRun::TState::Failed);
  EXPECT_FALSE(failing.RunFor(std::chrono::milliseconds(20)));
  EXPECT_EQ(FindAllSummary(failing), "No matches (stopped: Regular expression error: match limit exceeded)");

  std::string bytes(std::size_t(dhe::kLongestMatch) + 300, '\0');
  bytes.replace(0, 100, std::string(100, 'z'));
  TFindAllRun cut(DocumentOf(bytes), PatternOf("\\x00+", false, true, true));
  while (cut.RunFor(std::chrono::milliseconds(20))) {
  }
  EXPECT_EQ(FindAllSummary(cut), "2 matches; a match longer than 16,777,216 bytes was cut at 0x00000064");
}

}  // namespace
}  // namespace app
