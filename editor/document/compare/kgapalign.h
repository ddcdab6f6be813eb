// The exact alignment of a small gap: the shortest script of insertions and deletions that takes
// the bytes of a to those of b (Myers' O(ND) method), given as differing runs. Equal stretches
// shorter than kShortestEqual do not split a run: in unrelated bytes single equal bytes turn up
// everywhere, and a user reads "replaced" there, not a hundred runs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace dhe {

struct TKGapRun {
  std::int64_t OffsetA, LengthA, OffsetB, LengthB;  // relative to the gap
};

inline constexpr std::int64_t kShortestEqual = 8;

// The runs, or nothing when the script would need more than maxEdits insertions and deletions.
std::optional<std::vector<TKGapRun>> AlignGap(const std::uint8_t* a, std::int64_t lengthA, const std::uint8_t* b,
                                              std::int64_t lengthB, std::int64_t maxEdits);

}  // namespace dhe
