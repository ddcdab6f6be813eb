// The byte buffer: construction, loading and saving, replacing the whole data, state.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/system/kfilemapping.h"

#include "editor/view/khexeditor.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"

namespace dhe {

namespace {

// One stream call never moves more than this.
constexpr std::int64_t kChunkSize = 33554432;

// Files from this size on are mapped rather than read: below it, reading costs next to nothing.
constexpr std::int64_t kMapFilesFrom = std::int64_t(1) << 20;

// Every store the pieces of the data and of the records point into, once each.
std::vector<const TKByteStore*> StoresInUse(const TKPieceTable& bytes,
                                            std::initializer_list<const TKHexEditorChangeList*> lists) {
  std::vector<const TKByteStore*> stores;
  const auto add = [&stores](const std::vector<TKPiece>& pieces) {
    for (const TKPiece& p : pieces)
      if (std::find(stores.begin(), stores.end(), p.Store.get()) == stores.end()) stores.push_back(p.Store.get());
  };
  add(bytes.Pieces());
  for (const TKHexEditorChangeList* list : lists)
    for (std::int32_t i = 0; i < list->Count(); ++i) add(list->Item(i).Data.Pieces().Pieces);
  return stores;
}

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
  bytes_.Reset();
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
  // The pieces are shared: their bytes never change.
  if (source.Empty()) {
    Clear();
  } else {
    bytes_ = source.bytes_;
    BufferReplaced();
  }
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
  std::unique_ptr<TKFileMapping> mapping;
  {
    TKFileStream stream(fileName, TKFileMode::OpenRead);  // nothing changes when this fails
    if (stream.Size() >= kMapFilesFrom) mapping = TKFileMapping::Open(fileName);
    if (!mapping) {
      LoadFromStream(stream);
      return;
    }
  }
  bytes_.Assign(std::make_shared<TKMappedStore>(std::move(mapping)));
  BufferReplaced();
}

void TKCustomHexEditor::DetachFromFile(const std::string& fileName) const {
  ServiceFileChangeNotices();
  for (const TKByteStore* store : StoresInUse(bytes_, {undoList_.get(), redoList_.get()}))
    if (store->InFile() && (fileName.empty() || store->InFileNamed(fileName))) store->Detach();
}

bool TKCustomHexEditor::AdoptSavedFile(const std::string& fileName) {
  if (bytes_.Size() < kMapFilesFrom) return false;
  std::unique_ptr<TKFileMapping> mapping = TKFileMapping::Open(fileName);
  if (!mapping || mapping->Size() != bytes_.Size()) return false;
  bytes_.Assign(std::make_shared<TKMappedStore>(std::move(mapping)));
  joined_.Reset();
  return true;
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
  // The old bytes go without a step of their own: the selection is kept against the new size
  // and the load is one change.
  std::shared_ptr<const TKByteStore> store = std::make_shared<TKOwnedStore>(std::move(block));
  bytes_.Assign(std::move(store));
  BufferReplaced();
}

void TKCustomHexEditor::SaveToFile(const std::string& fileName) const {
  // The plain write of the bytes: the application's saves flush theirs before they take the
  // file's place, this one leaves that to the system, as writing a file always did.
  TKWriteOptions options;
  options.Flush = false;
  options.MayWriteInPlace = true;
  options.FinalSize = bytes_.Size();
  TKFileWrite file(fileName, options);
  SaveToStream(file);
  file.Commit();
}

void TKCustomHexEditor::RefuseLostBytes() const {
  for (const TKPiece& p : bytes_.Pieces())
    if (p.Store->Lost())
      throw EKError("The bytes of \"" + p.Store->FileName() +
                    "\" that were not changed here were lost when another program changed the file: they cannot be saved.");
}

void TKCustomHexEditor::SaveToStream(TKStream& stream) const {
  ServiceFileChangeNotices();
  RefuseLostBytes();
  // Run by run, as the pieces lie: the bytes are never put together, and those still in a file
  // are copied by the system. Each part looks its runs up afresh, since telling the progress may
  // let a file go and its bytes move.
  const std::int64_t size = bytes_.Size();
  for (std::int64_t at = 0; at < size; at += kChunkSize) {
    bytes_.ForEachRun(at, std::min(size, at + kChunkSize),
                      [&stream](const TKPiece& piece, std::int64_t offset, std::int64_t n, std::int64_t) {
                        if (!stream.CopyFromFile(piece.Store->CopySource(), piece.Offset + offset, n))
                          stream.WriteBuffer(piece.Bytes() + offset, n);
                        return true;
                      });
    // A write that has begun to overwrite its file must finish.
    if (OnProgress && !OnProgress(std::min(size, at + kChunkSize), size) && stream.Cancellable()) throw EKCancelled();
  }
  // Bytes given up meanwhile may have been written as another program's.
  RefuseLostBytes();
}

TKDataBlock TKCustomHexEditor::Data() const {
  if (!bytes_.Present()) return {};
  const std::vector<TKPiece>& pieces = bytes_.Pieces();
  if (pieces.size() == 1) return {const_cast<std::uint8_t*>(pieces.front().Bytes()), bytes_.Size()};
  if (!joined_.Allocated() || joinedVersion_ != bytes_.Version()) {
    joined_.Reset();
    joined_ = TKByteBlock::WithSize(bytes_.Size());
    bytes_.Read(0, bytes_.Size(), joined_.Data());
    joinedVersion_ = bytes_.Version();
  }
  return {joined_.Data(), bytes_.Size()};
}

void TKCustomHexEditor::Clear() {
  if (Empty()) return;
  bytes_.Reset();
  BufferReplaced();
}

void TKCustomHexEditor::SetData(TKDataBlock block) {
  if (block.Data && block.Data == Data().Data && block.Size == DataSize()) return;
  // Copy before clearing: the given bytes may lie inside the current buffer.
  std::shared_ptr<const TKByteStore> copy;
  if (block.Data) copy = TKOwnedStore::Copy(block.Data, std::max<std::int64_t>(block.Size, 0));
  Clear();
  if (!copy) return;
  bytes_.Assign(std::move(copy));
  BufferReplaced();
}

void TKCustomHexEditor::BufferReplaced() {
  joined_.Reset();
  undoList_->Clear();
  redoList_->Clear();
  AdjustScrollBars();
  SelectionChanged(false, true);
  DoChange();
}

void TKCustomHexEditor::InsertData(std::int64_t at, TKDataBlock block) {
  if (block.Size <= 0 || !block.Data) return;
  if (at < 0) at = bytes_.Size();
  if (at > bytes_.Size()) return;
  const TKPieceList pieces = bytes_.Append(block.Data, block.Size);
  bytes_.Reserve(pieces.Pieces.size() + 2);
  bytes_.Insert(at, pieces);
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
