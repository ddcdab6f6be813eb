// The control's document: construction, showing a document, loading and saving through it,
// replacing the whole data, state, and following the document's changes.
#include <algorithm>
#include <utility>

#include "editor/view/khexeditor.h"

namespace dhe {

TKCustomHexEditor::TKCustomHexEditor() {
  SetColor(SystemColor(scWindow));
  SetBounds(400, 300);
  SetParentColor(false);
  SetParentFont(false);
  SetTabStop(true);
  colors_ = std::make_unique<TKHexEditorColors>();
  colors_->OnChanged = [this] { Invalidate(); };
  keyMapping_ = std::make_unique<TKEditKeyMapping>();
  scrollTimer_.SetInterval(settings_.ScrollSpeed);
  scrollTimer_.OnTimer = [this] { ScrollTimerTick(); };
  document_ = std::make_shared<TKHexDocument>();
  document_->AddListener(*this);
  MeasureFont();
}

TKCustomHexEditor::~TKCustomHexEditor() {
  // The window and the timer go first, then no event may fire while the parts are released.
  DetachHost();
  scrollTimer_.SetEnabled(false);
  scrollTimer_.SetScheduler(nullptr);
  OnChange = nullptr;
  OnSelectionChange = nullptr;
  colors_.reset();
  keyMapping_.reset();
  document_->RemoveListener(*this);
  document_.reset();
}

void TKCustomHexEditor::SetDocument(std::shared_ptr<TKHexDocument> document) {
  if (!document) document = std::make_shared<TKHexDocument>();
  if (document == document_) return;
  document_->RemoveListener(*this);
  document_ = std::move(document);
  document_->AddListener(*this);
  selections_.Clear();
  selStart_ = selEnd_ = {};
  topLine_ = 0;
  BufferReplaced();
}

void TKCustomHexEditor::Assign(const TKCustomHexEditor& source) {
  if (&source == this) return;
  // The view settings come over as one value, less the address offset and the scroll speed,
  // which stay. The grouping is bounded by the line size this editor has before the copy, as
  // when the grouping is set ahead of the line size.
  TKHexEditorViewSettings view = source.settings_;
  view.AddressOffset = settings_.AddressOffset;
  view.ScrollSpeed = settings_.ScrollSpeed;
  view.AreaSpacing = settings_.AreaSpacing;
  view.DigitGrouping = std::clamp(view.DigitGrouping, 1, std::min(8, settings_.LineSize));
  SetColor(source.Color());
  SetColors(source.Colors());
  document_->AssignBytes(*source.document_);
  SetViewSettings(view);
  SetEditArea(source.EditArea());
  SetEnabled(source.Enabled());
  keyMapping_->Assign(*source.keyMapping_);
  SetModified(false);
  SetOptions(source.Options());
  SetParentColor(source.ParentColor());
  SetParentFont(source.ParentFont());
  SetSelEnd(source.SelEnd());
  SetSelStart(source.SelStart());
  SetTabStop(source.TabStop());
  SetVisible(source.Visible());
}

// ---- Loading and saving ----

void TKCustomHexEditor::LoadFromFile(const std::string& fileName) { document_->LoadFromFile(fileName); }

void TKCustomHexEditor::LoadFromStream(TKStream& stream) { document_->LoadFromStream(stream); }

void TKCustomHexEditor::DetachFromFile(const std::string& fileName) const { document_->DetachFromFile(fileName); }

bool TKCustomHexEditor::AdoptSavedFile(const std::string& fileName) { return document_->AdoptSavedFile(fileName); }

void TKCustomHexEditor::SaveToFile(const std::string& fileName) const { document_->SaveToFile(fileName); }

void TKCustomHexEditor::SaveToStream(TKStream& stream) const { document_->SaveToStream(stream); }

TKDataBlock TKCustomHexEditor::Data() const { return document_->Data(); }

void TKCustomHexEditor::Clear() { document_->Clear(); }

void TKCustomHexEditor::SetData(TKDataBlock block) { document_->SetData(block); }

void TKCustomHexEditor::BufferReplaced() {
  AdjustScrollBars();
  SelectionChanged(false, true);
  DoChange();
}

void TKCustomHexEditor::InsertData(std::int64_t at, TKDataBlock block) { document_->InsertData(at, block); }

void TKCustomHexEditor::InsertString(std::int64_t at, const std::string& text) {
  if (text.empty()) return;
  InsertData(at, {reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data())), std::int64_t(text.size())});
}

// ---- State ----

bool TKCustomHexEditor::Modified() const { return document_->Modified(); }

void TKCustomHexEditor::SetModified(bool value) { document_->SetModified(value, HasOption(eoUndoAfterSave)); }

void TKCustomHexEditor::SetReadOnly(bool value) { SetState(elReadOnly, value); }

void TKCustomHexEditor::SetState(TKHexEditorStateFlag flag, bool on) {
  if (on)
    states_ |= 1u << flag;
  else
    states_ &= ~(1u << flag);
}

void TKCustomHexEditor::SetOptions(TKEditOptions value) {
  if (value == options_) return;
  const bool dropFilesChanged = ((value ^ options_) & EditOptionBit(eoDropFiles)) != 0;
  options_ = value;
  if (dropFilesChanged && HandleAllocated() && !Designing()) UpdateDropFilesRegistration();
}

void TKCustomHexEditor::UpdateDropFilesRegistration() {
  if (HandleAllocated()) Host()->RegisterDropFiles(HasOption(eoDropFiles));
}

void TKCustomHexEditor::SetUndoLimit(std::int32_t value) {
  document_->History().SetLimit(value);
}

void TKCustomHexEditor::DoChange() {
  if (OnChange) OnChange(*this);
}

// ---- Following the document ----

namespace {

// Where a position of the bytes lies after the change: before it, it stays; after it, it moves
// with the bytes; inside what was removed, it goes to the start of what came instead.
std::int64_t Moved(std::int64_t index, const TKByteChange& c) {
  if (index <= c.Offset) return index;
  if (index >= c.Offset + c.Removed) return index + c.Inserted - c.Removed;
  return std::min(index, c.Offset + c.Inserted);
}

}  // namespace

void TKCustomHexEditor::DocumentChanged(const TKByteChange& change, bool replaced) {
  if (replaced) {
    // The history went with the bytes.
    selections_.Clear();
    lastChange_.reset();
    KeepSelectionInArea();
    followUp_ = TKFollowUp::Replaced;
    return;
  }
  lastChange_ = change;
  // The selection stays on the same bytes; a command that made the change places it afterwards.
  const TKHexEditorSelectionState was = SelectionState();
  const std::int64_t startIndex = Moved(selStart_.Index, change), endIndex = Moved(selEnd_.Index, change);
  if (startIndex != selStart_.Index) selStart_ = {startIndex, 0};
  if (endIndex != selEnd_.Index) selEnd_ = {endIndex, 0};
  KeepSelectionInArea();
  BytesChanged();
  followUp_ = SelectionState() != was ? TKFollowUp::BytesAndSelection : TKFollowUp::Bytes;
}

void TKCustomHexEditor::DocumentChangeDone() {
  switch (std::exchange(followUp_, TKFollowUp::None)) {
    case TKFollowUp::None: break;
    case TKFollowUp::Replaced: BufferReplaced(); break;
    case TKFollowUp::BytesAndSelection: SelectionChanged(false, false); [[fallthrough]];
    case TKFollowUp::Bytes: DoChange(); break;
  }
}

}  // namespace dhe
