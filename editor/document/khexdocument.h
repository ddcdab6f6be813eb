// A document: the bytes of one file or buffer, the history of their changes, the save point and
// the file the bytes are bound to. It knows nothing of views; those that show it listen to it
// and are told which bytes changed, whoever changed them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kbyteblock.h"
#include "editor/document/kdecorations.h"
#include "editor/document/khexeditortypes.h"
#include "editor/document/khexhistory.h"
#include "editor/document/kmarkset.h"
#include "editor/document/kpiecetable.h"
#include "platform/system/kstream.h"

namespace dhe {

class TKHexDocumentListener {
 public:
  virtual ~TKHexDocumentListener() = default;
  // The bytes changed as change says: once per recorded change, once per step of undo or redo (the
  // span its records covered), once per replacing of every match. replaced: the bytes were
  // replaced whole and the history went with them.
  virtual void DocumentChanged(const TKByteChange& change, bool replaced) = 0;
  // Every listener has followed the change just told: the time for a listener to tell others of
  // it, who may look at any listener.
  virtual void DocumentChangeDone() {}
  // A mark was added, changed or removed, or the marks were set anew, through the document's
  // mark methods. Marks that moved with the bytes come with DocumentChanged (Marks().Version()
  // tells whether they did).
  virtual void MarksChanged() {}
  // A decoration provider came, went, or has new tints or hints to show.
  virtual void DecorationsChanged() {}
};

class TKHexDocument {
 public:
  TKHexDocument() = default;
  ~TKHexDocument();
  TKHexDocument(const TKHexDocument&) = delete;
  TKHexDocument& operator=(const TKHexDocument&) = delete;

  // ---- The bytes ----
  const TKPieceTable& Bytes() const { return bytes_; }
  std::int64_t Size() const { return bytes_.Size(); }
  // Whether there are bytes at all; a file of zero bytes has them, an empty document has none.
  bool Empty() const { return !bytes_.Present(); }
  std::uint8_t At(std::int64_t pos) const { return bytes_.At(pos); }
  std::string ReadString(std::int64_t from, std::int64_t to) const { return bytes_.ReadString(from, to); }
  // The bytes as one block, put together when they lie in several pieces: for callers that want
  // one block. Valid until the next change, or until a file the bytes lie in is let go.
  TKDataBlock Data() const;
  // Makes room for count bytes to be put in, so that a selection is not deleted for an insertion
  // that cannot happen.
  void PrepareInsert(std::int64_t count) { bytes_.PrepareInsert(count); }

  // ---- Replacing the bytes whole (no history afterwards) ----
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TKStream& stream);
  // A copy of the given bytes, or none.
  void SetData(TKDataBlock block);
  // The bytes of another document, sharing its pieces.
  void AssignBytes(const TKHexDocument& source);
  void Clear();
  // Puts bytes in at a position (at the end when it is negative) with no record. The history no
  // longer fits the bytes afterwards, so it goes; modified bytes stay modified.
  void InsertData(std::int64_t at, TKDataBlock block);

  // ---- Recorded changes ----
  enum class TKByteOp : std::uint8_t { Insert, Erase, Overwrite };
  // The one path every recorded change of bytes takes: the bytes change, then the history records
  // what happened with the given kind (what undoing it does) and the position. All or nothing;
  // false (nothing changes) when the range does not fit the data.
  bool ChangeBytes(TKByteOp op, TKHexEditorChangeKind kind, std::int64_t at, const std::uint8_t* bytes,
                   std::int64_t count);
  // Replaces each match (ascending, not overlapping, each matchLength long) with the same bytes,
  // in one pass, leaving the records that replacing them one by one would leave: for each match
  // the erasure and the insertion in one group (the erasure alone when the replacement is
  // empty), then a caret record. All or nothing. Returns how many records changed bytes, or -1
  // when OnProgress said stop before anything changed (it is told every few thousand matches).
  std::int32_t ReplaceMatches(const std::vector<std::int64_t>& matches, std::int64_t matchLength,
                              const std::string& replacement);
  // A caret record: a step that changes no bytes, where a view comes back to its caret. One right
  // after another caret record adds nothing unless inserted (see TKHexHistory::AddChange); false
  // then.
  bool AddCaretRecord(bool inserted);

  // ---- History ----
  TKHexHistory& History() { return history_; }
  const TKHexHistory& History() const { return history_; }
  // One step back or on (TKHexHistory::StepEnd): the records of one step applied without
  // recording, all or nothing, and told as one change.
  void Undo(bool groupUndo);
  void Redo(bool groupUndo);
  // Changed since the save point (or marked so); positions below the save point do not count.
  bool Modified() const { return modified_ || history_.Modified(); }
  // Writing false marks the save point, and keeps the history only when asked to.
  void SetModified(bool value, bool keepHistory);
  // Whether the bytes differ from what was saved, in either direction of the history.
  bool DiffersFromSavePoint() const { return modified_ || history_.DiffersFromSavePoint(); }

  // ---- The file ----
  // Through a new file that takes the file's place once complete, or where none can, in place.
  void SaveToFile(const std::string& fileName) const;
  // Raises EKError, before and after writing, when bytes of a file were given up to another
  // program's change; EKCancelled when OnProgress said stop while it still could.
  void SaveToStream(TKStream& stream) const;
  // Moves the bytes that still lie in a file (in any file, or in the named one) into memory, so
  // that the file can be written. Raises EKOutOfMemory when the memory is not there.
  void DetachFromFile(const std::string& fileName = {}) const;
  // After the bytes were saved to a file: that file becomes their base, so the pieces shrink to
  // one, while the history stays. False (nothing changes) when the file cannot be mapped or does
  // not hold as many bytes.
  bool AdoptSavedFile(const std::string& fileName);
  // Lets the files go that another program is about to change, before their bytes are read.
  void ServiceFileChangeNotices() const;

  // ---- Marks ----
  // Named, coloured ranges that follow the bytes: bytes put in before a mark or at its start
  // move it, inside it grow it, at its end leave it; erased bytes shrink it, and take it away
  // when none of its bytes is left; bytes written over leave it alone. Undo and redo put the
  // marks back as they were with the bytes. Replacing the bytes whole clears them.
  const TKMarkSet& Marks() const { return marks_; }
  // Takes the mark with its range cut to the bytes, under a new id, which it returns; 0 (nothing
  // added) when no byte of the range is left.
  std::uint64_t AddMark(TKMark mark);
  // Every field of the mark with the mark's id, the range cut to the bytes; false when there is
  // no such mark or no byte of the range is left.
  bool UpdateMark(const TKMark& mark);
  bool RemoveMark(std::uint64_t id);
  // The marks anew (restored from where they were kept), each with a new id; ranges are cut to
  // the bytes, and those left with no byte are left out.
  void SetMarks(const std::vector<TKMark>& marks);
  void ClearMarks();

  // ---- Decorations ----
  // The providers every view asks for the tints and hints of the bytes it paints. A provider
  // stays registered until it removes itself, and tells DecorationsChanged when what it shows changed.
  const TKDecorations& Decorations() const { return decorations_; }
  void AddDecorations(TKDecorationProvider& provider, TKDecorationLayer layer);
  void RemoveDecorations(const TKDecorationProvider& provider);
  void DecorationsChanged();

  // ---- Long work and listeners ----
  // Told now and then how far long work over the bytes (search, replace all, save) has come;
  // returning false stops it, and the work then leaves everything as it was.
  std::function<bool(std::int64_t done, std::int64_t total)> OnProgress;
  void AddListener(TKHexDocumentListener& listener);
  void RemoveListener(TKHexDocumentListener& listener);

 private:
  // ReplaceMatches tells progress once per this many matches.
  static constexpr std::size_t kMatchesBetweenProgress = 4096;
  // Raises EKError when any of the bytes were given up to another program's change of their file.
  void RefuseLostBytes() const;
  void Replaced(std::int64_t oldSize);
  void Changed(const TKByteChange& change, bool replaced = false);
  template <class Tell>
  void TellListeners(Tell&& tell);
  void TellMarksChanged();
  // Cuts a mark's range to the bytes; false when nothing is left of it.
  bool FitToBytes(TKMark& mark) const;
  // The marks follow the records an undo or redo step replayed (each with the bytes it changed),
  // putting back what each record's journal kept and keeping the new damage in its place.
  struct TKReplayedRecord {
    TKHexEditorChangeItem* Item;
    TKByteChange Range;
  };
  void FollowReplay(const std::vector<TKReplayedRecord>& records);
  // Calls edit(journal) for every journal the history keeps.
  template <class Edit>
  void EditJournals(Edit&& edit);
  void Replay(bool undo, bool groupUndo);

  TKPieceTable bytes_;
  TKHexHistory history_;
  TKMarkSet marks_;
  TKDecorations decorations_;
  bool modified_ = false;  // marked modified, whatever the history says
  // The one block Data() put the bytes together in.
  mutable TKByteBlock joined_;
  mutable std::uint64_t joinedVersion_ = 0;
  // Listeners that leave while others are told are blanked, and go once the telling is over.
  std::vector<TKHexDocumentListener*> listeners_;
  int telling_ = 0;
};

}  // namespace dhe
