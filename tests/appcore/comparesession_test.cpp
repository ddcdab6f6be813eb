// A compare of two open documents: its summary while it runs and when done, the way between
// differences and across to the other side, the tints every view of either document shows, a
// difference copied across as one step of undo, and an edit that compares again.
#include "app/core/comparesession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using TSide = TCompareSession::TSide;

std::shared_ptr<dhe::TKHexDocument> Doc(std::string bytes) {
  auto d = std::make_shared<dhe::TKHexDocument>();
  d->SetData({reinterpret_cast<std::uint8_t*>(bytes.data()), std::int64_t(bytes.size())});
  return d;
}

std::string Text(const dhe::TKHexDocument& d) { return d.ReadString(0, d.Size()); }

// 64 distinct bytes, so that every difference is found exactly where it was made.
std::string Base() {
  std::string s;
  for (int i = 0; i < 64; ++i) s += char(0x20 + (i * 37) % 91);
  return s + s + s + s;
}

struct Pair {
  std::shared_ptr<dhe::TKHexDocument> a, b;
  std::unique_ptr<TCompareSession> session;
};

// A against B with one byte replaced at 10, 3 bytes put in at 100, 2 bytes taken out at 200 and
// 4 bytes replaced by 6 at 240 (B's offsets shift by +1 after 100, -1 after 200, +1 after 240).
Pair Compared() {
  const std::string a = Base();
  std::string b = a;
  b.replace(240, 4, "QQQQQQ");
  b.erase(200, 2);
  b.insert(100, "xyz");
  b[10] = '~';
  Pair p{Doc(a), Doc(b), nullptr};
  p.session = std::make_unique<TCompareSession>(p.a, p.b);
  while (p.session->Step(16)) {
  }
  return p;
}

TEST(CompareSession, SummaryCountsTheDifferencesAndSaysWhileItRuns) {
  Pair p = Compared();
  EXPECT_EQ(p.session->Summary(), "4 differences: 1 inserted, 1 deleted, 2 replaced; 12 bytes");
  TCompareSession running(p.a, p.b);
  EXPECT_EQ(running.Summary(), "No differences so far");
  TCompareSession same(p.a, Doc(Text(*p.a)));
  while (same.Step(1 << 20)) {
  }
  EXPECT_EQ(same.Summary(), "No differences");
}

TEST(CompareSession, NextPreviousAndTheOtherSide) {
  Pair p = Compared();
  const TCompareSession& s = *p.session;
  EXPECT_EQ(s.Next(TSide::A, -1), std::optional<std::size_t>(0));
  EXPECT_EQ(s.Next(TSide::A, 10), std::optional<std::size_t>(1));
  EXPECT_EQ(s.Runs().At(*s.Next(TSide::B, 10)).OffsetB, 100);  // the inserted bytes, on B
  EXPECT_EQ(s.Next(TSide::A, 240), std::nullopt);
  EXPECT_EQ(s.Previous(TSide::A, 240), std::optional<std::size_t>(2));
  EXPECT_EQ(s.Previous(TSide::A, 10), std::nullopt);
  // Equal stretches map byte to byte, shifted by what came before; inside a difference, to the
  // start of the other side's part.
  EXPECT_EQ(s.Counterpart(TSide::A, 5), 5);
  EXPECT_EQ(s.Counterpart(TSide::A, 150), 153);
  EXPECT_EQ(s.Counterpart(TSide::B, 153), 150);
  EXPECT_EQ(s.Counterpart(TSide::A, 201), 203);
  EXPECT_EQ(s.Counterpart(TSide::A, 230), 231);
}

TEST(CompareSession, EveryViewOfEitherDocumentTintsItsPartOfEachDifference) {
  Pair p = Compared();
  std::vector<dhe::TKTint> tintsA, tintsB;
  p.a->Decorations().TintsIn(0, p.a->Size(), tintsA);
  p.b->Decorations().TintsIn(0, p.b->Size(), tintsB);
  ASSERT_EQ(tintsA.size(), 3u);  // the insertion has no bytes on A
  EXPECT_EQ(tintsA[0].Start, 10);
  EXPECT_EQ(tintsA[0].Rgb, kReplacedTint);
  EXPECT_EQ(tintsA[1].Start, 200);
  EXPECT_EQ(tintsA[1].End, 202);
  EXPECT_EQ(tintsA[1].Rgb, kOnlyHereTint);
  ASSERT_EQ(tintsB.size(), 3u);
  EXPECT_EQ(tintsB[1].Start, 100);
  EXPECT_EQ(tintsB[1].End, 103);
  EXPECT_EQ(p.b->Decorations().HintAt(101), "3 bytes only in this file");
  EXPECT_EQ(p.a->Decorations().HintAt(241), "4 bytes here stand for 6 in the other file");
  p.session.reset();
  tintsA.clear();
  p.a->Decorations().TintsIn(0, p.a->Size(), tintsA);
  EXPECT_TRUE(tintsA.empty()) << "a compare that went left its tints";
  EXPECT_EQ(Text(*p.a), Base()) << "closing the compare changed a document";
}

TEST(CompareSession, ADifferenceCopiedAcrossGoesAndOneUndoBringsItBack) {
  // Each kind, both ways.
  for (std::size_t i = 0; i < 4; ++i)
    for (TSide from : {TSide::A, TSide::B}) {
      SCOPED_TRACE("difference " + std::to_string(i) + (from == TSide::A ? " from A" : " from B"));
      Pair p = Compared();
      dhe::TKHexDocument& target = from == TSide::A ? *p.b : *p.a;
      const std::string before = Text(target);
      ASSERT_TRUE(p.session->CopyAcross(i, from));
      while (p.session->Step(1 << 20)) {
      }
      EXPECT_EQ(p.session->Runs().Count(), 3u);
      target.Undo(true);
      EXPECT_EQ(Text(target), before);
      while (p.session->Step(1 << 20)) {
      }
      EXPECT_EQ(p.session->Runs().Count(), 4u);
    }
}

TEST(CompareSession, AnEditOfEitherSideChangesTheSummary) {
  Pair p = Compared();
  const std::uint8_t same = std::uint8_t(Base()[10]);
  ASSERT_TRUE(p.b->ChangeBytes(dhe::TKHexDocument::TKByteOp::Overwrite, dhe::ckDeleteBytes, 10, &same, 1));
  // The compare starts again at the edited difference, keeping none after it.
  EXPECT_EQ(p.session->Summary(), "No differences so far");
  while (p.session->Step(1 << 20)) {
  }
  EXPECT_EQ(p.session->Summary(), "3 differences: 1 inserted, 1 deleted, 1 replaced; 11 bytes");
}

}  // namespace
}  // namespace app
