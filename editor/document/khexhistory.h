// The history of a document's changes: one sequence of records with a current position and a
// save point. The records before the position are done and can be undone; those from the
// position on were undone and can be redone, until a new record takes their place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/khexeditortypes.h"
#include "editor/document/kmarkset.h"
#include "editor/document/kpiecetable.h"

namespace dhe {

// What undoing a record does: 1 to 3 delete bytes (the record put them in), 4 to 6 put bytes
// back (the record took them out). A caret record changes no bytes: it is a step of its own, for
// the views to come back to where a caret was.
enum TKHexEditorChangeKind : std::uint8_t {
  ckCaretPos = 0,
  ckDeleteByte = 1,
  ckDeleteDigits = 2,
  ckDeleteBytes = 3,
  ckInsertByte = 4,
  ckInsertDigits = 5,
  ckInsertBytes = 6,
  // Only the kind of a group, never of a record: a value written whole over bytes, which
  // group undo keeps apart from typing, deleting and caret moves around it, and from the
  // value written before it.
  ckWriteValue = 7,
};

// 1 <-> 4, 2 <-> 5, 3 <-> 6; a caret record is its own inverse.
TKHexEditorChangeKind InverseChangeKind(TKHexEditorChangeKind kind);
inline bool IsDeleteKind(TKHexEditorChangeKind k) { return k >= ckDeleteByte && k <= ckDeleteBytes; }

// The bytes of a record: pieces of the stores the data lives in, so that a record of a large
// deletion holds a few pieces rather than the bytes. Records that hold the same bytes share them.
class TKChangeBytes {
 public:
  TKChangeBytes() = default;
  TKChangeBytes(const std::string& bytes);  // NOLINT: a string converts implicitly; copied
  explicit TKChangeBytes(TKPieceList pieces);
  std::string str() const { return list_ ? list_->ToString() : std::string(); }
  std::size_t size() const { return list_ ? std::size_t(list_->Size) : 0; }
  bool empty() const { return size() == 0; }
  const TKPieceList& Pieces() const;
  // The same for records that share their bytes.
  const void* Identity() const { return list_.get(); }

 private:
  std::shared_ptr<const TKPieceList> list_;
};

// One change, able to undo and redo itself on the bytes.
struct TKHexEditorChangeItem {
  TKChangeBytes Data;  // what undoing puts back or takes out; see the change kinds
  // What redoing puts back, kept when the record is undone: the bytes undo took out or wrote over.
  TKChangeBytes RedoData;
  std::uint32_t Group = 0;
  TKHexEditorChangeKind GroupKind = ckCaretPos;
  bool Inserted = false;  // false: the record wrote over bytes, and undo writes the old ones back
  TKHexEditorChangeKind Kind = ckCaretPos;
  // The record's number, never given twice in the history's life, growing with every record: what
  // a view keeps of a record (the selection to come back to) is kept under it.
  std::uint64_t Serial = 0;
  // Where applying the record works, whatever the selection: -1 for a caret record.
  std::int64_t Position = -1;
  // The marks the change last cut into or took away, as they were before: while the record is
  // done, those applying it damaged, which undo puts back; while undone, those undoing it
  // damaged, which redo puts back. Null when there are none, as for most records.
  std::unique_ptr<TKMarkJournal> MarkJournal;

  bool ChangesBytes() const { return Kind != ckCaretPos && Position >= 0; }
  // Undoes the change on the bytes, keeping what redo needs. All or nothing: a failure (memory)
  // leaves the bytes as they were.
  void Revert(TKPieceTable& bytes);
  // Does the change again.
  void Apply(TKPieceTable& bytes) const;
  // The bytes the change covers once undone or done: position, bytes removed, bytes put in.
  TKByteChange RevertRange(std::int64_t size) const;
  TKByteChange ApplyRange(std::int64_t size) const;
};

class TKHexHistory {
 public:
  TKHexHistory() = default;
  TKHexHistory(const TKHexHistory&) = delete;
  TKHexHistory& operator=(const TKHexHistory&) = delete;

  // Records a change made at position; the records after the present position (those waiting for
  // redo) go. A caret record right after another one (not inserted) adds nothing: false. After
  // Reserve(n) the next n calls allocate nothing and cannot fail; otherwise a failure leaves the
  // history as it was.
  bool AddChange(TKHexEditorChangeKind kind, TKChangeBytes data, bool inserted, std::int64_t position);
  void Reserve(std::int32_t count);
  void BeginGroup(TKHexEditorChangeKind kind);
  void EndGroup();
  void JoinGroup(std::uint32_t group, TKHexEditorChangeKind groupKind);
  void Clear();

  bool CanUndo() const { return position_ > 0; }
  bool CanRedo() const { return position_ < Count(); }
  // Whether one step of undo or redo goes on from item to next; first began the step.
  static bool SameStep(const TKHexEditorChangeItem& item, const TKHexEditorChangeItem& next,
                       const TKHexEditorChangeItem& first, bool groupUndo);
  // The position one step of undo (back) or of redo (on) leads to: the records between it and the
  // present position are that step. The present position when there is nothing to undo or redo.
  std::int32_t StepEnd(bool undo, bool groupUndo) const;
  // Moves the position one record back (the record is now undone) or on; false when there is
  // none. Nothing is applied: the document applies the record around the move.
  bool StepBack();
  bool StepOn();

  // Whether the data may differ from the save point, looking from the save point on to the
  // position: positions below the save point do not count here.
  bool Modified() const;
  // Whether the bytes differ from the save point, in either direction.
  bool DiffersFromSavePoint() const;
  void SetSavePoint();
  void SetLimit(std::int32_t value);

  std::int32_t Limit() const { return limit_; }
  // Records done: the index of the newest done record is Position() - 1.
  std::int32_t Position() const { return position_; }
  std::int32_t SavePosition() const { return savePosition_; }
  std::uint32_t Group() const { return group_; }
  std::int32_t GroupLevel() const { return groupLevel_; }
  TKHexEditorChangeKind GroupKind() const { return groupKind_; }
  std::int32_t Count() const { return std::int32_t(items_.size() - first_); }
  const TKHexEditorChangeItem& Item(std::int32_t i) const { return *items_[first_ + std::size_t(i)]; }
  TKHexEditorChangeItem& Item(std::int32_t i) { return *items_[first_ + std::size_t(i)]; }
  // Every store the records' pieces point into may be visited more than once.
  template <class Visit>
  void ForEachPieceList(Visit&& visit) const {
    for (std::int32_t i = 0; i < Count(); ++i) {
      visit(Item(i).Data.Pieces());
      visit(Item(i).RedoData.Pieces());
    }
  }

 private:
  // Drops the oldest record, keeping the save point honest.
  void DropOldest() noexcept;
  // Drops the records after the position, which a new record replaces.
  void DropRedo() noexcept;
  // A record for the end of the sequence: a reserved one when there is one.
  std::unique_ptr<TKHexEditorChangeItem> NewItem();

  // The records from first_ on, oldest first; the oldest leave by moving first_, so that
  // forgetting one costs nothing and reserved room stays reserved.
  std::vector<std::unique_ptr<TKHexEditorChangeItem>> items_;
  std::size_t first_ = 0;
  std::vector<std::unique_ptr<TKHexEditorChangeItem>> spares_;  // made by Reserve
  std::uint32_t group_ = 0;
  std::int32_t groupLevel_ = 0;
  TKHexEditorChangeKind groupKind_ = ckCaretPos;
  std::int32_t position_ = 0;
  std::int32_t savePosition_ = 0;
  std::int32_t limit_ = 1000;
  // The serial of the next record; a cleared history goes on counting.
  std::uint64_t nextSerial_ = 1;
  // The saved state can no longer be reached by undo or redo, so the data differs from it.
  bool savePointLost_ = false;
};

// Keeps a group of the history open for the life of a scope, closed on every path.
class TKChangeGroup {
 public:
  TKChangeGroup(TKHexHistory& history, TKHexEditorChangeKind kind) : history_(history) { history_.BeginGroup(kind); }
  ~TKChangeGroup() { history_.EndGroup(); }
  TKChangeGroup(const TKChangeGroup&) = delete;
  TKChangeGroup& operator=(const TKChangeGroup&) = delete;

 private:
  TKHexHistory& history_;
};

}  // namespace dhe
