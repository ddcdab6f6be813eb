#include "app/core/hashes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <memory>

#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"

namespace app {

namespace {

// Progress is told after each window; each window's runs are looked up afresh, since telling it
// may let a file go and its bytes move into memory.
constexpr std::int64_t kWindow = std::int64_t(4) << 20;
// Every hash takes a slice of a run in turn, so the slice is read from memory once and then
// from the cache.
constexpr std::int64_t kSlice = std::int64_t(256) << 10;

std::string Bytes(std::int64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// Raises EKError when any of the bytes from..to-1 lie in a file that was given up: they read as
// zeros.
void RefuseLostBytes(const dhe::TKPieceTable& bytes, std::int64_t from, std::int64_t to) {
  std::string lost;
  bytes.ForEachRun(from, to, [&lost](const dhe::TKPiece& piece, std::int64_t, std::int64_t, std::int64_t) {
    if (piece.Store->Lost()) lost = piece.Store->FileName();
    return lost.empty();
  });
  if (!lost.empty())
    throw dhe::EKError("The bytes of \"" + lost +
                       "\" that were not changed here were lost when another program changed the file: they cannot "
                       "be hashed.");
}

}  // namespace

std::optional<std::vector<THashValue>> HashRange(const dhe::TKHexDocument& document, std::int64_t offset,
                                                 std::int64_t length, const THashProgress& progress,
                                                 std::span<const dhe::TKHashAlgorithm> algorithms) {
  const dhe::TKPieceTable& bytes = document.Bytes();
  const std::int64_t from = std::clamp<std::int64_t>(offset, 0, bytes.Size());
  const std::int64_t to = from + std::clamp<std::int64_t>(length, 0, bytes.Size() - from);
  std::vector<std::unique_ptr<dhe::TKHash>> hashes;
  hashes.reserve(algorithms.size());
  for (const dhe::TKHashAlgorithm algorithm : algorithms) hashes.push_back(dhe::MakeHash(algorithm));

  const auto feed = [&hashes](const std::uint8_t* run, std::int64_t count, std::int64_t) {
    for (std::int64_t done = 0; done < count; done += kSlice) {
      const std::size_t n = std::size_t(std::min(kSlice, count - done));
      for (const std::unique_ptr<dhe::TKHash>& hash : hashes) hash->Update(run + done, n);
    }
    return true;
  };
  for (std::int64_t at = from; at < to; at += kWindow) {
    document.ServiceFileChangeNotices();
    const std::int64_t end = std::min(to, at + kWindow);
    bytes.ForEachSpan(at, end, feed);
    if (progress && !progress(end - from, to - from)) return std::nullopt;
  }
  RefuseLostBytes(bytes, from, to);

  std::vector<THashValue> values;
  values.reserve(hashes.size());
  for (std::size_t i = 0; i < hashes.size(); ++i)
    values.push_back({dhe::HashAlgorithmName(algorithms[i]), hashes[i]->Finish()});
  return values;
}

std::string HashedRangeText(THashScope scope, std::int64_t offset, std::int64_t length) {
  if (scope == THashScope::WholeFile) return "Whole file: " + Bytes(length);
  char digits[24];
  char* end = std::to_chars(std::begin(digits), std::end(digits), static_cast<std::uint64_t>(offset), 16).ptr;
  std::string start(digits, end);
  std::transform(start.begin(), start.end(), start.begin(), [](char c) { return char(std::toupper(c)); });
  return "Selection: " + Bytes(length) + " from 0x" + start;
}

}  // namespace app
