// Marks: Ctrl+B marks the selection, the marks panel lists them, the views tint them and name
// them on hover, and each file's marks are kept in the user's data folder between runs.
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "app/DocumentView.h"
#include "app/FindAllPanel.h"
#include "app/MarksPanel.h"
#include "app/ModalInteraction.h"
#include "app/StatusLine.h"
#include "app/Unit1.h"
#include "app/core/filefolder.h"
#include "app/core/markstore.h"
#include "app/core/statustext.h"
#include "app/core/wholefile.h"
#include "platform/system/kerrors.h"

namespace app {

namespace {

// The marks a file keeps match its bytes on disk: those of a document with unsaved changes
// are those it had at its last save point.
bool AtSavePoint(const TOpenDocument& document) { return !document.Document->DiffersFromSavePoint(); }

}  // namespace

void TForm1::CreateMarksPanel() {
  MarksPanel = new TMarksPanel(ToolPanels);
  ToolPanels->addTab(MarksPanel, QStringLiteral("Marks"));
  MarksPanel->OnPick = [this](const dhe::TKMark& mark) {
    if (TOpenDocument* document = DocumentOf(*MarksPanel->Document())) SelectInDocument(*document, mark.Start, mark.End);
  };
  MarksPanel->OnExport = [this] { ExportMarks(); };
  MarksPanel->OnImport = [this] { ImportMarks(); };
  // Marks are kept a moment after they change, not only when the tab closes: a program that
  // is killed or a machine that goes down keeps them too.
  MarksKeeper = new QTimer(this);
  MarksKeeper->setSingleShot(true);
  MarksKeeper->setInterval(1000);
  connect(MarksKeeper, &QTimer::timeout, this, [this] {
    for (const auto& document : documents_) KeepMarksQuietly(*document);
  });
  MarksPanel->OnMarksChanged = [this] { MarksKeeper->start(); };
  // After Ctrl+B and the name, the keys go back to the bytes.
  MarksPanel->OnNamed = [this] { FocusActiveEditor(); };
}

void TForm1::MarkSelection() {
  TOpenDocument* document = DocumentOfPage(PC->currentWidget());
  if (!document) return;
  const TKHexEditor& editor = *ActiveEditor();
  const std::int64_t first = FirstSelectedByte(editor.SelStart(), editor.SelEnd());
  // With nothing selected, the byte at the caret.
  const std::int64_t count = std::max<std::int64_t>(SelectedBytes(editor.SelStart(), editor.SelEnd()), 1);
  if (first >= editor.DataSize()) {
    StatusLine->SetNotice("No bytes to mark here");
    return;
  }
  const std::size_t n = document->Document->Marks().Count();
  dhe::TKMark mark;
  mark.Start = first;
  mark.End = first + count;
  mark.Name = "Mark " + std::to_string(n + 1);
  mark.Color = kMarkColors[n % std::size(kMarkColors)].Rgb;
  const std::uint64_t id = document->Document->AddMark(mark);
  if (id == 0) return;
  // The list shows the new mark with its name ready to be typed over.
  MarksPanel->SetDocument(document->Document);
  ToolPanels->setCurrentWidget(MarksPanel);
  ToolPanels->show();
  MarksPanel->EditName(id);
}

void TForm1::ShowMarksPanel() {
  if (ToolPanels->isVisible() && ToolPanels->currentWidget() == MarksPanel) {
    ToolPanels->hide();
    FocusActiveEditor();
    return;
  }
  ToolPanels->setCurrentWidget(MarksPanel);
  ToolPanels->show();
  MarksPanel->Table->setFocus(Qt::OtherFocusReason);
}

void TForm1::ExportMarks() {
  TOpenDocument* document = DocumentOf(*MarksPanel->Document());
  if (!document) return;
  const std::optional<std::string> name = modal_.SaveFileName(this, FolderOfFile(document->FileName));
  if (!name) return;
  if (!ReplaceWholeFile(*name, ExportMarksJson(document->Document->Marks().All())))
    throw dhe::EKFileError("Unable to write the marks to \"" + *name + "\".");
  StatusLine->SetNotice("Marks exported");
}

void TForm1::ImportMarks() {
  TOpenDocument* document = DocumentOf(*MarksPanel->Document());
  if (!document) return;
  const std::vector<std::string> names = modal_.OpenFileNames(this);
  if (names.empty()) return;
  // All of the file or nothing: a malformed one is told in the box and adds no mark.
  const std::vector<dhe::TKMark> marks = ImportMarksFile(names.front());
  int added = 0;
  for (const dhe::TKMark& mark : marks) added += document->Document->AddMark(mark) != 0 ? 1 : 0;
  StatusLine->SetNotice(added == 1 ? "1 mark imported" : std::to_string(added) + " marks imported");
}

void TForm1::RestoreMarks(TOpenDocument& document) {
  if (marksFolder_.empty() || document.FileName.empty()) return;
  // The file was just read, so its key can be read too; should it fail, the tab opens without
  // marks, and says why.
  try {
    document.MarksKey = KeyOfFile(document.FileName);
  } catch (const dhe::EKError& error) {
    StatusLine->SetNotice(std::string("The marks could not be read: ") + error.what());
    return;
  }
  TRestoredMarks kept = LoadMarks(marksFolder_, document.FileName, document.MarksKey);
  document.SeenMarks = std::move(kept.OnDisk);
  switch (kept.Kind) {
    case TRestoredKind::None: return;
    case TRestoredKind::Restored: break;
    case TRestoredKind::Flagged:
      StatusLine->SetNotice("The file changed since its marks were kept: check the flagged marks");
      break;
    case TRestoredKind::Offered: {
      const std::string title = "Marks were kept for \"" + kept.OldPath + "\".";
      const std::string text = "That file had the same bytes as this one. Take its " +
                               std::to_string(kept.Marks.size()) + (kept.Marks.size() == 1 ? " mark?" : " marks?");
      if (modal_.AskYesNoCancel(this, title, text) != TModalAnswer::Yes) return;
      break;
    }
  }
  document.Document->SetMarks(kept.Marks);
  document.KeptMarks = document.Document->Marks().All();
}

void TForm1::KeepMarks(TOpenDocument& document) {
  if (marksFolder_.empty() || document.FileName.empty()) return;
  // Marks made on unsaved bytes would not fit the file; the file keeps those of its own bytes.
  std::vector<dhe::TKMark> marks = AtSavePoint(document) ? document.Document->Marks().All() : document.KeptMarks;
  if (marks == document.KeptMarks && !document.MarksKeyChanged) return;
  SaveMarks(marksFolder_, document.FileName, document.MarksKey, marks, document.SeenMarks);
  // What this copy kept is what it has seen; the marks another copy kept stay theirs until the
  // file opens again here.
  document.SeenMarks = marks;
  document.KeptMarks = std::move(marks);
  document.MarksKeyChanged = false;
}

void TForm1::KeepMarksQuietly(TOpenDocument& document) {
  // Closing goes on whatever happens to the marks: the bytes matter more.
  try {
    KeepMarks(document);
  } catch (const dhe::EKError& error) {
    StatusLine->SetNotice(std::string("The marks could not be kept: ") + error.what());
  }
}

void TForm1::MarksSaved(TOpenDocument& document) {
  // The file holds the bytes shown now: its key and its marks are those of now. The save has
  // worked whatever happens to the marks: a failure to keep them is a notice, not an error.
  if (marksFolder_.empty()) return;
  try {
    document.MarksKey = KeyOfFile(document.FileName);
    document.MarksKeyChanged = true;
  } catch (const dhe::EKError& error) {
    StatusLine->SetNotice(std::string("The marks could not be kept: ") + error.what());
    return;
  }
  KeepMarksQuietly(document);
}

}  // namespace app
