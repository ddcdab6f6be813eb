// Finding a byte pattern in a block, forward or backward, exactly or with a to z folded to
// A to Z. Each candidate is compared from its first byte; the scan only finds the candidates
// quickly, many at a time.
#pragma once

#include <cstdint>
#include <string>

namespace dhe {

class TKByteFinder {
 public:
  TKByteFinder(const std::string& pattern, bool exact);

  // The first match at a position q with from <= q < stop and q + length <= size, or -1.
  std::int64_t Forward(const std::uint8_t* data, std::int64_t size, std::int64_t from, std::int64_t stop) const;
  // The last match at a position q with stop <= q <= from and q + length <= size, or -1.
  std::int64_t Backward(const std::uint8_t* data, std::int64_t size, std::int64_t from, std::int64_t stop) const;
  // Whether the pattern stands at q (q + length <= size is the caller's business).
  bool MatchAt(const std::uint8_t* data, std::int64_t q) const;

  std::int64_t Length() const { return std::int64_t(pattern_.size()); }

 private:
  std::string pattern_;  // folded unless exact
  bool exact_;
};

}  // namespace dhe
