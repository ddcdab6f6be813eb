// Finding a pattern in the pieces of the data without putting them together: each run is
// scanned in place, and the few bytes around the seams between runs are scanned on their own,
// so a match that crosses a seam is found too.
#pragma once

#include <cstdint>
#include <functional>

#include "editor/document/kbytesearch.h"
#include "editor/document/kpiecetable.h"

namespace dhe {

// Told how many bytes a scan has passed now and then; returning false stops the scan.
using TKScanProgress = std::function<bool(std::int64_t scanned)>;

// What a scan stopped by its progress returns.
constexpr std::int64_t kScanCancelled = -2;

// The first match at q with from <= q < stop, or -1.
std::int64_t FindForward(const TKPieceTable& bytes, const TKByteFinder& finder, std::int64_t from, std::int64_t stop,
                         const TKScanProgress& progress = {});
// The last match at q with stop <= q <= from, or -1.
std::int64_t FindBackward(const TKPieceTable& bytes, const TKByteFinder& finder, std::int64_t from,
                          std::int64_t stop, const TKScanProgress& progress = {});

}  // namespace dhe
