// A document: the bytes of one file or buffer, the history of their changes, the save point and
// the file the bytes are bound to. It knows nothing of views; those that show it listen to it
// and are told which bytes changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kbyteblock.h"
#include "editor/document/khexeditortypes.h"
#include "editor/document/khexhistory.h"
#include "editor/document/kpiecetable.h"
#include "platform/system/kstream.h"

namespace dhe {

class TKHexDocumentListener {
 public:
  virtual ~TKHexDocumentListener() = default;
  // The bytes changed as change says. origin is the listener whose command made the change (it
  // follows the change itself), or null. replaced: the bytes were replaced whole and the history
  // went with them.
  virtual void DocumentChanged(const TKByteChange& change, const TKHexDocumentListener* origin, bool replaced) = 0;
};

// The view that undoes or redoes a step: it gives its selection before each record, which the
// record keeps, and takes the record's selection after it.
class TKReplayTarget {
 public:
  virtual ~TKReplayTarget() = default;
  virtual TKHexEditorSelectionState ReplayState() const = 0;
  virtual void RecordReplayed(const TKHexEditorChangeItem& item, bool undo) = 0;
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
  void LoadFromFile(const std::string& fileName, const TKHexDocumentListener* origin = nullptr);
  void LoadFromStream(TKStream& stream, const TKHexDocumentListener* origin = nullptr);
  // A copy of the given bytes, or none.
  void SetData(TKDataBlock block, const TKHexDocumentListener* origin = nullptr);
  // The bytes of another document, sharing its pieces.
  void AssignBytes(const TKHexDocument& source, const TKHexDocumentListener* origin = nullptr);
  void Clear(const TKHexDocumentListener* origin = nullptr);
  // Puts bytes in at a position (at the end when it is negative) with no record. The history no
  // longer fits the bytes afterwards, so it goes; modified bytes stay modified.
  void InsertData(std::int64_t at, TKDataBlock block, const TKHexDocumentListener* origin = nullptr);

  // ---- Recorded changes ----
  enum class TKByteOp : std::uint8_t { Insert, Erase, Overwrite };
  // The one path every recorded change of bytes takes: the bytes change, then the history records
  // what happened with the given kind (what undoing it does), the position and the selection from
  // before. All or nothing; false (nothing changes) when the range does not fit the data.
  bool ChangeBytes(TKByteOp op, TKHexEditorChangeKind kind, std::int64_t at, const std::uint8_t* bytes,
                   std::int64_t count, const TKHexEditorSelectionState& before,
                   const TKHexDocumentListener* origin = nullptr);
  // Replaces each match (ascending, not overlapping, each matchLength long) with the same bytes,
  // in one pass, leaving the records that replacing them one by one would leave. All or nothing.
  // Returns how many records changed bytes.
  std::int32_t ReplaceMatches(const std::vector<std::int64_t>& matches, std::int64_t matchLength, const std::string& replacement,
                      TKHexEditorArea area, const TKHexDocumentListener* origin = nullptr);
  // A caret record: the selection to come back to.
  void AddCaretRecord(const TKHexEditorSelectionState& state, bool inserted);

  // ---- History ----
  TKHexHistory& History() { return history_; }
  const TKHexHistory& History() const { return history_; }
  // One step back or on: the records of one step applied without recording, all or nothing.
  void Undo(bool groupUndo, TKReplayTarget& target, const TKHexDocumentListener* origin = nullptr);
  void Redo(bool groupUndo, TKReplayTarget& target, const TKHexDocumentListener* origin = nullptr);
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

  // ---- Long work and listeners ----
  // Told now and then how far long work over the bytes (search, replace all, save) has come;
  // returning false stops it, and the work then leaves everything as it was.
  std::function<bool(std::int64_t done, std::int64_t total)> OnProgress;
  void AddListener(TKHexDocumentListener& listener);
  void RemoveListener(TKHexDocumentListener& listener);

 private:
  // Raises EKError when any of the bytes were given up to another program's change of their file.
  void RefuseLostBytes() const;
  void Replaced(std::int64_t oldSize, const TKHexDocumentListener* origin);
  void Changed(const TKByteChange& change, const TKHexDocumentListener* origin, bool replaced = false);
  void Replay(bool undo, bool groupUndo, TKReplayTarget& target, const TKHexDocumentListener* origin);

  TKPieceTable bytes_;
  TKHexHistory history_;
  bool modified_ = false;  // marked modified, whatever the history says
  // The one block Data() put the bytes together in.
  mutable TKByteBlock joined_;
  mutable std::uint64_t joinedVersion_ = 0;
  // Listeners that leave while others are told are blanked, and go once the telling is over.
  std::vector<TKHexDocumentListener*> listeners_;
  int telling_ = 0;
};

}  // namespace dhe
