// A compare of two open documents as the window shows it: the engine run a step at a time, the
// differences tinted in every view of either document, the way from one difference to the next,
// a difference copied from one side to the other as one step of undo, and the summary. It listens
// to both documents: an edit of either compares again from the edited place on. The documents stay
// open and as they were when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/compare/kcompare.h"
#include "editor/document/khexdocument.h"

namespace app {

// The backgrounds of differences: bytes only one side has, and bytes that stand for others.
inline constexpr std::uint32_t kOnlyHereTint = 0x81C784;
inline constexpr std::uint32_t kReplacedTint = 0xFFB74D;
// The blank rows across from bytes the other side has alone.
inline constexpr std::uint32_t kGapTint = 0xD0D0D0;

class TCompareSession {
 public:
  using TSide = dhe::TKCompare::TKSide;

  TCompareSession(std::shared_ptr<dhe::TKHexDocument> a, std::shared_ptr<dhe::TKHexDocument> b,
                  dhe::TKCompareOptions options = {}, std::optional<dhe::TKCompareRange> range = std::nullopt);
  ~TCompareSession();
  TCompareSession(const TCompareSession&) = delete;
  TCompareSession& operator=(const TCompareSession&) = delete;

  // Compares about budget more bytes; false once it is done. The views hear of new differences.
  bool Step(std::int64_t budget);
  bool Done() const { return compare_.Done(); }
  const dhe::TKDiffRunList& Runs() const { return compare_.Runs(); }
  // Goes up whenever the runs change: found, joined or dropped for an edit.
  std::uint64_t Revision() const { return revision_; }
  const dhe::TKCompareRange& Range() const { return compare_.Range(); }
  const dhe::TKHexDocument& Document(TSide side) const { return *(side == TSide::A ? a_ : b_); }
  const std::shared_ptr<dhe::TKHexDocument>& SharedDocument(TSide side) const { return side == TSide::A ? a_ : b_; }

  // "12 differences: 3 inserted, 2 deleted, 7 replaced; 4,096 bytes", "No differences", with
  // "so far" while it runs.
  std::string Summary() const;

  // The first difference that starts after position on the side (next), or the last that starts
  // before it (previous), as an index of Runs(); nothing when there is none.
  std::optional<std::size_t> Next(TSide side, std::int64_t position) const;
  std::optional<std::size_t> Previous(TSide side, std::int64_t position) const;
  // Where the byte at position on one side stands on the other: the same place in an equal
  // stretch, the start of the other side's part of a difference inside one.
  std::int64_t Counterpart(TSide side, std::int64_t position) const;

  // The bytes of difference i on side from take the place of the other side's, as one step of
  // the other document's undo. False (nothing changes) when the difference is no longer there.
  bool CopyAcross(std::size_t i, TSide from);

 private:
  class TSideWatch;
  void Changed(TSide side, const dhe::TKByteChange& change, bool replaced);

  std::shared_ptr<dhe::TKHexDocument> a_, b_;
  dhe::TKCompare compare_;
  std::unique_ptr<TSideWatch> watchA_, watchB_;
  std::uint64_t revision_ = 0;
};

}  // namespace app
