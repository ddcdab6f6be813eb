// A document's bytes and history: replacing the bytes whole, the one recorded path of changes,
// undo and redo, and telling the views what changed.
#include "editor/document/khexdocument.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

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

template <class Tell>
void TKHexDocument::TellListeners(Tell&& tell) {
  // No copy of the list on every keystroke: one that leaves meanwhile is blanked, not erased, and
  // one that comes is told from the next change on.
  ++telling_;
  try {
    for (std::size_t i = 0, count = listeners_.size(); i < count; ++i)
      if (TKHexDocumentListener* listener = listeners_[i]) tell(*listener);
  } catch (...) {
    if (--telling_ == 0) std::erase(listeners_, nullptr);
    throw;
  }
  if (--telling_ == 0) std::erase(listeners_, nullptr);
}

void TKHexDocument::Changed(const TKByteChange& change, bool replaced) {
  joined_.Reset();
  TellListeners([&](TKHexDocumentListener& listener) { listener.DocumentChanged(change, replaced); });
  TellListeners([](TKHexDocumentListener& listener) { listener.DocumentChangeDone(); });
}

void TKHexDocument::TellMarksChanged() {
  TellListeners([](TKHexDocumentListener& listener) { listener.MarksChanged(); });
}

void TKHexDocument::AddDecorations(TKDecorationProvider& provider, TKDecorationLayer layer) {
  decorations_.Add(provider, layer);
  DecorationsChanged();
}

void TKHexDocument::RemoveDecorations(const TKDecorationProvider& provider) {
  decorations_.Remove(provider);
  DecorationsChanged();
}

void TKHexDocument::DecorationsChanged() {
  TellListeners([](TKHexDocumentListener& listener) { listener.DecorationsChanged(); });
}

void TKHexDocument::Replaced(std::int64_t oldSize) {
  history_.Clear();
  marks_.Clear();
  Changed({0, oldSize, bytes_.Size()}, true);
}

// ---- Replacing the bytes whole ----

void TKHexDocument::SetData(TKDataBlock block) {
  if (block.Data && block.Data == Data().Data && block.Size == Size()) return;
  // Copy before clearing: the given bytes may lie inside the current ones.
  std::shared_ptr<const TKByteStore> copy;
  if (block.Data) copy = TKOwnedStore::Copy(block.Data, std::max<std::int64_t>(block.Size, 0));
  Clear();
  if (!copy) return;
  bytes_.Assign(std::move(copy));
  Replaced(0);
}

void TKHexDocument::AssignBytes(const TKHexDocument& source) {
  if (&source == this) return;
  if (source.Empty()) {
    Clear();
    return;
  }
  // The pieces are shared: their bytes never change.
  const std::int64_t oldSize = Size();
  bytes_ = source.bytes_;
  Replaced(oldSize);
}

void TKHexDocument::Clear() {
  if (Empty()) return;
  const std::int64_t oldSize = Size();
  bytes_.Reset();
  Replaced(oldSize);
}

void TKHexDocument::InsertData(std::int64_t at, TKDataBlock block) {
  if (block.Size <= 0 || !block.Data) return;
  if (at < 0) at = bytes_.Size();
  if (at > bytes_.Size()) return;
  const TKPieceList pieces = bytes_.Append(block.Data, block.Size);
  bytes_.Reserve(pieces.Pieces.size() + 2);
  bytes_.Insert(at, pieces);
  marks_.Inserted(at, block.Size);
  // The records would replay at shifted positions: the history goes, as after loading. Data
  // that was modified stays modified, since undo can no longer lead back to what was saved.
  const bool wasModified = Modified();
  history_.Clear();
  if (wasModified) modified_ = true;
  bytes_.Trim();
  Changed({at, 0, block.Size});
}

// ---- Recorded changes ----

bool TKHexDocument::ChangeBytes(TKByteOp op, TKHexEditorChangeKind kind, std::int64_t at, const std::uint8_t* bytes,
                                std::int64_t count) {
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
  // The marks follow erased bytes first, keeping those they cut into for undo to put back: the
  // last step that can fail, and it fails before it changes them.
  std::unique_ptr<TKMarkJournal> journal;
  if (op == TKByteOp::Erase) marks_.Erased(at, count, journal);
  switch (op) {
    case TKByteOp::Insert: bytes_.Insert(at, written); break;
    case TKByteOp::Erase: bytes_.Erase(at, count); break;
    case TKByteOp::Overwrite: bytes_.Replace(at, count, written); break;
  }
  history_.AddChange(kind, std::move(recorded), op != TKByteOp::Overwrite, at);
  if (journal) history_.Item(history_.Position() - 1).MarkJournal = std::move(journal);
  if (op == TKByteOp::Insert) marks_.Inserted(at, count);
  bytes_.Trim();
  Changed({at, op == TKByteOp::Insert ? 0 : count, op == TKByteOp::Erase ? 0 : count});
  return true;
}

bool TKHexDocument::AddCaretRecord(bool inserted) { return history_.AddChange(ckCaretPos, {}, inserted, -1); }

std::int32_t TKHexDocument::ReplaceMatches(const std::vector<std::int64_t>& matches, std::int64_t matchLength,
                                           const std::string& replacement) {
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
  // Many matches take a while to take in: progress is told now and then, and may still stop it.
  const auto tell = [this, total = std::int64_t(matches.size())](std::size_t i) {
    return i % kMatchesBetweenProgress != 0 || !OnProgress || OnProgress(std::int64_t(i), total);
  };
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (!tell(i + 1)) return -1;
    const std::int64_t q = matches[i];
    keep(bytes_.Slice(from, q - from));
    keep(replPieces);
    matched.emplace_back(bytes_.Slice(q, n));
    from = q + n;
  }
  keep(bytes_.Slice(from, size - from));
  TKPieceTable::Snapshot replaced = TKPieceTable::FromPieces(std::move(pieces));
  const TKChangeBytes replBytes(replPieces);
  history_.Reserve(std::int32_t(std::min<std::size_t>(matches.size() * (len > 0 ? 3 : 2), 0x7FFFFFFF)));
  // The marks follow each match's erasure and insertion in turn, on a copy: the erasure's record
  // keeps the marks it cut into.
  std::optional<TKMarkSet> marks;
  std::vector<std::unique_ptr<TKMarkJournal>> journals;
  if (!marks_.Empty()) {
    CheckAllocation((marks_.Count() + matches.size()) * sizeof(TKMark));
    marks.emplace(marks_);
    journals.resize(matches.size());
    std::int64_t shift = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
      const std::int64_t p = matches[i] + shift;
      marks->Erased(p, n, journals[i]);
      marks->Inserted(p, len);
      shift += len - n;
    }
  }

  // Then the new bytes, and the records.
  bytes_.Restore(std::move(replaced));
  std::int64_t delta = 0;
  std::int32_t recorded = 0;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    // Past stopping: told only so that the event loop comes round.
    (void)tell(i + 1);
    const std::int64_t p = matches[i] + delta;
    if (len > 0) {
      TKChangeGroup group(history_, ckInsertBytes);
      history_.AddChange(ckInsertBytes, matched[i], true, p);
      if (marks) history_.Item(history_.Position() - 1).MarkJournal = std::move(journals[i]);
      history_.AddChange(ckDeleteBytes, replBytes, true, p);
      recorded += 2;
    } else {
      history_.AddChange(ckInsertBytes, matched[i], true, p);
      if (marks) history_.Item(history_.Position() - 1).MarkJournal = std::move(journals[i]);
      ++recorded;
    }
    history_.AddChange(ckCaretPos, {}, true, -1);
    delta += len - n;
  }
  if (marks) marks_ = std::move(*marks);
  bytes_.Trim();
  const std::int64_t removed = matches.back() + n - matches.front();
  Changed({matches.front(), removed, removed + delta});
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

void TKHexDocument::Undo(bool groupUndo) { Replay(true, groupUndo); }

void TKHexDocument::Redo(bool groupUndo) { Replay(false, groupUndo); }

void TKHexDocument::Replay(bool undo, bool groupUndo) {
  const std::int32_t startPosition = history_.Position();
  const std::int32_t endPosition = history_.StepEnd(undo, groupUndo);
  if (endPosition == startPosition) return;
  ServiceFileChangeNotices();
  const std::int64_t oldSize = bytes_.Size();
  // The pieces as they were, to put back when the step cannot finish.
  TKPieceTable::Snapshot before = bytes_.Save();
  // What the step leaves alone: the bytes before head and the last tail bytes.
  constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::max();
  std::int64_t head = kAll, tail = kAll;
  // The records that put bytes in or took them out, for the marks to follow once all succeeded.
  std::vector<TKReplayedRecord> moved;
  try {
    while (history_.Position() != endPosition) {
      TKHexEditorChangeItem& item = history_.Item(undo ? history_.Position() - 1 : history_.Position());
      const std::int64_t size = bytes_.Size();
      if (item.ChangesBytes()) {
        const TKByteChange range = undo ? item.RevertRange(size) : item.ApplyRange(size);
        head = std::min(head, range.Offset);
        tail = std::min(tail, size - range.Offset - range.Removed);
        if (item.Inserted) moved.push_back({&item, range});
      }
      if (undo) {
        item.Revert(bytes_);
        history_.StepBack();
      } else {
        item.Apply(bytes_);
        history_.StepOn();
      }
    }
    FollowReplay(moved);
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
  Changed({head, std::max<std::int64_t>(oldSize - head - tail, 0), std::max<std::int64_t>(newSize - head - tail, 0)});
}

// ---- Marks ----

bool TKHexDocument::FitToBytes(TKMark& mark) const {
  const std::int64_t size = bytes_.Size();
  mark.Start = std::clamp<std::int64_t>(mark.Start, 0, size);
  mark.End = std::clamp<std::int64_t>(mark.End, 0, size);
  mark.Color &= 0xFFFFFF;
  return mark.End > mark.Start;
}

template <class Edit>
void TKHexDocument::EditJournals(Edit&& edit) {
  for (std::int32_t i = 0; i < history_.Count(); ++i) {
    std::unique_ptr<TKMarkJournal>& journal = history_.Item(i).MarkJournal;
    if (!journal) continue;
    edit(*journal);
    if (journal->empty()) journal.reset();
  }
}

std::uint64_t TKHexDocument::AddMark(TKMark mark) {
  if (!FitToBytes(mark)) return 0;
  const std::uint64_t id = marks_.Add(mark);
  TellMarksChanged();
  return id;
}

bool TKHexDocument::UpdateMark(const TKMark& given) {
  TKMark mark = given;
  const std::optional<TKMark> old = marks_.Find(mark.Id);
  if (!old || !FitToBytes(mark) || !marks_.Update(mark)) return false;
  // A range the user set is the mark's from now on: undo no longer takes it back to an older one.
  if (old->Start != mark.Start || old->End != mark.End)
    EditJournals([id = mark.Id](TKMarkJournal& j) { std::erase_if(j, [id](const TKMark& m) { return m.Id == id; }); });
  TellMarksChanged();
  return true;
}

bool TKHexDocument::RemoveMark(std::uint64_t id) {
  if (!marks_.Remove(id)) return false;
  // Gone for good: no undo brings it back.
  EditJournals([id](TKMarkJournal& j) { std::erase_if(j, [id](const TKMark& m) { return m.Id == id; }); });
  TellMarksChanged();
  return true;
}

void TKHexDocument::SetMarks(const std::vector<TKMark>& marks) {
  std::vector<TKMark> fitted;
  fitted.reserve(marks.size());
  for (TKMark mark : marks)
    if (FitToBytes(mark)) fitted.push_back(std::move(mark));
  marks_.Assign(fitted);
  EditJournals([](TKMarkJournal& j) { j.clear(); });
  TellMarksChanged();
}

void TKHexDocument::ClearMarks() {
  marks_.Clear();
  EditJournals([](TKMarkJournal& j) { j.clear(); });
  TellMarksChanged();
}

void TKHexDocument::FollowReplay(const std::vector<TKReplayedRecord>& records) {
  const bool journals = std::any_of(records.begin(), records.end(),
                                    [](const TKReplayedRecord& r) { return r.Item->MarkJournal != nullptr; });
  if (records.empty() || (marks_.Empty() && !journals)) return;
  // On a copy, so that a step that fails leaves the marks as they were with the bytes put back.
  CheckAllocation((marks_.Count() + records.size()) * sizeof(TKMark));
  TKMarkSet marks(marks_);
  std::vector<std::unique_ptr<TKMarkJournal>> damage(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TKByteChange& c = records[i].Range;
    // The record's own change, or its inverse: the marks move by the same rules as for any change.
    marks.Erased(c.Offset, c.Removed, damage[i]);
    marks.Inserted(c.Offset, c.Inserted);
    // What the last move the other way cut into comes back as it was then: together with the
    // rules, that is the marks as they were before it.
    if (const TKMarkJournal* kept = records[i].Item->MarkJournal.get())
      marks.PutBack(*kept, c.Offset, c.Offset + c.Inserted);
  }
  // Nothing fails from here on.
  marks_ = std::move(marks);
  for (std::size_t i = 0; i < records.size(); ++i) records[i].Item->MarkJournal = std::move(damage[i]);
}

}  // namespace dhe
