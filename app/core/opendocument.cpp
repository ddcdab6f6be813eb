#include "app/core/opendocument.h"

#include <utility>

#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"

namespace app {

namespace {

std::shared_ptr<dhe::TKHexDocument> LoadedDocument(const std::string& fileName) {
  auto document = std::make_shared<dhe::TKHexDocument>();
  document->LoadFromFile(fileName);
  return document;
}

}  // namespace

TOpenDocument::TOpenDocument(const std::string& fileName, std::string marksFolder)
    : document_(LoadedDocument(fileName)),
      fileName_(fileName),
      stamp_(StampOf(fileName)),
      // A file the user may not write shows its bytes without taking edits it could never keep.
      readOnly_(!dhe::MayWriteFile(fileName)),
      marksFolder_(std::move(marksFolder)),
      markTints_(document_) {}

TOpenDocument::~TOpenDocument() = default;

TOpenDocument::TRestoredMarksNote TOpenDocument::RestoreMarks() {
  TRestoredMarksNote note;
  if (marksFolder_.empty() || fileName_.empty()) return note;
  // The file was just read, so its key can be read too; should it fail, the document opens
  // without marks, and says why.
  try {
    marksKey_ = KeyOfFile(fileName_);
  } catch (const dhe::EKError& error) {
    note.Notice = std::string("The marks could not be read: ") + error.what();
    return note;
  }
  TRestoredMarks kept = LoadMarks(marksFolder_, fileName_, marksKey_);
  seenMarks_ = std::move(kept.OnDisk);
  switch (kept.Kind) {
    case TRestoredKind::None: return note;
    case TRestoredKind::Restored: break;
    case TRestoredKind::Flagged:
      note.Notice = "The file changed since its marks were kept: check the flagged marks";
      break;
    case TRestoredKind::Offered: {
      TMarksOffer offer;
      offer.Title = "Marks were kept for \"" + kept.OldPath + "\".";
      offer.Text = "That file had the same bytes as this one. Take its " + std::to_string(kept.Marks.size()) +
                   (kept.Marks.size() == 1 ? " mark?" : " marks?");
      offer.Marks = std::move(kept.Marks);
      note.Offer = std::move(offer);
      return note;
    }
  }
  TakeMarks(kept.Marks);
  return note;
}

void TOpenDocument::TakeMarks(const std::vector<dhe::TKMark>& marks) {
  document_->SetMarks(marks);
  keptMarks_ = document_->Marks().All();
}

void TOpenDocument::KeepMarks() {
  if (marksFolder_.empty() || fileName_.empty()) return;
  // Marks made on unsaved bytes would not fit the file; the file keeps those of its own bytes.
  std::vector<dhe::TKMark> marks = document_->DiffersFromSavePoint() ? keptMarks_ : document_->Marks().All();
  if (marks == keptMarks_ && !marksKeyChanged_) return;
  SaveMarks(marksFolder_, fileName_, marksKey_, marks, seenMarks_);
  // What this copy kept is what it has seen; the marks another copy kept stay theirs until the
  // file opens again here.
  seenMarks_ = marks;
  keptMarks_ = std::move(marks);
  marksKeyChanged_ = false;
}

std::string TOpenDocument::KeepMarksQuietly() {
  // Closing goes on whatever happens to the marks: the bytes matter more.
  try {
    KeepMarks();
  } catch (const dhe::EKError& error) {
    return std::string("The marks could not be kept: ") + error.what();
  }
  return {};
}

std::string TOpenDocument::MarksSaved() {
  if (marksFolder_.empty()) return {};
  try {
    marksKey_ = KeyOfFile(fileName_);
    marksKeyChanged_ = true;
  } catch (const dhe::EKError& error) {
    return std::string("The marks could not be kept: ") + error.what();
  }
  return KeepMarksQuietly();
}

TFindAllRun& TOpenDocument::StartFindAll(dhe::TKPattern pattern) {
  // The last list goes with its tints; the new one tints every view of the document.
  findAll_.reset();
  findAll_ = std::make_unique<TFindAllRun>(document_, std::move(pattern));
  return *findAll_;
}

}  // namespace app
