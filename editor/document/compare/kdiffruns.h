// What a compare of two byte sequences A and B found: runs that take A to B. Only the runs that
// differ are kept; the bytes between them are equal. Each run is packed in 24 bytes and the runs
// sit in blocks, so the memory follows the number of differences, not the size of the files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace dhe {

enum class TKDiffKind : std::uint8_t {
  Equal,    // the bytes are the same on both sides
  Replace,  // LengthA bytes of A stand where B has LengthB others
  Insert,   // B has LengthB bytes that A has not (LengthA is 0)
  Delete,   // A has LengthA bytes that B has not (LengthB is 0)
};

struct TKDiffRun {
  TKDiffKind Kind = TKDiffKind::Equal;
  std::int64_t OffsetA = 0, LengthA = 0;
  std::int64_t OffsetB = 0, LengthB = 0;
  std::int64_t EndA() const { return OffsetA + LengthA; }
  std::int64_t EndB() const { return OffsetB + LengthB; }
  friend bool operator==(const TKDiffRun&, const TKDiffRun&) = default;
};

// "replace", "insert", "delete" or "equal".
const char* DiffKindName(TKDiffKind kind);

// The differing runs, in order, none empty and none touching the next on both sides (a run that
// would continue the last one joins it).
class TKDiffRunList {
 public:
  // Offsets and lengths fit 48 bits (256 TiB): a compare refuses sides larger than that.
  static constexpr std::int64_t kLargest = (std::int64_t(1) << 48) - 1;

  std::size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  TKDiffRun At(std::size_t i) const;
  TKDiffRun Last() const { return At(count_ - 1); }
  // Adds a run that starts at or after the end of the last on both sides; the kind follows from
  // the lengths. One that touches the last on both sides joins it. Empty runs are left out.
  void Add(std::int64_t offsetA, std::int64_t lengthA, std::int64_t offsetB, std::int64_t lengthB);
  // Drops the runs from i on.
  void TruncateTo(std::size_t i);
  void Clear();
  // The first run that ends after offset in A (Count() when none does).
  std::size_t FirstEndingAfterA(std::int64_t offset) const;
  std::size_t FirstEndingAfterB(std::int64_t offset) const;

  // How many runs of each kind, and the bytes they cover (the longer side of each run).
  struct Totals {
    std::size_t Inserted = 0, Deleted = 0, Replaced = 0;
    std::int64_t Bytes = 0;
  };
  const Totals& Counted() const { return totals_; }

 private:
  struct Packed {
    std::uint64_t Words[3];
  };
  static constexpr std::size_t kBlockShift = 12;
  static constexpr std::size_t kBlock = std::size_t(1) << kBlockShift;
  using Block = std::array<Packed, kBlock>;
  static Packed Pack(std::int64_t offsetA, std::int64_t lengthA, std::int64_t offsetB, std::int64_t lengthB);
  void Count(const TKDiffRun& run, int sign);
  void Set(std::size_t i, const TKDiffRun& run);
  template <class EndOf>
  std::size_t FirstEndingAfter(std::int64_t offset, EndOf endOf) const;

  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t count_ = 0;
  Totals totals_;
};

}  // namespace dhe
