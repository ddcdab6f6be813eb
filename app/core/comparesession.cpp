#include "app/core/comparesession.h"

#include <algorithm>

#include "app/core/findall.h"

namespace app {

using dhe::TKDiffKind;
using dhe::TKDiffRun;

// One side's document: its changes, and the tints and hints of its part of each difference.
class TCompareSession::TSideWatch final : private dhe::TKHexDocumentListener, private dhe::TKDecorationProvider {
 public:
  TSideWatch(TCompareSession& session, TSide side) : session_(session), side_(side), document_(Doc()) {
    document_.AddListener(*this);
    document_.AddDecorations(*this, dhe::TKDecorationLayer::Differences);
  }
  ~TSideWatch() override {
    document_.RemoveDecorations(*this);
    document_.RemoveListener(*this);
  }
  TSideWatch(const TSideWatch&) = delete;
  TSideWatch& operator=(const TSideWatch&) = delete;
  void Repaint() { document_.DecorationsChanged(); }

 private:
  dhe::TKHexDocument& Doc() { return side_ == TSide::A ? *session_.a_ : *session_.b_; }
  bool OnA() const { return side_ == TSide::A; }
  std::int64_t Offset(const TKDiffRun& r) const { return OnA() ? r.OffsetA : r.OffsetB; }
  std::int64_t End(const TKDiffRun& r) const { return OnA() ? r.EndA() : r.EndB(); }

  void DocumentChanged(const dhe::TKByteChange& change, bool replaced) override { session_.Changed(side_, change, replaced); }

  void TintsIn(std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints) const override {
    const dhe::TKDiffRunList& runs = session_.Runs();
    std::size_t i = OnA() ? runs.FirstEndingAfterA(from) : runs.FirstEndingAfterB(from);
    for (; i < runs.Count(); ++i) {
      const TKDiffRun r = runs.At(i);
      if (Offset(r) >= to) break;
      if (End(r) > Offset(r))
        tints.push_back({Offset(r), End(r), r.Kind == TKDiffKind::Replace ? kReplacedTint : kOnlyHereTint});
    }
  }

  std::string HintAt(std::int64_t index) const override {
    const dhe::TKDiffRunList& runs = session_.Runs();
    const std::size_t i = OnA() ? runs.FirstEndingAfterA(index) : runs.FirstEndingAfterB(index);
    if (i >= runs.Count()) return {};
    const TKDiffRun r = runs.At(i);
    if (Offset(r) > index) return {};
    const std::int64_t here = End(r) - Offset(r), there = OnA() ? r.LengthB : r.LengthA;
    if (r.Kind != TKDiffKind::Replace) return GroupThousands(here) + " bytes only in this file";
    return GroupThousands(here) + " bytes here stand for " + GroupThousands(there) + " in the other file";
  }

  TCompareSession& session_;
  TSide side_;
  dhe::TKHexDocument& document_;
};

namespace {

dhe::TKCompareRange WholeOf(const dhe::TKHexDocument& a, const dhe::TKHexDocument& b) {
  return {0, a.Size(), 0, b.Size()};
}

}  // namespace

TCompareSession::TCompareSession(std::shared_ptr<dhe::TKHexDocument> a, std::shared_ptr<dhe::TKHexDocument> b,
                                 dhe::TKCompareOptions options, std::optional<dhe::TKCompareRange> range)
    : a_(std::move(a)),
      b_(std::move(b)),
      compare_(a_->Bytes(), b_->Bytes(), range.value_or(WholeOf(*a_, *b_)), options),
      watchA_(std::make_unique<TSideWatch>(*this, TSide::A)),
      watchB_(std::make_unique<TSideWatch>(*this, TSide::B)) {}

TCompareSession::~TCompareSession() = default;

bool TCompareSession::Step(std::int64_t budget) {
  const dhe::TKDiffRunList& runs = compare_.Runs();
  const std::size_t before = runs.Count();
  const std::optional<dhe::TKDiffRun> last = runs.Empty() ? std::nullopt : std::optional(runs.Last());
  const bool more = compare_.Step(budget);
  // A new run, or the last one grown by the next that touched it.
  if (runs.Count() != before || (last && runs.Last() != *last)) {
    ++revision_;
    watchA_->Repaint();
    watchB_->Repaint();
  }
  return more;
}

std::string TCompareSession::Summary() const {
  const dhe::TKDiffRunList& runs = compare_.Runs();
  const auto& t = runs.Counted();
  std::string text;
  if (runs.Empty()) {
    text = "No differences";
  } else {
    text = GroupThousands(std::int64_t(runs.Count())) + (runs.Count() == 1 ? " difference: " : " differences: ") +
           GroupThousands(std::int64_t(t.Inserted)) + " inserted, " + GroupThousands(std::int64_t(t.Deleted)) +
           " deleted, " + GroupThousands(std::int64_t(t.Replaced)) + " replaced; " + GroupThousands(t.Bytes) +
           (t.Bytes == 1 ? " byte" : " bytes");
  }
  return compare_.Done() ? text : text + " so far";
}

std::optional<std::size_t> TCompareSession::Next(TSide side, std::int64_t position) const {
  const dhe::TKDiffRunList& runs = compare_.Runs();
  const bool onA = side == TSide::A;
  for (std::size_t i = onA ? runs.FirstEndingAfterA(position) : runs.FirstEndingAfterB(position); i < runs.Count(); ++i) {
    const TKDiffRun r = runs.At(i);
    if ((onA ? r.OffsetA : r.OffsetB) > position) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> TCompareSession::Previous(TSide side, std::int64_t position) const {
  const dhe::TKDiffRunList& runs = compare_.Runs();
  const bool onA = side == TSide::A;
  std::size_t i = onA ? runs.FirstEndingAfterA(position - 1) : runs.FirstEndingAfterB(position - 1);
  i = std::min(i + 1, runs.Count());
  while (i-- > 0) {
    const TKDiffRun r = runs.At(i);
    if ((onA ? r.OffsetA : r.OffsetB) < position) return i;
  }
  return std::nullopt;
}

std::int64_t TCompareSession::Counterpart(TSide side, std::int64_t position) const {
  const dhe::TKDiffRunList& runs = compare_.Runs();
  const dhe::TKCompareRange& range = compare_.Range();
  const bool onA = side == TSide::A;
  const std::size_t i = onA ? runs.FirstEndingAfterA(position) : runs.FirstEndingAfterB(position);
  if (i < runs.Count()) {
    const TKDiffRun r = runs.At(i);
    if ((onA ? r.OffsetA : r.OffsetB) <= position) return onA ? r.OffsetB : r.OffsetA;
  }
  // In the equal stretch after run i - 1 (or from the start of the range).
  std::int64_t fromA = range.FromA, fromB = range.FromB;
  if (i > 0) {
    const TKDiffRun before = runs.At(i - 1);
    fromA = before.EndA();
    fromB = before.EndB();
  }
  return onA ? fromB + (position - fromA) : fromA + (position - fromB);
}

bool TCompareSession::CopyAcross(std::size_t i, TSide from) {
  if (i >= compare_.Runs().Count() || compare_.Stale()) return false;
  const TKDiffRun r = compare_.Runs().At(i);
  const bool fromA = from == TSide::A;
  const dhe::TKHexDocument& source = fromA ? *a_ : *b_;
  dhe::TKHexDocument& target = fromA ? *b_ : *a_;
  const std::int64_t at = fromA ? r.OffsetB : r.OffsetA, count = fromA ? r.LengthB : r.LengthA;
  const std::string bytes = source.ReadString(fromA ? r.OffsetA : r.OffsetB, fromA ? r.EndA() : r.EndB());
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = std::int64_t(bytes.size());
  using Op = dhe::TKHexDocument::TKByteOp;
  // One step of undo of its own, as a value written whole is, never joined to typing around it.
  dhe::TKChangeGroup group(target.History(), dhe::ckWriteValue);
  if (length == count) return target.ChangeBytes(Op::Overwrite, dhe::ckDeleteBytes, at, data, length);
  if (length == 0) return target.ChangeBytes(Op::Erase, dhe::ckInsertBytes, at, nullptr, count);
  if (count == 0) return target.ChangeBytes(Op::Insert, dhe::ckDeleteBytes, at, data, length);
  // Taking out and putting in: the room for the new bytes first, so that the old ones never go
  // without them.
  target.PrepareInsert(length);
  return target.ChangeBytes(Op::Erase, dhe::ckInsertBytes, at, nullptr, count) &&
         target.ChangeBytes(Op::Insert, dhe::ckDeleteBytes, at, data, length);
}

void TCompareSession::Changed(TSide side, const dhe::TKByteChange& change, bool replaced) {
  if (replaced) {
    // The bytes were replaced whole: everything is compared again.
    const dhe::TKHexDocument& doc = side == TSide::A ? *a_ : *b_;
    compare_.FollowChange(side, {0, change.Removed, doc.Size()});
  } else {
    compare_.FollowChange(side, change);
  }
  ++revision_;
  watchA_->Repaint();
  watchB_->Repaint();
}

}  // namespace app
