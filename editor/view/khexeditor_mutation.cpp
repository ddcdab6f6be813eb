// The one path every change of bytes takes: the document changes them and records what happened,
// each record with its own position and this view's selection from before. What can fail is done
// before anything changes, so a step that fails leaves the bytes, the history, the open group and
// Modified as they were.
#include "editor/view/khexeditor.h"

namespace dhe {

bool TKCustomHexEditor::InsertRecorded(TKHexEditorChangeKind kind, std::int64_t at, const std::string& bytes) {
  return ChangeBytes(TKHexDocument::TKByteOp::Insert, kind, at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                     std::int64_t(bytes.size()));
}

bool TKCustomHexEditor::DeleteRecorded(TKHexEditorChangeKind kind, std::int64_t at, std::int64_t count) {
  return ChangeBytes(TKHexDocument::TKByteOp::Erase, kind, at, nullptr, count);
}

bool TKCustomHexEditor::OverwriteRecorded(TKHexEditorChangeKind kind, std::int64_t at, const std::string& bytes) {
  return ChangeBytes(TKHexDocument::TKByteOp::Overwrite, kind, at, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                     std::int64_t(bytes.size()));
}

bool TKCustomHexEditor::ChangeBytes(TKHexDocument::TKByteOp op, TKHexEditorChangeKind kind, std::int64_t at,
                                    const std::uint8_t* bytes, std::int64_t count) {
  if (!document_->ChangeBytes(op, kind, at, bytes, count, SelectionState(), this)) return false;
  if (kind != ckCaretPos) DoChange();
  BytesChanged();
  return true;
}

void TKCustomHexEditor::AddUndoCaretPos(bool inserted) { document_->AddCaretRecord(SelectionState(), inserted); }

void TKCustomHexEditor::BytesChanged() {
  AdjustScrollBars();
  Invalidate();
}

}  // namespace dhe
