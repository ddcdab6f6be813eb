// A document the editor has open, apart from the widgets that show it: its bytes and history,
// the file they came from and how that file was when last read or written here, whether its
// views may change the bytes, the keeping of its marks, its find-all, and what every view of it
// tints. The window keeps the tab and the views, routes commands here and shows what it says.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/filestamp.h"
#include "app/core/findall.h"
#include "app/core/markdecorations.h"
#include "app/core/markstore.h"
#include "editor/document/khexdocument.h"

namespace app {

class TOpenDocument {
 public:
  // Reads the file first (mapped when it is large): a file that cannot be read raises, and
  // nothing is open. The marks of files are kept in marksFolder; none are kept when it is empty.
  TOpenDocument(const std::string& fileName, std::string marksFolder);
  ~TOpenDocument();
  TOpenDocument(const TOpenDocument&) = delete;
  TOpenDocument& operator=(const TOpenDocument&) = delete;

  dhe::TKHexDocument& Document() const { return *document_; }
  const std::shared_ptr<dhe::TKHexDocument>& SharedDocument() const { return document_; }
  // The name exactly as it was given to open the file.
  const std::string& FileName() const { return fileName_; }
  // The file as it was when it was last read or written here.
  const TFileStamp& Stamp() const { return stamp_; }
  void SetStamp(const TFileStamp& stamp) { stamp_ = stamp; }
  // Every view refuses to change the bytes: the user may not write the file, or said so.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // ---- Marks ----
  // What bringing back the marks kept for the file found: a notice for the status bar, and
  // marks kept for a renamed copy of the same bytes, offered with the question to ask.
  struct TMarksOffer {
    std::string Title;
    std::string Text;
    std::vector<dhe::TKMark> Marks;
  };
  struct TRestoredMarksNote {
    std::string Notice;
    std::optional<TMarksOffer> Offer;
  };
  TRestoredMarksNote RestoreMarks();
  // The user took the marks offered.
  void TakeMarks(const std::vector<dhe::TKMark>& marks);
  // Writes the marks of the file when they changed since they were last kept; raises EKError.
  void KeepMarks();
  // The same, without raising: what failed, for the status bar, or nothing.
  std::string KeepMarksQuietly();
  // After a save: the file's bytes are those shown now, and so are its marks. What failed to be
  // kept, for the status bar, or nothing: the save has worked whatever happens to the marks.
  std::string MarksSaved();

  // ---- Find all ----
  // The last find-all over the document, or null; its matches tint every view of it.
  TFindAllRun* FindAll() const { return findAll_.get(); }
  TFindAllRun& StartFindAll(dhe::TKPattern pattern);

 private:
  std::shared_ptr<dhe::TKHexDocument> document_;
  std::string fileName_;
  TFileStamp stamp_;
  bool readOnly_ = false;
  std::string marksFolder_;
  // The file's key and the marks kept for it (as they fit its bytes on disk); a key that changed
  // (the file was saved) is written even when the marks did not change.
  TMarkFileKey marksKey_;
  std::vector<dhe::TKMark> keptMarks_;
  bool marksKeyChanged_ = false;
  // The marks of the file's record as this copy of the program last read or wrote them: what the
  // record holds beyond them another running copy kept meanwhile (SaveMarks merges).
  std::vector<dhe::TKMark> seenMarks_;
  TMarkDecorations markTints_;
  std::unique_ptr<TFindAllRun> findAll_;
};

}  // namespace app
