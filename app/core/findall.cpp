#include "app/core/findall.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/core/findrequest.h"

namespace app {

dhe::TKPattern PatternOf(const std::string& text, bool hexDigits, bool regex, bool caseSensitive) {
  const TFindRequest request{.Text = text, .HexDigits = hexDigits, .CaseSensitive = caseSensitive, .Regex = regex};
  return dhe::SearchPattern(SearchData(request, TFindDirection::Forward));
}

TFindAllRun::TFindAllRun(std::shared_ptr<dhe::TKHexDocument> document, dhe::TKPattern pattern)
    : document_(std::move(document)), pattern_(std::move(pattern)), total_(document_->Size()) {
  document_->AddListener(*this);
  document_->AddDecorations(*this, dhe::TKDecorationLayer::Matches);
}

TFindAllRun::~TFindAllRun() {
  document_->RemoveDecorations(*this);
  document_->RemoveListener(*this);
}

bool TFindAllRun::Step(std::int64_t sliceBytes) {
  if (state_ != TState::Running) return false;
  document_->ServiceFileChangeNotices();
  const std::int64_t stop = std::min(total_, next_ + std::max<std::int64_t>(sliceBytes, 1));
  std::int64_t reached = 0;
  const std::int64_t kept = matches_.Kept();
  try {
    reached = dhe::FindAllSlice(document_->Bytes(), pattern_, next_, stop, matches_);
  } catch (const std::exception& e) {
    // Ended here, so that the error is told once and not again on the next slice.
    state_ = TState::Failed;
    reason_ = e.what();
    throw;
  }
  next_ = std::max(reached, stop);
  if (next_ >= total_) state_ = TState::Done;
  if (matches_.Kept() != kept) document_->DecorationsChanged();
  return state_ == TState::Running;
}

bool TFindAllRun::RunFor(std::chrono::milliseconds budget) {
  using Clock = std::chrono::steady_clock;
  // A slice should take a few milliseconds: long enough to cost nothing between them, short
  // enough that the last one does not overrun the budget by much.
  constexpr auto kFast = std::chrono::milliseconds(2), kSlow = std::chrono::milliseconds(8);
  constexpr std::int64_t kSmallest = std::int64_t(64) << 10, kLargest = std::int64_t(64) << 20;
  const Clock::time_point start = Clock::now();
  for (;;) {
    const Clock::time_point before = Clock::now();
    const bool more = Step(slice_);
    const Clock::time_point after = Clock::now();
    if (after - before < kFast) slice_ = std::min(2 * slice_, kLargest);
    if (after - before > kSlow) slice_ = std::max(slice_ / 2, kSmallest);
    if (!more) return false;
    // A slice takes at least what the smallest one did (a long match is taken whole): another
    // as long as the last must fit in what is left of the budget.
    if (after - start + (after - before) >= budget) return true;
  }
}

void TFindAllRun::Cancel() {
  if (state_ == TState::Running) state_ = TState::Cancelled;
}

void TFindAllRun::DocumentChanged(const dhe::TKByteChange& change, bool replaced) {
  state_ = TState::Stale;
  if (replaced)
    matches_.Clear();
  else
    matches_.Follow(change);
}

void TFindAllRun::TintsIn(std::int64_t from, std::int64_t to, std::vector<dhe::TKTint>& tints) const {
  const auto [first, last] = matches_.Overlapping(from, to);
  for (std::int64_t i = first; i < last; ++i) {
    const dhe::TKMatch m = matches_.At(i);
    tints.push_back({m.Pos, m.Pos + m.Length, kMatchTint});
  }
}

std::string GroupThousands(std::int64_t value) {
  const std::string digits = std::to_string(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  std::string grouped(digits, 0, sign);
  for (std::size_t i = sign; i < digits.size(); ++i) {
    if (i > sign && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

namespace {

std::string Matches(std::int64_t n) { return GroupThousands(n) + (n == 1 ? " match" : " matches"); }

}  // namespace

std::string FindAllSummary(const TFindAllRun& run) {
  const dhe::TKMatchList& m = run.Matches();
  std::string text;
  if (m.Capped())
    text = "more than " + GroupThousands(m.Kept()) + " matches; the first " + GroupThousands(m.Kept()) +
           " shown (" + Matches(m.Count()) + ")";
  else
    text = m.Count() == 0 && !run.Running() ? std::string("No matches") : Matches(m.Count());
  if (m.FirstCut() >= 0) text += "; a " + CutText(m.FirstCut());
  switch (run.State()) {
    case TFindAllRun::TState::Running: {
      const std::int64_t total = std::max<std::int64_t>(run.Total(), 1);
      const std::int64_t percent = std::min<std::int64_t>(run.Scanned() * 100 / total, 99);
      return "Searching... " + std::to_string(percent) + "%: " + text;
    }
    case TFindAllRun::TState::Done: return text;
    case TFindAllRun::TState::Cancelled: return text + " (cancelled; the rest was not searched)";
    case TFindAllRun::TState::Stale: return text + " (the bytes changed since: find all again to refresh)";
    case TFindAllRun::TState::Failed: return text + " (stopped: " + run.Reason() + ")";
  }
  return text;
}

TMatchContext MatchContext(const dhe::TKHexDocument& document, dhe::TKMatch match, std::int64_t around,
                           std::int64_t shown) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::int64_t size = document.Size();
  const std::int64_t start = std::clamp<std::int64_t>(match.Pos, 0, size);
  const std::int64_t end = std::clamp<std::int64_t>(match.Pos + std::min(match.Length, shown), start, size);
  const std::int64_t from = std::max<std::int64_t>(start - around, 0);
  // After a match cut short, its own next bytes would pass for the bytes after it.
  const std::int64_t to = match.Length > shown ? end : std::min(end + around, size);
  const std::string bytes = document.ReadString(from, to);
  TMatchContext c;
  for (std::int64_t i = from; i < to; ++i) {
    const auto b = std::uint8_t(bytes[std::size_t(i - from)]);
    if (i == start) {
      c.Hex += c.Hex.empty() ? "[" : " [";
      c.Text += "[";
    } else if (!c.Hex.empty()) {
      c.Hex += " ";
    }
    c.Hex += kDigits[b >> 4];
    c.Hex += kDigits[b & 15];
    c.Text += b >= 0x20 && b < 0x7F ? char(b) : '.';
    if (i + 1 == end) {
      if (match.Length > shown) {
        c.Hex += " ...";
        c.Text += "...";
      }
      c.Hex += "]";
      c.Text += "]";
    }
  }
  return c;
}

}  // namespace app
