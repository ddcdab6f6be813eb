// A document's bytes and history: replacing the bytes whole, the one recorded path of changes,
// undo and redo, and telling the views what changed.
#include "editor/document/khexdocument.h"

#include <algorithm>
#include <limits>

#include "platform/system/kfilemapping.h"

namespace dhe {

TKHexDocument::~TKHexDocument() {
  // The records and the bytes may hold the last reference to a file's mapping: they go first.
  history_.Clear();
  bytes_.Reset();
}

TKDataBlock TKHexDocument::Data() const {
  if (!bytes_.Present()) return {};
  if (bytes_.PieceCount() == 1) {
    const std::uint8_t* only = nullptr;
    bytes_.ForEachSpan(0, bytes_.Size(), [&only](const std::uint8_t* bytes, std::int64_t, std::int64_t) {
      only = bytes;
      return false;
    });
    return {const_cast<std::uint8_t*>(only), bytes_.Size()};
  }
  if (!joined_.Allocated() || joinedVersion_ != bytes_.Version()) {
    joined_.Reset();
    joined_ = TKByteBlock::WithSize(bytes_.Size());
    bytes_.Read(0, bytes_.Size(), joined_.Data());
    joinedVersion_ = bytes_.Version();
  }
  return {joined_.Data(), bytes_.Size()};
}

// ---- Listeners ----

void TKHexDocument::AddListener(TKHexDocumentListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void TKHexDocument::RemoveListener(TKHexDocumentListener& listener) {
  if (telling_ == 0) {
    std::erase(listeners_, &listener);
    return;
  }
  std::replace(listeners_.begin(), listeners_.end(), &listener, static_cast<TKHexDocumentListener*>(nullptr));
}

void TKHexDocument::Changed(const TKByteChange& change, const TKHexDocumentListener* origin, bool replaced) {
  joined_.Reset();
  // No copy of the list on every keystroke: one that leaves meanwhile is blanked, not erased, and
  // one that comes is told from the next change on.
  ++telling_;
  try {
    for (std::size_t i = 0, count = listeners_.size(); i < count; ++i)
      if (TKHexDocumentListener* listener = listeners_[i]) listener->DocumentChanged(change, origin, replaced);
  } catch (...) {
    if (--telling_ == 0) std::erase(listeners_, nullptr);
    throw;
  }
  if (--telling_ == 0) std::erase(listeners_, nullptr);
}

void TKHexDocument::Replaced(std::int64_t oldSize, const TKHexDocumentListener* origin) {
  history_.Clear();
  Changed({0, oldSize, bytes_.Size()}, origin, true);
}

// ---- Replacing the bytes whole ----

void TKHexDocument::SetData(TKDataBlock block, const TKHexDocumentListener* origin) {
  if (block.Data && block.Data == Data().Data && block.Size == Size()) return;
  // Copy before clearing: the given bytes may lie inside the current ones.
  std::shared_ptr<const TKByteStore> copy;
  if (block.Data) copy = TKOwnedStore::Copy(block.Data, std::max<std::int64_t>(block.Size, 0));
  Clear(origin);
  if (!copy) return;
  bytes_.Assign(std::move(copy));
  Replaced(0, origin);
}

void TKHexDocument::AssignBytes(const TKHexDocument& source, const TKHexDocumentListener* origin) {
  if (&source == this) return;
  if (source.Empty()) {
    Clear(origin);
    return;
  }
  // The pieces are shared: their bytes never change.
  const std::int64_t oldSize = Size();
  bytes_ = source.bytes_;
  Replaced(oldSize, origin);
}

void TKHexDocument::Clear(const TKHexDocumentListener* origin) {
  if (Empty()) return;
  const std::int64_t oldSize = Size();
  bytes_.Reset();
  Replaced(oldSize, origin);
}

void TKHexDocument::InsertData(std::int64_t at, TKDataBlock block, const TKHexDocumentListener* origin) {
  if (block.Size <= 0 || !block.Data) return;
  if (at < 0) at = bytes_.Size();
  if (at > bytes_.Size()) return;
  const TKPieceList pieces = bytes_.Append(block.Data, block.Size);
  bytes_.Reserve(pieces.Pieces.size() + 2);
  bytes_.Insert(at, pieces);
  // The records would replay at shifted positions: the history goes, as after loading. Data
  // that was modified stays modified, since undo can no longer lead back to what was saved.
  const bool wasModified = Modified();
  history_.Clear();
  if (wasModified) modified_ = true;
  bytes_.Trim();
  Changed({at, 0, block.Size}, origin);
}

// ---- Recorded changes ----

bool TKHexDocument::ChangeBytes(TKByteOp op, TKHexEditorChangeKind kind, std::int64_t at, const std::uint8_t* bytes,
                                std::int64_t count, const TKHexEditorSelectionState& before,
                                const TKHexDocumentListener* origin) {
  const std::int64_t size = bytes_.Size();
  // A request that does not fit the data changes nothing rather than damaging memory.
  if (count <= 0 || at < 0) return false;
  if (op == TKByteOp::Insert && (at > size || !bytes)) return false;
  if (op == TKByteOp::Erase && count > size - at) return false;
  if (op == TKByteOp::Overwrite) {
    if (at >= size || !bytes) return false;
    count = std::min(count, size - at);
  }
  ServiceFileChangeNotices();
  // The record keeps the pieces of the inserted bytes, or of those the change removes or
  // writes over; new bytes go into the table's own room first. What can fail comes first.
  const TKPieceList written = op == TKByteOp::Erase ? TKPieceList{} : bytes_.Append(bytes, count);
  TKChangeBytes recorded(op == TKByteOp::Insert ? written : bytes_.Slice(at, count));
  history_.Reserve(1);
  bytes_.Reserve(written.Pieces.size() + 4);
  switch (op) {
    case TKByteOp::Insert: bytes_.Insert(at, written); break;
    case TKByteOp::Erase: bytes_.Erase(at, count); break;
    case TKByteOp::Overwrite: bytes_.Replace(at, count, written); break;
  }
  history_.AddChange(kind, std::move(recorded), op != TKByteOp::Overwrite, at, before);
  bytes_.Trim();
  Changed({at, op == TKByteOp::Insert ? 0 : count, op == TKByteOp::Erase ? 0 : count}, origin);
  return true;
}

void TKHexDocument::AddCaretRecord(const TKHexEditorSelectionState& state, bool inserted) {
  history_.AddChange(ckCaretPos, {}, inserted, -1, state);
}

std::int32_t TKHexDocument::ReplaceMatches(const std::vector<std::int64_t>& matches, std::int64_t matchLength,
                                           const std::string& replacement, TKHexEditorArea area,
                                           const TKHexDocumentListener* origin) {
  if (matches.empty()) return 0;
  ServiceFileChangeNotices();
  const std::int64_t n = matchLength, len = std::int64_t(replacement.size()), size = bytes_.Size();
  // Everything that needs memory comes first: the new pieces, the pieces each record keeps and
  // room for the records. Nothing has changed when one of them fails.
  const TKPieceList replPieces = bytes_.Append(reinterpret_cast<const std::uint8_t*>(replacement.data()), len);
  std::vector<TKPiece> pieces;
  std::vector<TKChangeBytes> matched;
  matched.reserve(matches.size());
  std::int64_t from = 0;
  const auto keep = [&pieces](const TKPieceList& list) {
    pieces.insert(pieces.end(), list.Pieces.begin(), list.Pieces.end());
  };
  for (const std::int64_t q : matches) {
    keep(bytes_.Slice(from, q - from));
    keep(replPieces);
    matched.emplace_back(bytes_.Slice(q, n));
    from = q + n;
  }
  keep(bytes_.Slice(from, size - from));
  TKPieceTable::Snapshot replaced = TKPieceTable::FromPieces(std::move(pieces));
  const TKChangeBytes replBytes(replPieces);
  history_.Reserve(std::int32_t(std::min<std::size_t>(matches.size() * (len > 0 ? 3 : 2), 0x7FFFFFFF)));

  // Then the new bytes, and the records, each with the selection it would have been made with.
  bytes_.Restore(std::move(replaced));
  std::int64_t delta = 0;
  std::int32_t recorded = 0;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const std::int64_t p = matches[i] + delta;
    const TKHexEditorSelection start{p, 0};
    if (len > 0) {
      TKChangeGroup group(history_, ckInsertBytes);
      history_.AddChange(ckInsertBytes, matched[i], true, p, {start, {p + n, 0}, area});
      history_.AddChange(ckDeleteBytes, replBytes, true, p, {start, start, area});
      recorded += 2;
    } else {
      history_.AddChange(ckInsertBytes, matched[i], true, p, {start, {p + n, 0}, area});
      ++recorded;
    }
    history_.AddChange(ckCaretPos, {}, true, -1, {start, {p + len, 0}, area});
    delta += len - n;
  }
  bytes_.Trim();
  const std::int64_t removed = matches.back() + n - matches.front();
  Changed({matches.front(), removed, removed + delta}, origin);
  return recorded;
}

void TKHexDocument::SetModified(bool value, bool keepHistory) {
  if (value == Modified()) return;
  modified_ = value;
  if (value) return;
  if (keepHistory)
    history_.SetSavePoint();
  else
    history_.Clear();
}

// ---- Undo and redo ----

void TKHexDocument::Undo(bool groupUndo, TKReplayTarget& target, const TKHexDocumentListener* origin) {
  Replay(true, groupUndo, target, origin);
}

void TKHexDocument::Redo(bool groupUndo, TKReplayTarget& target, const TKHexDocumentListener* origin) {
  Replay(false, groupUndo, target, origin);
}

void TKHexDocument::Replay(bool undo, bool groupUndo, TKReplayTarget& target, const TKHexDocumentListener* origin) {
  if (undo ? !history_.CanUndo() : !history_.CanRedo()) return;
  ServiceFileChangeNotices();
  const std::int32_t startPosition = history_.Position();
  const std::int64_t oldSize = bytes_.Size();
  // The pieces as they were, to put back when the step cannot finish.
  TKPieceTable::Snapshot before = bytes_.Save();
  // What the step leaves alone: the bytes before head and the last tail bytes.
  constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::max();
  std::int64_t head = kAll, tail = kAll;
  const TKHexEditorChangeItem* first = nullptr;
  const TKHexEditorChangeItem* previous = nullptr;
  try {
    while (undo ? history_.CanUndo() : history_.CanRedo()) {
      TKHexEditorChangeItem& item = history_.Item(undo ? history_.Position() - 1 : history_.Position());
      if (previous && !TKHexHistory::SameStep(*previous, item, *first, groupUndo)) break;
      if (!first) first = &item;
      const std::int64_t size = bytes_.Size();
      if (item.ChangesBytes()) {
        const TKByteChange range = undo ? item.RevertRange(size) : item.ApplyRange(size);
        head = std::min(head, range.Offset);
        tail = std::min(tail, size - range.Offset - range.Removed);
      }
      if (undo) {
        const TKHexEditorSelectionState state = target.ReplayState();
        item.Revert(bytes_);
        item.After = state;
        history_.StepBack();
      } else {
        item.Apply(bytes_);
        history_.StepOn();
      }
      previous = &item;
      target.RecordReplayed(item, undo);
    }
  } catch (...) {
    // One step is all or nothing: the pieces and the position go back as they were.
    bytes_.Restore(std::move(before));
    while (history_.Position() < startPosition) history_.StepOn();
    while (history_.Position() > startPosition) history_.StepBack();
    joined_.Reset();
    throw;
  }
  bytes_.Trim();
  joined_.Reset();
  if (head == kAll) return;  // caret records only
  const std::int64_t newSize = bytes_.Size();
  Changed({head, std::max<std::int64_t>(oldSize - head - tail, 0), std::max<std::int64_t>(newSize - head - tail, 0)},
          origin);
}

}  // namespace dhe
