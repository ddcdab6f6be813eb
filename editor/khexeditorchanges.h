// The undo and redo records of the hex editor and the two lists that hold them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/khexeditortypes.h"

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

// The bytes of a record. Records that hold the same bytes (a deletion and the insertion that
// undoes it) share them instead of copying.
class TKChangeBytes {
 public:
  TKChangeBytes() = default;
  TKChangeBytes(std::string bytes)  // NOLINT: a string converts implicitly
      : bytes_(bytes.empty() ? nullptr : std::make_shared<const std::string>(std::move(bytes))) {}
  const std::string& str() const { return bytes_ ? *bytes_ : Empty(); }
  std::size_t size() const { return bytes_ ? bytes_->size() : 0; }
  bool empty() const { return size() == 0; }
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(str().data()); }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<const std::string> bytes_;
};

struct TKHexEditorChangeItem {
  TKChangeBytes Data;  // bytes; see the change kinds for what they hold
  TKHexEditorArea EditArea = eaNone;
  std::uint32_t Group = 0;
  TKHexEditorChangeKind GroupKind = ckCaretPos;
  bool Inserted = false;
  TKHexEditorChangeKind Kind = ckCaretPos;
  TKHexEditorSelection SelEnd;
  TKHexEditorSelection SelStart;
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

  virtual void AddChange(TKHexEditorChangeKind kind, TKChangeBytes data, bool inserted);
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
  std::int32_t Count() const { return std::int32_t(items_.size()); }
  const TKHexEditorChangeItem& Item(std::int32_t i) const { return *items_[std::size_t(i)]; }

  ChangeEvent OnChange;

 private:
  // Drops the oldest record, keeping the save point honest.
  void DropOldest();

  const TKHexEditorChangeSource& editor_;
  TKHexEditorChangeList* redoList_;
  std::deque<std::unique_ptr<TKHexEditorChangeItem>> items_;  // the oldest leaves from the front
  std::uint32_t group_ = 0;
  std::int32_t groupLevel_ = 0;
  TKHexEditorChangeKind groupKind_ = ckCaretPos;
  std::int32_t index_ = -1;
  std::int32_t saveIndex_ = -1;
  std::int32_t limit_ = 1000;
  // The saved state can no longer be reached by undo, so the data differs from it.
  bool savePointLost_ = false;
};

}  // namespace dhe
