// Checksums and digests of a range of a document's bytes: CRC-32, MD5, SHA-1, SHA-256 and
// SHA-512, all in one pass over the pieces as they lie.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/system/khash.h"

namespace dhe {
class TKHexDocument;
}

namespace app {

struct THashValue {
  std::string Name;   // "SHA-256"
  std::string Value;  // lower-case hexadecimal
  friend bool operator==(const THashValue&, const THashValue&) = default;
};

// Told how many of the total bytes were hashed so far; returning false stops the work.
using THashProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The values of the bytes offset..offset+length-1 (clipped to the document), one per algorithm
// in the order given; none when progress said stop. Raises EKError when bytes of the range were
// given up to another program's change of their file, since what was hashed are not the user's.
std::optional<std::vector<THashValue>> HashRange(const dhe::TKHexDocument& document, std::int64_t offset,
                                                 std::int64_t length, const THashProgress& progress = {},
                                                 std::span<const dhe::TKHashAlgorithm> algorithms = dhe::kHashAlgorithms);

// What the range is: the caller chooses the selection, or the whole file when none is selected.
enum class THashScope { Selection, WholeFile };

// What was hashed: "Selection: 12 bytes from 0x1F", or "Whole file: 4000 bytes".
std::string HashedRangeText(THashScope scope, std::int64_t offset, std::int64_t length);

}  // namespace app
