// Marks: named, coloured ranges of a document's bytes that move with the bytes as they change.
// The set keeps them in small chunks sorted by start, each with an offset added to all of its
// marks (itself kept per block of chunks), the greatest end among them and the greatest end of
// any mark up to it: a change of bytes moves the offsets after it and looks only at the marks
// that reach it, rather than shifting every mark.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dhe {

struct TKMark {
  std::uint64_t Id = 0;  // given by the set; never used again in the document's life
  std::int64_t Start = 0, End = 0;  // the bytes [Start, End); End > Start
  std::string Name;
  std::uint32_t Color = 0xFFD54F;  // 0xRRGGBB
  std::string Note;
  bool Flagged = false;  // asks the user to look again (its file changed since it was made)
  friend bool operator==(const TKMark&, const TKMark&) = default;
};

// The marks one application or undoing of a recorded change cut into or took away, each as it
// was before: what moving the other way puts back. Marks that stayed keep their names and
// colours meanwhile, so only their ranges count.
using TKMarkJournal = std::vector<TKMark>;

class TKMarkSet {
 public:
  // ---- Queries ----
  std::size_t Count() const { return info_.size(); }
  bool Empty() const { return info_.empty(); }
  // Changes with every change of any mark, so that whoever shows them knows to look again.
  std::uint64_t Version() const { return version_; }
  // Every mark, by start, then by id.
  std::vector<TKMark> All() const;
  // The marks that share a byte with [from, to), by start, then by id.
  std::vector<TKMark> Overlapping(std::int64_t from, std::int64_t to) const;
  // The same as ranges and colours only, in the same order: what a paint needs, without copying
  // names and notes.
  struct TKMarkRange {
    std::uint64_t Id;
    std::int64_t Start;
    std::int64_t End;
    std::uint32_t Color;
  };
  std::vector<TKMarkRange> RangesOverlapping(std::int64_t from, std::int64_t to) const;
  // The marks over the byte at position, by start, then by id.
  std::vector<TKMark> Covering(std::int64_t position) const { return Overlapping(position, position + 1); }
  std::optional<TKMark> Find(std::uint64_t id) const;
  // Whether the inner bookkeeping holds (order, greatest ends, names of every mark): for tests.
  bool Consistent() const;

  // ---- Changes, which the document makes (it owns the set and tells its listeners) ----
  // Takes the mark with a new id, which it returns; the range must not be empty.
  std::uint64_t Add(const TKMark& mark);
  // All fields of the mark with this id; false when there is none (or the range is empty).
  bool Update(const TKMark& mark);
  bool Remove(std::uint64_t id);
  void Clear() noexcept;
  // Every mark anew, each with a new id, in one pass; marks with empty ranges are left out.
  void Assign(const std::vector<TKMark>& marks);

  // ---- Following the bytes ----
  // count bytes came at position: marks from there on move, marks around it grow.
  void Inserted(std::int64_t at, std::int64_t count) noexcept;
  // count bytes went from position: marks after them move back, marks that share bytes with
  // them shrink, and those left with no byte go.
  void Erased(std::int64_t at, std::int64_t count) noexcept;
  // The same, keeping the marks it takes an end of or away in a journal first (null when there
  // are none), as they were: only those it takes away with their names, colours, notes and flags,
  // since putting back the others takes only their ranges. A mark the erasure lies strictly inside
  // is left out: the insertion that undoes it makes it grow back. A failure (memory) comes before
  // any change.
  void Erased(std::int64_t at, std::int64_t count, std::unique_ptr<TKMarkJournal>& journal);
  // Puts the marks of a journal back where they were: those that are there take their ranges
  // again (keeping their names, colours, notes and flags), those that went come back whole.
  // near..nearEnd is where the ones still there lie (they touch it); the set looks everywhere
  // when one is not found there. A failure (memory) leaves the set to be thrown away: the
  // document works on a copy.
  void PutBack(const TKMarkJournal& journal, std::int64_t near, std::int64_t nearEnd);

 private:
  // A mark's range in its chunk: add the chunk's offset for the position in the bytes.
  struct TSpan {
    std::int64_t Start;
    std::int64_t End;
    std::uint64_t Id;
  };
  // A run of marks.
  struct TChunk {
    std::vector<TSpan> Spans;  // sorted by Start; never empty
  };
  // Where a chunk lies, apart from its marks and side by side with the others', for the search
  // and the look back of every change.
  struct TPlace {
    std::int64_t Offset = 0;  // its own; its block's comes on top (see Offset)
    // Its first Start and its greatest End, without the offset.
    std::int64_t First = 0;
    std::int64_t MaxEnd = 0;
    // No mark in this chunk or any before it ends past this (without the offset): a look back
    // from a change stops at the first chunk that does not reach it.
    std::int64_t Reach = 0;
  };
  struct TInfo {
    std::string Name;
    std::string Note;
    std::uint32_t Color = 0;
    bool Flagged = false;
  };

  TKMark Make(const TSpan& span, std::int64_t offset) const;
  static constexpr std::size_t kBlockShift = 4;
  static constexpr std::size_t kBlock = std::size_t(1) << kBlockShift;
  std::int64_t Offset(std::size_t chunk) const { return places_[chunk].Offset + blocks_[chunk >> kBlockShift]; }
  // Adds by to the offsets of the chunks from first on.
  void MoveFrom(std::size_t first, std::int64_t by) noexcept;
  // The blocks' offsets go into the chunks' before chunks come or go; Reblock then makes the
  // blocks fit the chunks (asking for room only when there are more).
  void Flatten() noexcept;
  void Reblock();
  void InsertChunk(std::size_t at, TChunk chunk, std::int64_t offset);
  void EraseChunk(std::size_t at) noexcept;
  // How many of the chunk's marks start before position (they come first).
  static std::size_t CountStartingBefore(const TChunk& chunk, std::int64_t position) noexcept;
  // The first chunk whose first mark starts at position or later.
  std::size_t FirstChunkFrom(std::int64_t position) const;
  // Calls visit(span, offset) for each mark that touches or shares a byte with [from, to]:
  // strict: Start < to && End > from; otherwise Start <= to && End >= from.
  template <class Visit>
  void ForEachNear(std::int64_t from, std::int64_t to, bool strict, Visit&& visit) const;
  // The same, among the chunks before last.
  template <class Visit>
  void ForEachBefore(std::size_t last, std::int64_t from, std::int64_t to, bool strict, Visit&& visit) const;
  // Erased(at, count), k being the first chunk that starts at at + count or later; each mark it
  // takes an end of or away goes into the journal as it was, where there is one (with room for
  // all of them).
  void EraseBefore(std::size_t k, std::int64_t at, std::int64_t count, TKMarkJournal* journal) noexcept;
  void InsertSpan(std::int64_t start, std::int64_t end, std::uint64_t id);
  // The chunk's place after its spans changed: its first start and greatest end.
  void Recount(std::size_t chunk) noexcept;
  static std::int64_t MaxEndOf(const TChunk& chunk) noexcept;
  // Every chunk's Reach, exactly.
  void RecountReach() noexcept;
  // Takes the spans with these ids (sorted) out of the chunks in [first, last), returning how
  // many went.
  std::size_t TakeOut(const std::vector<std::uint64_t>& ids, std::size_t first, std::size_t last) noexcept;
  void DropEmptyChunks() noexcept;
  // A small chunk joins its neighbour when both fit in one.
  void JoinSmall(std::size_t chunk) noexcept;

  std::vector<TChunk> chunks_;
  std::vector<TPlace> places_;  // one for each chunk
  // The offsets of blocks of kBlock chunks, added to each of theirs.
  std::vector<std::int64_t> blocks_;
  std::unordered_map<std::uint64_t, TInfo> info_;
  std::uint64_t nextId_ = 1;
  std::uint64_t version_ = 0;
};

}  // namespace dhe
