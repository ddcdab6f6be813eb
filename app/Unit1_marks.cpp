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

void TForm1::CreateMarksPanel() {
  MarksPanel = new TMarksPanel(ToolPanels);
  ToolPanels->addTab(MarksPanel, QStringLiteral("Marks"));
  MarksPanel->OnPick = [this](const dhe::TKMark& mark) {
    if (TDocumentTab* document = DocumentOf(*MarksPanel->Document())) SelectInDocument(*document, mark.Start, mark.End);
  };
  MarksPanel->OnExport = [this] { ExportMarks(); };
  MarksPanel->OnImport = [this] { ImportMarks(); };
  // Marks are kept a moment after they change, not only when the tab closes: a program that
  // is killed or a machine that goes down keeps them too.
  MarksKeeper = new QTimer(this);
  MarksKeeper->setSingleShot(true);
  MarksKeeper->setInterval(1000);
  connect(MarksKeeper, &QTimer::timeout, this, [this] {
    for (const auto& document : documents_) KeepMarksQuietly(*document->Open);
  });
  MarksPanel->OnMarksChanged = [this] { MarksKeeper->start(); };
  // After Ctrl+B and the name, the keys go back to the bytes.
  MarksPanel->OnNamed = [this] { FocusActiveEditor(); };
}

void TForm1::MarkSelection() {
  TDocumentTab* document = DocumentOfPage(PC->currentWidget());
  if (!document) return;
  const TKHexEditor& editor = *ActiveEditor();
  const std::int64_t first = FirstSelectedByte(editor.SelStart(), editor.SelEnd());
  // With nothing selected, the byte at the caret.
  const std::int64_t count = std::max<std::int64_t>(SelectedBytes(editor.SelStart(), editor.SelEnd()), 1);
  if (first >= editor.DataSize()) {
    StatusLine->SetNotice("No bytes to mark here");
    return;
  }
  const std::size_t n = document->Open->Document().Marks().Count();
  dhe::TKMark mark;
  mark.Start = first;
  mark.End = first + count;
  mark.Name = "Mark " + std::to_string(n + 1);
  mark.Color = kMarkColors[n % std::size(kMarkColors)].Rgb;
  const std::uint64_t id = document->Open->Document().AddMark(mark);
  if (id == 0) return;
  // The list shows the new mark with its name ready to be typed over.
  MarksPanel->SetDocument(document->Open->SharedDocument());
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
  TDocumentTab* document = DocumentOf(*MarksPanel->Document());
  if (!document) return;
  const std::optional<std::string> name = modal_.SaveFileName(this, FolderOfFile(document->Open->FileName()));
  if (!name) return;
  if (!ReplaceWholeFile(*name, ExportMarksJson(document->Open->Document().Marks().All())))
    throw dhe::EKFileError("Unable to write the marks to \"" + *name + "\".");
  StatusLine->SetNotice("Marks exported");
}

void TForm1::ImportMarks() {
  TDocumentTab* document = DocumentOf(*MarksPanel->Document());
  if (!document) return;
  const std::vector<std::string> names = modal_.OpenFileNames(this);
  if (names.empty()) return;
  // All of the file or nothing: a malformed one is told in the box and adds no mark.
  const std::vector<dhe::TKMark> marks = ImportMarksFile(names.front());
  int added = 0;
  for (const dhe::TKMark& mark : marks) added += document->Open->Document().AddMark(mark) != 0 ? 1 : 0;
  StatusLine->SetNotice(added == 1 ? "1 mark imported" : std::to_string(added) + " marks imported");
}

void TForm1::RestoreMarks(TDocumentTab& document) {
  TOpenDocument::TRestoredMarksNote note = document.Open->RestoreMarks();
  if (!note.Notice.empty()) StatusLine->SetNotice(note.Notice);
  if (note.Offer && modal_.AskYesNoCancel(this, note.Offer->Title, note.Offer->Text) == TModalAnswer::Yes)
    document.Open->TakeMarks(note.Offer->Marks);
}

void TForm1::KeepMarksQuietly(TOpenDocument& document) {
  if (const std::string notice = document.KeepMarksQuietly(); !notice.empty()) StatusLine->SetNotice(notice);
}

}  // namespace app
