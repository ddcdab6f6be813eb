// The one path every change of bytes takes: the bytes change, then the undo list records what
// happened, each record with its own position. What can fail (copying the bytes the record
// keeps, room in the undo list, memory for the block) is done before anything changes, so a
// step that fails leaves the bytes, both lists, the open group and Modified as they were.
#include <algorithm>

#include "editor/khexeditor.h"

namespace dhe {

bool TKCustomHexEditor::InsertRecorded(TKHexEditorChangeKind kind, std::int64_t at, const std::string& bytes) {
  return ChangeBytes(TKByteOp::Insert, kind, at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                     std::int64_t(bytes.size()));
}

bool TKCustomHexEditor::DeleteRecorded(TKHexEditorChangeKind kind, std::int64_t at, std::int64_t count) {
  return ChangeBytes(TKByteOp::Erase, kind, at, nullptr, count);
}

bool TKCustomHexEditor::OverwriteRecorded(TKHexEditorChangeKind kind, std::int64_t at, const std::string& bytes) {
  return ChangeBytes(TKByteOp::Overwrite, kind, at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                     std::int64_t(bytes.size()));
}

bool TKCustomHexEditor::ChangeBytes(TKByteOp op, TKHexEditorChangeKind kind, std::int64_t at,
                                    const std::uint8_t* bytes, std::int64_t count) {
  const std::int64_t size = block_.Size();
  // A request that does not fit the data changes nothing rather than damaging memory.
  if (count <= 0 || at < 0) return false;
  if (op == TKByteOp::Insert && (at > size || !bytes)) return false;
  if (op == TKByteOp::Erase && count > size - at) return false;
  if (op == TKByteOp::Overwrite) {
    if (at >= size || !bytes) return false;
    count = std::min(count, size - at);
  }
  // The record keeps the inserted bytes, or those the change removes or writes over.
  const std::uint8_t* kept = op == TKByteOp::Insert ? bytes : block_.Data() + at;
  TKChangeBytes recorded(std::string(reinterpret_cast<const char*>(kept), std::size_t(count)));
  undoList_->Reserve(1);
  switch (op) {
    case TKByteOp::Insert: block_.Insert(at, bytes, count); break;
    case TKByteOp::Erase: block_.Erase(at, count); break;
    case TKByteOp::Overwrite: block_.Overwrite(at, bytes, count); break;
  }
  undoList_->AddChange(kind, std::move(recorded), op != TKByteOp::Overwrite, at);
  BytesChanged();
  return true;
}

void TKCustomHexEditor::AddUndoCaretPos(bool inserted) { undoList_->AddChange(ckCaretPos, {}, inserted); }

void TKCustomHexEditor::BytesChanged() {
  block_.Trim();
  AdjustScrollBars();
  Invalidate();
}

}  // namespace dhe
