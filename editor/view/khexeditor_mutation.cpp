// The one path every change of bytes takes: the bytes change, then the undo list records what
// happened, each record with its own position. What can fail (copying the bytes the record
// keeps, room in the undo list, memory for the pieces) is done before anything changes, so a
// step that fails leaves the bytes, both lists, the open group and Modified as they were.
#include <algorithm>

#include "editor/view/khexeditor.h"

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
  const std::int64_t size = bytes_.Size();
  // A request that does not fit the data changes nothing rather than damaging memory.
  if (count <= 0 || at < 0) return false;
  if (op == TKByteOp::Insert && (at > size || !bytes)) return false;
  if (op == TKByteOp::Erase && count > size - at) return false;
  if (op == TKByteOp::Overwrite) {
    if (at >= size || !bytes) return false;
    count = std::min(count, size - at);
  }
  // The record keeps the pieces of the inserted bytes, or of those the change removes or
  // writes over; new bytes go into the table's own room first.
  const TKPieceList written = op == TKByteOp::Erase ? TKPieceList{} : bytes_.Append(bytes, count);
  TKChangeBytes recorded(op == TKByteOp::Insert ? written : bytes_.Slice(at, count));
  undoList_->Reserve(1);
  bytes_.Reserve(written.Pieces.size() + 4);
  switch (op) {
    case TKByteOp::Insert: bytes_.Insert(at, written); break;
    case TKByteOp::Erase: bytes_.Erase(at, count); break;
    case TKByteOp::Overwrite: bytes_.Replace(at, count, written); break;
  }
  undoList_->AddChange(kind, std::move(recorded), op != TKByteOp::Overwrite, at);
  BytesChanged();
  return true;
}

void TKCustomHexEditor::AddUndoCaretPos(bool inserted) { undoList_->AddChange(ckCaretPos, {}, inserted); }

void TKCustomHexEditor::BytesChanged() {
  bytes_.Trim();
  joined_.Reset();
  AdjustScrollBars();
  Invalidate();
}

}  // namespace dhe
