// The one path every change of bytes takes: the document changes them and records what happened,
// each record with its own position, and this view keeps its selection from before under the
// record. The view follows the change through the document's notice, as every view does. What
// can fail is done before anything changes, so a step that fails leaves the bytes, the history,
// the open group and Modified as they were.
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
  const TKHexEditorSelectionState before = SelectionState();
  selections_.MakeRoom(1, document_->History());
  if (!document_->ChangeBytes(op, kind, at, bytes, count)) return false;
  RememberNewest(before);
  return true;
}

void TKCustomHexEditor::AddUndoCaretPos(bool inserted) {
  selections_.MakeRoom(1, document_->History());
  if (document_->AddCaretRecord(inserted)) RememberNewest(SelectionState());
}

void TKCustomHexEditor::RememberNewest(const TKHexEditorSelectionState& before) {
  const TKHexHistory& history = document_->History();
  if (history.Position() > 0) selections_.Made(history.Item(history.Position() - 1).Serial, before);
}

void TKCustomHexEditor::BytesChanged() {
  AdjustScrollBars();
  Invalidate();
  if (PageSetupAllocated()) PageSetup().LayoutOutdated = true;
}

}  // namespace dhe
