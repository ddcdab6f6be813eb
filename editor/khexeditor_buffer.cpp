// The byte buffer: construction, loading and saving, replacing the whole data, state.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor/khexeditor.h"
#include "platform/kerrors.h"

namespace dhe {

namespace {

// One stream call never moves more than this.
constexpr std::int64_t kChunkSize = 33554432;

}  // namespace

TKCustomHexEditor::TKCustomHexEditor() {
  SetColor(SystemColor(scWindow));
  font_ = TKFontDesc{};  // "Courier New", 11 points, plain, fixed pitch
  SetBounds(400, 300);
  SetParentColor(false);
  SetParentFont(false);
  SetTabStop(true);
  colors_ = std::make_unique<TKHexEditorColors>();
  colors_->OnChanged = [this] { Invalidate(); };
  charMapping_ = DefaultCharMapping();
  keyMapping_ = std::make_unique<TKEditKeyMapping>();
  const TKHexEditorChangeSource& source = *this;
  redoList_ = std::make_unique<TKHexEditorChangeList>(source, nullptr);
  scrollTimer_.SetInterval(scrollSpeed_);
  scrollTimer_.OnTimer = [this] { ScrollTimerTick(); };
  undoList_ = std::make_unique<TKHexEditorChangeList>(source, redoList_.get());
  undoList_->OnChange = [this](TKHexEditorChangeList& sender, TKHexEditorChangeKind kind) {
    UndoListChanged(sender, kind);
  };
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
  undoList_.reset();
  redoList_.reset();
  block_.Reset();
}

void TKCustomHexEditor::Assign(const TKCustomHexEditor& source) {
  if (&source == this) return;
  SetAddressCursor(source.AddressCursor());
  SetAddressMode(source.AddressMode());
  SetAddressPrefix(source.AddressPrefix());
  SetAddressSize(source.AddressSize());
  SetCharSpacing(source.CharSpacing());
  SetColor(source.Color());
  SetColors(source.Colors());
  SetData(source.Data());
  SetDigitGrouping(source.DigitGrouping());
  SetDisabledDrawStyle(source.DisabledDrawStyle());
  SetDrawStyles(source.DrawStyles());
  SetEditArea(source.EditArea());
  SetEnabled(source.Enabled());
  SetFont(source.Font());
  keyMapping_->Assign(*source.keyMapping_);
  SetLineHeightPercent(source.LineHeightPercent());
  SetLineSize(source.LineSize());
  SetModified(false);
  SetOptions(source.Options());
  SetParentColor(source.ParentColor());
  SetParentFont(source.ParentFont());
  SetScrollBars(source.ScrollBars());
  SetSelEnd(source.SelEnd());
  SetSelStart(source.SelStart());
  SetCharMapping(source.CharMapping());
  SetTabStop(source.TabStop());
  SetVisible(source.Visible());
}

// ---- Loading and saving ----

void TKCustomHexEditor::LoadFromFile(const std::string& fileName) {
  TKFileStream stream(fileName, TKFileMode::OpenRead);  // nothing changes when this fails
  LoadFromStream(stream);
}

void TKCustomHexEditor::LoadFromStream(TKStream& stream) {
  const std::int64_t count = stream.Size() - stream.Position();
  if (count < 1) return;
  // The bytes go into a block of their own first, so a read that fails part-way leaves no
  // unread bytes behind and the previous contents as they were.
  TKByteBlock block = TKByteBlock::WithSize(count);
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t n = std::min(kChunkSize, count - done);
    stream.ReadBuffer(block.Data() + done, n);
    done += n;
  }
  // The old block goes without a step of its own: the selection is kept against the new size
  // and the load is one change.
  block_ = std::move(block);
  BufferReplaced();
}

void TKCustomHexEditor::SaveToFile(const std::string& fileName) const {
  TKFileStream stream(fileName, TKFileMode::Create);
  SaveToStream(stream);
  stream.Close();
}

void TKCustomHexEditor::SaveToStream(TKStream& stream) const {
  const std::int64_t size = block_.Size();
  for (std::int64_t done = 0; done < size;) {
    const std::int64_t n = std::min(kChunkSize, size - done);
    stream.WriteBuffer(block_.Data() + done, n);
    done += n;
  }
}

void TKCustomHexEditor::Clear() {
  if (Empty()) return;
  block_.Reset();
  BufferReplaced();
}

void TKCustomHexEditor::SetData(TKDataBlock block) {
  if (block.Data == block_.Data() && block.Size == block_.Size()) return;
  // Copy before clearing: the given bytes may lie inside the current buffer.
  TKByteBlock copy;
  const std::int64_t size = std::max<std::int64_t>(block.Size, 0);
  if (block.Data) {
    copy = TKByteBlock::WithSize(size);
    if (size > 0) std::memcpy(copy.Data(), block.Data, std::size_t(size));
  }
  Clear();
  if (!copy.Allocated()) return;
  block_ = std::move(copy);
  BufferReplaced();
}

void TKCustomHexEditor::BufferReplaced() {
  undoList_->Clear();
  redoList_->Clear();
  AdjustScrollBars();
  SelectionChanged(false, true);
  DoChange();
}

void TKCustomHexEditor::InsertData(std::int64_t at, TKDataBlock block) {
  if (block.Size <= 0 || !block.Data) return;
  if (at < 0) at = block_.Size();
  if (at > block_.Size()) return;
  block_.Insert(at, block.Data, block.Size);
  // The records would replay at shifted positions: the history goes, as after loading. Data
  // that was modified stays modified, since undo can no longer lead back to what was saved.
  const bool wasModified = Modified();
  undoList_->Clear();
  redoList_->Clear();
  if (wasModified) SetState(elModified, true);
  BytesChanged();
}

void TKCustomHexEditor::InsertString(std::int64_t at, const std::string& text) {
  if (text.empty()) return;
  InsertData(at, {reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data())), std::int64_t(text.size())});
}

// ---- State ----

bool TKCustomHexEditor::Modified() const { return HasState(elModified) || undoList_->Modified(); }

void TKCustomHexEditor::SetModified(bool value) {
  if (value == Modified()) return;
  SetState(elModified, value);
  if (value) return;
  if (HasOption(eoUndoAfterSave)) {
    undoList_->SetSavePoint();
  } else {
    undoList_->Clear();
    redoList_->Clear();
  }
}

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
  value = std::clamp(value, 100, 10000);
  if (value == undoList_->Limit()) return;
  undoList_->SetLimit(value);
  redoList_->SetLimit(value);
}

void TKCustomHexEditor::UndoListChanged(TKHexEditorChangeList& sender, TKHexEditorChangeKind kind) {
  if (&sender == undoList_.get() && kind != ckCaretPos) DoChange();
}

void TKCustomHexEditor::DoChange() {
  if (OnChange) OnChange(*this);
}

}  // namespace dhe
