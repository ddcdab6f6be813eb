// What a view comes back to when it undoes and redoes the records of its document's history. The
// history holds bytes only; each view keeps, under each record's serial, its own selection from
// when it made the record (undo comes back to it) and from when it last undid it (redo comes back
// to it). Several views on one document each keep their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/view/khexeditorselection.h"

namespace dhe {

class TKHexHistory;

class TKSelectionHistory {
 public:
  // Room for count more entries, so that the next count calls of Made and Undone allocate
  // nothing. Entries of records the history no longer holds (dropped by its limit, replaced by
  // a new change, cleared) are let go first once they could outnumber the history's records.
  void MakeRoom(std::size_t count, const TKHexHistory& history);
  // The view made the record with its selection from before.
  void Made(std::uint64_t serial, const TKHexEditorSelectionState& before);
  // The view undid the record with this selection just before it (none: nothing known).
  void Undone(std::uint64_t serial, const std::optional<TKHexEditorSelectionState>& after);
  // What undo and redo of the record come back to in this view; null when it does not know.
  const TKHexEditorSelectionState* Before(std::uint64_t serial) const;
  const TKHexEditorSelectionState* After(std::uint64_t serial) const;
  void Clear() { entries_.clear(); }
  std::size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t Serial = 0;
    std::optional<TKHexEditorSelectionState> Before;
    std::optional<TKHexEditorSelectionState> After;
  };
  const Entry* Find(std::uint64_t serial) const;
  // The entry of the record, made in its place by serial when there is none.
  Entry& At(std::uint64_t serial);
  // Lets go of the entries whose records the history no longer holds.
  void Forget(const TKHexHistory& history);

  std::vector<Entry> entries_;  // by serial
};

}  // namespace dhe
