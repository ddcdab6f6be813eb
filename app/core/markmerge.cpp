#include "app/core/markmerge.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string_view>
#include <tuple>

namespace app {

namespace {

// What SameMark compares, as one ordered value.
using TMarkKey = std::tuple<std::int64_t, std::int64_t, std::string_view, std::uint32_t, std::string_view>;

TMarkKey KeyOf(const dhe::TKMark& m) { return {m.Start, m.End, m.Name, m.Color, m.Note}; }

// How many of one mark the merge keeps, from how many each side holds: a side that did not
// change takes the other's; both changed the same way count once.
std::ptrdiff_t Merged(std::ptrdiff_t ours, std::ptrdiff_t seen, std::ptrdiff_t disk) {
  if (ours == seen) return disk;
  if (disk == seen || ours == disk) return ours;
  return std::max<std::ptrdiff_t>(ours + disk - seen, 0);
}

struct TCounts {
  std::ptrdiff_t Ours = 0, Seen = 0, Disk = 0;
  std::ptrdiff_t Left = -1;  // how many more the merge takes; -1 until worked out
};

}  // namespace

bool SameMark(const dhe::TKMark& a, const dhe::TKMark& b) { return KeyOf(a) == KeyOf(b); }

std::vector<dhe::TKMark> MergeMarks(const std::vector<dhe::TKMark>& ours, const std::vector<dhe::TKMark>& seen,
                                    const std::vector<dhe::TKMark>& disk, bool flagTheirs, std::int64_t size) {
  std::map<TMarkKey, TCounts> counts;
  for (const dhe::TKMark& m : ours) ++counts[KeyOf(m)].Ours;
  for (const dhe::TKMark& m : seen) ++counts[KeyOf(m)].Seen;
  for (const dhe::TKMark& m : disk) ++counts[KeyOf(m)].Disk;
  for (auto& [key, c] : counts) c.Left = Merged(c.Ours, c.Seen, c.Disk);

  std::vector<dhe::TKMark> merged;
  merged.reserve(ours.size());
  // Ours as they are first, then as many of the record's as the merge keeps beyond them.
  for (const dhe::TKMark& m : ours) {
    TCounts& c = counts[KeyOf(m)];
    if (c.Left <= 0) continue;
    --c.Left;
    merged.push_back(m);
  }
  for (const dhe::TKMark& m : disk) {
    TCounts& c = counts[KeyOf(m)];
    if (c.Left <= 0) continue;
    --c.Left;
    dhe::TKMark theirs = m;
    theirs.Id = 0;
    theirs.Flagged = theirs.Flagged || flagTheirs;
    theirs.End = std::min(theirs.End, size);
    if (theirs.End > theirs.Start) merged.push_back(std::move(theirs));
  }
  std::stable_sort(merged.begin(), merged.end(), [](const dhe::TKMark& a, const dhe::TKMark& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.End < b.End;
  });
  return merged;
}

}  // namespace app
