#include "editor/document/compare/kgapalign.h"

#include <algorithm>

namespace dhe {

namespace {

// The furthest x reached on each diagonal k = x - y after d edits, for every d: what the way back
// needs. Row d holds the diagonals -d..d.
class Trace {
 public:
  std::vector<std::int64_t>& NewRow(std::int64_t d) {
    rows_.emplace_back(std::size_t(2 * d + 1), 0);
    return rows_.back();
  }
  std::int64_t At(std::int64_t d, std::int64_t k) const { return rows_[std::size_t(d)][std::size_t(k + d)]; }

 private:
  std::vector<std::vector<std::int64_t>> rows_;
};

// Whether the step into diagonal k after d edits comes down from k + 1 (an insertion).
bool FromAbove(const Trace& t, std::int64_t d, std::int64_t k) {
  return k == -d || (k != d && t.At(d - 1, k - 1) < t.At(d - 1, k + 1));
}

}  // namespace

std::optional<std::vector<TKGapRun>> AlignGap(const std::uint8_t* a, std::int64_t lengthA, const std::uint8_t* b,
                                              std::int64_t lengthB, std::int64_t maxEdits) {
  const std::int64_t n = lengthA, m = lengthB;
  Trace trace;
  std::int64_t found = -1;
  for (std::int64_t d = 0; d <= std::min(maxEdits, n + m) && found < 0; ++d) {
    std::vector<std::int64_t>& row = trace.NewRow(d);
    for (std::int64_t k = -d; k <= d; k += 2) {
      std::int64_t x = 0;
      if (d > 0) x = FromAbove(trace, d, k) ? trace.At(d - 1, k + 1) : trace.At(d - 1, k - 1) + 1;
      std::int64_t y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      row[std::size_t(k + d)] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) return std::nullopt;

  // Back from the end: each edit, and the equal bytes (a snake) that followed it.
  struct Edit {
    std::int64_t X, Y;  // where the edit starts
    bool Insert;
  };
  std::vector<Edit> edits;
  std::int64_t x = n, y = m;
  for (std::int64_t d = found; d > 0; --d) {
    const std::int64_t k = x - y;
    const bool insert = FromAbove(trace, d, k);
    const std::int64_t prevK = insert ? k + 1 : k - 1;
    const std::int64_t prevX = trace.At(d - 1, prevK), prevY = prevX - prevK;
    edits.push_back({prevX, prevY, insert});
    x = prevX;
    y = prevY;
  }
  std::reverse(edits.begin(), edits.end());

  // Edits with fewer than kShortestEqual equal bytes between them make one run.
  std::vector<TKGapRun> runs;
  for (const Edit& e : edits) {
    const std::int64_t la = e.Insert ? 0 : 1, lb = e.Insert ? 1 : 0;
    if (!runs.empty()) {
      TKGapRun& last = runs.back();
      const std::int64_t gapA = e.X - (last.OffsetA + last.LengthA), gapB = e.Y - (last.OffsetB + last.LengthB);
      if (gapA == gapB && gapA < kShortestEqual) {
        last.LengthA = e.X + la - last.OffsetA;
        last.LengthB = e.Y + lb - last.OffsetB;
        continue;
      }
    }
    runs.push_back({e.X, la, e.Y, lb});
  }
  return runs;
}

}  // namespace dhe
