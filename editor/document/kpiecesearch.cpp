#include "editor/document/kpiecesearch.h"

#include <algorithm>
#include <string>

namespace dhe {

namespace {

// The bytes are scanned in windows of this many, and progress told after each.
constexpr std::int64_t kWindow = std::int64_t(16) << 20;

}  // namespace

std::int64_t FindForward(const TKPieceTable& bytes, const TKByteFinder& finder, std::int64_t from, std::int64_t stop,
                         const TKScanProgress& progress) {
  const std::int64_t n = finder.Length();
  from = std::max<std::int64_t>(from, 0);
  stop = std::min(stop, bytes.Size() - n + 1);
  if (n < 1 || from >= stop) return -1;
  // The last n - 1 bytes before the window being scanned (never before from): a match that
  // starts among them and ends in the window is looked for in carry + the window's head.
  std::string carry, seam;
  std::int64_t carryStart = from, result = -1;
  const auto scan = [&](const std::uint8_t* p, std::int64_t length, std::int64_t at) {
    if (!carry.empty()) {
      seam.assign(carry);
      seam.append(reinterpret_cast<const char*>(p), std::size_t(std::min(length, n - 1)));
      const std::int64_t q = finder.Forward(reinterpret_cast<const std::uint8_t*>(seam.data()),
                                            std::int64_t(seam.size()), 0,
                                            std::min(std::int64_t(carry.size()), stop - carryStart));
      if (q >= 0) {
        result = carryStart + q;
        return false;
      }
    }
    // A window from stop on holds no candidate, but may end one that began before it.
    const std::int64_t q = at < stop ? finder.Forward(p, length, 0, stop - at) : -1;
    if (q >= 0) {
      result = at + q;
      return false;
    }
    if (length >= n - 1) {
      carry.assign(reinterpret_cast<const char*>(p + length - (n - 1)), std::size_t(n - 1));
    } else {
      carry.append(reinterpret_cast<const char*>(p), std::size_t(length));
      if (std::int64_t(carry.size()) > n - 1) carry.erase(0, carry.size() - std::size_t(n - 1));
    }
    carryStart = at + length - std::int64_t(carry.size());
    return true;
  };
  // Window by window, each run's bytes looked up afresh: telling the progress may let a file go
  // and its bytes move into memory.
  const std::int64_t end = std::min(stop + n - 1, bytes.Size());
  for (std::int64_t at = from; at < end; at += kWindow) {
    if (!bytes.ForEachSpan(at, std::min(end, at + kWindow), scan)) break;
    if (progress && !progress(std::min(end, at + kWindow) - from)) return kScanCancelled;
  }
  return result;
}

std::int64_t FindBackward(const TKPieceTable& bytes, const TKByteFinder& finder, std::int64_t from,
                          std::int64_t stop, const TKScanProgress& progress) {
  const std::int64_t n = finder.Length();
  stop = std::max<std::int64_t>(stop, 0);
  from = std::min(from, bytes.Size() - n);
  if (n < 1 || from < stop) return -1;
  const std::int64_t end = from + n;  // no byte at or after this belongs to a candidate
  // The first n - 1 bytes after the window being scanned: a match that starts in the window's
  // tail and ends among them is looked for in the tail + carry.
  std::string carry, seam;
  std::int64_t result = -1;
  const auto scan = [&](const std::uint8_t* p, std::int64_t length, std::int64_t at) {
    if (!carry.empty()) {
      const std::int64_t head = std::min(length, n - 1), seamAt = at + length - head;
      seam.assign(reinterpret_cast<const char*>(p + length - head), std::size_t(head));
      seam.append(carry);
      const std::int64_t q = finder.Backward(reinterpret_cast<const std::uint8_t*>(seam.data()),
                                             std::int64_t(seam.size()), std::min(from - seamAt, head - 1),
                                             std::max<std::int64_t>(stop - seamAt, 0));
      if (q >= 0) {
        result = seamAt + q;
        return false;
      }
    }
    if (at + length <= stop) return false;
    const std::int64_t q = finder.Backward(p, length, from - at, std::max<std::int64_t>(stop - at, 0));
    if (q >= 0) {
      result = at + q;
      return false;
    }
    if (length >= n - 1) {
      carry.assign(reinterpret_cast<const char*>(p), std::size_t(n - 1));
    } else {
      carry.insert(0, reinterpret_cast<const char*>(p), std::size_t(length));
      if (std::int64_t(carry.size()) > n - 1) carry.resize(std::size_t(n - 1));
    }
    return true;
  };
  for (std::int64_t to = end; to > stop; to -= kWindow) {
    if (!bytes.ForEachSpanBackward(std::max(stop, to - kWindow), to, scan)) break;
    if (progress && !progress(end - std::max(stop, to - kWindow))) return kScanCancelled;
  }
  return result;
}

}  // namespace dhe
