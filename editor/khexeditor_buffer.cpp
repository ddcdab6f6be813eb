// The byte buffer: construction, loading and saving, the insert and delete primitives, state.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor/khexeditor.h"
#include "platform/kerrors.h"

namespace dhe {

namespace {

// One stream call never moves more than this.
constexpr std::int64_t kChunkSize = 33554432;

std::uint8_t* AllocateBlock(std::int64_t size) {
  // Never zero-filled: the caller overwrites every byte.
  void* p = std::malloc(std::size_t(std::max<std::int64_t>(size, 1)));
  if (!p) throw EKOutOfMemory();
  return static_cast<std::uint8_t*>(p);
}

}  // namespace

void TKCustomHexEditor::FreeDeleter::operator()(std::uint8_t* p) const { std::free(p); }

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
  data_.reset();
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
  std::unique_ptr<std::uint8_t, FreeDeleter> block(AllocateBlock(count));
  for (std::int64_t done = 0; done < count;) {
    const std::int64_t n = std::min(kChunkSize, count - done);
    stream.ReadBuffer(block.get() + done, n);
    done += n;
  }
  // The old block goes without a step of its own: the selection is kept against the new size
  // and the load is one change.
  data_ = std::move(block);
  dataSize_ = capacity_ = count;
  BufferReplaced();
}

void TKCustomHexEditor::SaveToFile(const std::string& fileName) const {
  TKFileStream stream(fileName, TKFileMode::Create);
  SaveToStream(stream);
  stream.Close();
}

void TKCustomHexEditor::SaveToStream(TKStream& stream) const {
  if (!data_) return;
  for (std::int64_t done = 0; done < dataSize_;) {
    const std::int64_t n = std::min(kChunkSize, dataSize_ - done);
    stream.WriteBuffer(data_.get() + done, n);
    done += n;
  }
}

void TKCustomHexEditor::Clear() {
  if (!data_) return;
  data_.reset();
  dataSize_ = capacity_ = 0;
  BufferReplaced();
}

void TKCustomHexEditor::SetData(TKDataBlock block) {
  if (block.Data == data_.get() && block.Size == dataSize_) return;
  // Copy before clearing: the given bytes may lie inside the current buffer.
  std::unique_ptr<std::uint8_t, FreeDeleter> copy;
  const std::int64_t size = std::max<std::int64_t>(block.Size, 0);
  if (block.Data) {
    copy.reset(AllocateBlock(size));
    if (size > 0) std::memcpy(copy.get(), block.Data, std::size_t(size));
  }
  Clear();
  if (!copy) return;
  data_ = std::move(copy);
  dataSize_ = capacity_ = size;
  BufferReplaced();
}

void TKCustomHexEditor::BufferReplaced() {
  undoList_->Clear();
  redoList_->Clear();
  AdjustScrollBars();
  SelectionChanged(false, true);
  DoChange();
}

void TKCustomHexEditor::InsertData(std::int32_t at, TKDataBlock block) {
  if (block.Size <= 0 || !block.Data) return;
  InsertBytes(at < 0 ? dataSize_ : at, block.Data, block.Size);
}

void TKCustomHexEditor::InsertString(std::int32_t at, const std::string& text) {
  if (text.empty()) return;
  InsertData(at, {reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data())), std::int64_t(text.size())});
}

// ---- Primitives ----

void TKCustomHexEditor::ResizeBlock(std::int64_t size) {
  if (size <= 0) {
    data_.reset();
    capacity_ = 0;
    return;
  }
  // The block keeps spare room: growing byte by byte costs no reallocation each time, and an
  // undo that puts deleted bytes back writes into memory the block already holds.
  std::int64_t capacity = capacity_;
  if (size > capacity_)
    capacity = std::max(size, capacity_ + capacity_ / 16);
  else if (size < capacity_ / 2)
    capacity = size;
  if (capacity == capacity_) return;
  void* p = std::realloc(data_.get(), std::size_t(capacity));
  if (!p) throw EKOutOfMemory();
  (void)data_.release();
  data_.reset(static_cast<std::uint8_t*>(p));
  capacity_ = capacity;
}

void TKCustomHexEditor::InsertBytes(std::int64_t at, const std::uint8_t* bytes, std::int64_t count) {
  if (at < 0 || at > dataSize_ || count <= 0 || !bytes) return;
  // Bytes taken from this very buffer would move with it.
  std::string own;
  if (data_ && bytes >= data_.get() && bytes < data_.get() + dataSize_) {
    own.assign(reinterpret_cast<const char*>(bytes), std::size_t(count));
    bytes = reinterpret_cast<const std::uint8_t*>(own.data());
  }
  if (!data_) {
    data_.reset(AllocateBlock(count));
    capacity_ = count;
  } else {
    ResizeBlock(dataSize_ + count);
  }
  std::uint8_t* p = data_.get();
  std::memmove(p + at + count, p + at, std::size_t(dataSize_ - at));
  std::memcpy(p + at, bytes, std::size_t(count));
  dataSize_ += count;
  AdjustScrollBars();
}

void TKCustomHexEditor::DeleteBytes(std::int64_t at, std::int64_t count) {
  if (!data_ || count <= 0 || at < 0 || at > dataSize_ || count > dataSize_ - at) return;
  std::uint8_t* p = data_.get();
  std::memmove(p + at, p + at + count, std::size_t(dataSize_ - at - count));
  dataSize_ -= count;
  ResizeBlock(dataSize_);
  AdjustScrollBars();
  Invalidate();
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

// ---- Recording ----

void TKCustomHexEditor::AddUndoCaretPos(bool inserted) { undoList_->AddChange(ckCaretPos, {}, inserted); }

void TKCustomHexEditor::AddUndoByte(TKHexEditorChangeKind kind, std::uint8_t value, bool inserted) {
  undoList_->AddChange(kind, std::string(1, char(value)), inserted);
}

void TKCustomHexEditor::AddUndoBytes(TKHexEditorChangeKind kind, std::int64_t at, std::int64_t count) {
  if (count <= 0 || !data_) return;
  undoList_->AddChange(kind, std::string(reinterpret_cast<const char*>(data_.get() + at), std::size_t(count)), true);
}

void TKCustomHexEditor::AddUndoString(TKHexEditorChangeKind kind, const std::string& text) {
  if (!text.empty()) undoList_->AddChange(kind, text, true);
}

void TKCustomHexEditor::UndoListChanged(TKHexEditorChangeList& sender, TKHexEditorChangeKind kind) {
  if (&sender == undoList_.get() && kind != ckCaretPos) DoChange();
}

void TKCustomHexEditor::DoChange() {
  if (OnChange) OnChange(*this);
}

}  // namespace dhe
