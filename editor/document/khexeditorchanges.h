// The undo and redo records of the hex editor and the two lists that hold them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/khexeditortypes.h"
#include "editor/document/kpiecetable.h"

namespace dhe {

enum TKHexEditorChangeKind : std::uint8_t {
  ckCaretPos = 0,
  ckDeleteByte = 1,
  ckDeleteDigits = 2,
  ckDeleteBytes = 3,
  ckInsertByte = 4,
  ckInsertDigits = 5,
  ckInsertBytes = 6,
};

// 1 <-> 4, 2 <-> 5, 3 <-> 6; a caret record is its own inverse.
TKHexEditorChangeKind InverseChangeKind(TKHexEditorChangeKind kind);

// The bytes of a record: pieces of the stores the data lives in, so that a record of a large
// deletion holds a few pieces rather than the bytes. Records that hold the same bytes (a
// deletion and the insertion that undoes it) share them.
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

struct TKHexEditorChangeItem {
  TKChangeBytes Data;  // bytes; see the change kinds for what they hold, and how many
  TKHexEditorArea EditArea = eaNone;
  std::uint32_t Group = 0;
  TKHexEditorChangeKind GroupKind = ckCaretPos;
  bool Inserted = false;
  TKHexEditorChangeKind Kind = ckCaretPos;
  TKHexEditorSelection SelEnd;
  TKHexEditorSelection SelStart;
  // Where applying the record works, whatever the selection: -1 for a caret record.
  std::int64_t Position = -1;
};

// Whose selection and edit area the records copy.
class TKHexEditorChangeSource {
 public:
  virtual ~TKHexEditorChangeSource() = default;
  virtual TKHexEditorSelection ChangeSelStart() const = 0;
  virtual TKHexEditorSelection ChangeSelEnd() const = 0;
  virtual TKHexEditorArea ChangeEditArea() const = 0;
};

class TKHexEditorChangeList {
 public:
  using ChangeEvent = std::function<void(TKHexEditorChangeList& sender, TKHexEditorChangeKind kind)>;

  TKHexEditorChangeList(const TKHexEditorChangeSource& editor, TKHexEditorChangeList* redoList);
  TKHexEditorChangeList(const TKHexEditorChangeList&) = delete;
  TKHexEditorChangeList& operator=(const TKHexEditorChangeList&) = delete;
  virtual ~TKHexEditorChangeList() = default;

  // Records a change made at position. After Reserve(n) the next n calls allocate nothing
  // and cannot fail; otherwise a failure leaves the list as it was.
  virtual void AddChange(TKHexEditorChangeKind kind, TKChangeBytes data, bool inserted, std::int64_t position = -1);
  void Reserve(std::int32_t count);
  virtual void BeginGroup(TKHexEditorChangeKind kind);
  virtual void EndGroup();
  void JoinGroup(std::uint32_t group, TKHexEditorChangeKind groupKind);
  virtual void Clear();

  bool HasChanges() const { return index_ >= 0; }
  // The newest valid record, which stays in the list as a stale one; null when there is none.
  TKHexEditorChangeItem* PopChange();
  // Makes the stale record after the newest valid one valid again.
  void UnpopChange();
  // Whether the data may differ from the save point.
  bool Modified() const;
  void SetSavePoint();
  void SetLimit(std::int32_t value);

  std::int32_t Limit() const { return limit_; }
  std::int32_t Index() const { return index_; }
  std::int32_t SaveIndex() const { return saveIndex_; }
  std::uint32_t Group() const { return group_; }
  std::int32_t GroupLevel() const { return groupLevel_; }
  TKHexEditorChangeKind GroupKind() const { return groupKind_; }
  std::int32_t Count() const { return std::int32_t(items_.size() - first_); }
  const TKHexEditorChangeItem& Item(std::int32_t i) const { return *items_[first_ + std::size_t(i)]; }

  ChangeEvent OnChange;

 private:
  // Drops the oldest record, keeping the save point honest.
  void DropOldest() noexcept;
  TKHexEditorChangeItem& At(std::int32_t i) { return *items_[first_ + std::size_t(i)]; }
  // A record for the end of the list: a reserved one when there is one.
  std::unique_ptr<TKHexEditorChangeItem> NewItem();

  const TKHexEditorChangeSource& editor_;
  TKHexEditorChangeList* redoList_;
  // The records from first_ on, oldest first; the oldest leave by moving first_, so that
  // forgetting one costs nothing and reserved room stays reserved.
  std::vector<std::unique_ptr<TKHexEditorChangeItem>> items_;
  std::size_t first_ = 0;
  std::vector<std::unique_ptr<TKHexEditorChangeItem>> spares_;  // made by Reserve
  std::uint32_t group_ = 0;
  std::int32_t groupLevel_ = 0;
  TKHexEditorChangeKind groupKind_ = ckCaretPos;
  std::int32_t index_ = -1;
  std::int32_t saveIndex_ = -1;
  std::int32_t limit_ = 1000;
  // The saved state can no longer be reached by undo, so the data differs from it.
  bool savePointLost_ = false;
};

// Keeps a group of a list open for the life of a scope, closed on every path.
class TKChangeGroup {
 public:
  TKChangeGroup(TKHexEditorChangeList& list, TKHexEditorChangeKind kind) : list_(list) { list_.BeginGroup(kind); }
  ~TKChangeGroup() { list_.EndGroup(); }
  TKChangeGroup(const TKChangeGroup&) = delete;
  TKChangeGroup& operator=(const TKChangeGroup&) = delete;

 private:
  TKHexEditorChangeList& list_;
};

}  // namespace dhe
