#include "app/ListPanels.h"

#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QCoreApplication>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/DocumentView.h"
#include "app/FindAllPanel.h"
#include "app/MarksPanel.h"
#include "app/ModalInteraction.h"
#include "app/StructurePanel.h"
#include "app/core/formatcatalog.h"
#include "app/core/formatpicks.h"
#include "app/OpenTabs.h"
#include "app/core/filefolder.h"
#include "app/core/findall.h"
#include "app/core/markstore.h"
#include "app/core/statustext.h"
#include "app/core/wholefile.h"
#include "platform/system/kerrors.h"

namespace app {

TListPanels::TListPanels(TPlaces places, TOpenTabs& tabs, TModalInteraction& modal, TCallbacks callbacks)
    : places_(std::move(places)), tabs_(tabs), modal_(modal), callbacks_(std::move(callbacks)) {
  ToolPanels = new QTabWidget(places_.Split);
  ToolPanels->setObjectName(QStringLiteral("ToolPanels"));
  ToolPanels->setDocumentMode(true);
  ToolPanels->setTabsClosable(true);
  FindAllPanel = new TFindAllPanel(ToolPanels);
  ToolPanels->addTab(FindAllPanel, QStringLiteral("Find all"));
  ToolPanels->hide();
  // Closing the last list hides the area; the lists keep their contents.
  connect(ToolPanels, &QTabWidget::tabCloseRequested, this, [this](int) {
    ToolPanels->hide();
    callbacks_.FocusActiveView();
  });
  FindAllPanel->OnPick = [this](const std::shared_ptr<dhe::TKHexDocument>& document, dhe::TKMatch match) {
    TDocumentTab* open = tabs_.DocumentOf(*document);
    if (!open) return;
    SelectInDocument(*open, match.Pos, match.Pos + match.Length);
    char text[40];
    std::snprintf(text, sizeof text, "Match at 0x%llX", static_cast<unsigned long long>(match.Pos));
    callbacks_.Notice(text);
  };
  MarksPanel = new TMarksPanel(ToolPanels);
  ToolPanels->addTab(MarksPanel, QStringLiteral("Marks"));
  MarksPanel->OnPick = [this](const dhe::TKMark& mark) {
    if (TDocumentTab* document = tabs_.DocumentOf(*MarksPanel->Document())) SelectInDocument(*document, mark.Start, mark.End);
  };
  MarksPanel->OnExport = [this] { ExportMarks(); };
  MarksPanel->OnImport = [this] { ImportMarks(); };
  // Marks are kept a moment after they change, not only when the tab closes: a program that
  // is killed or a machine that goes down keeps them too.
  MarksKeeper = new QTimer(places_.Window);
  MarksKeeper->setSingleShot(true);
  MarksKeeper->setInterval(1000);
  connect(MarksKeeper, &QTimer::timeout, this, [this] {
    for (const auto& document : tabs_.All()) KeepMarksQuietly(*document->Open);
  });
  MarksPanel->OnMarksChanged = [this] { MarksKeeper->start(); };
  // After Ctrl+B and the name, the keys go back to the bytes.
  MarksPanel->OnNamed = [this] { callbacks_.FocusActiveView(); };
  CreateStructurePanel();
}

TListPanels::~TListPanels() = default;

std::vector<std::string> TListPanels::FormatFolders() const {
  std::vector<std::string> folders{ShippedFormatsFolder(FileNameFromQt(QCoreApplication::applicationDirPath())),
                                   UserFormatsFolder()};
  if (callbacks_.FormatsFolder && !callbacks_.FormatsFolder().empty()) folders.push_back(callbacks_.FormatsFolder());
  return folders;
}

void TListPanels::CreateStructurePanel() {
  picks_ = std::make_unique<TFormatPicks>(places_.FormatPicksFile.empty() ? TFormatPicks::DefaultFile()
                                                                          : places_.FormatPicksFile);
  StructurePanel = new TStructurePanel(FormatFolders(), ToolPanels);
  ToolPanels->addTab(StructurePanel, QStringLiteral("Structure"));
  // Chosen by its tab too: it shows the active file from then on.
  connect(ToolPanels, &QTabWidget::currentChanged, this, [this] { FollowActive(); });
  StructurePanel->OnPick = [this](std::int64_t offset, std::int64_t size) {
    if (TDocumentTab* document = tabs_.DocumentOf(*StructurePanel->Document()))
      SelectInDocument(*document, offset, offset + size);
  };
  StructurePanel->OnWrite = [this](std::int64_t offset, const std::string& bytes) {
    TDocumentTab* document = tabs_.DocumentOf(*StructurePanel->Document());
    return document && document->Views.front()->OverwriteAt(offset, bytes);
  };
  StructurePanel->OnAskDefinition = [this] {
    return modal_.DefinitionFileName(places_.Window, UserFormatsFolder()).value_or(std::string());
  };
  StructurePanel->OnAskFolder = [this] {
    const std::string now = callbacks_.FormatsFolder ? callbacks_.FormatsFolder() : std::string();
    const std::optional<std::string> folder =
        modal_.FolderName(places_.Window, "Folder of format definitions", now.empty() ? UserFormatsFolder() : now);
    if (!folder || *folder == now) return false;
    if (callbacks_.SetFormatsFolder) callbacks_.SetFormatsFolder(*folder);
    StructurePanel->SetFormatFolders(FormatFolders());
    return true;
  };
  StructurePanel->OnRecall = [this](const std::string& fileName) { return picks_->PickFor(fileName); };
  StructurePanel->OnPicked = [this](const std::string& fileName, const std::string& definition) {
    try {
      picks_->Remember(fileName, definition);
    } catch (const dhe::EKError& e) {
      callbacks_.Notice(std::string("The pick is not kept: ") + e.what());
    }
  };
}

void TListPanels::ShowStructurePanel() {
  if (ToolPanels->isVisible() && ToolPanels->currentWidget() == StructurePanel) {
    ToolPanels->hide();
    callbacks_.FocusActiveView();
    return;
  }
  ToolPanels->setCurrentWidget(StructurePanel);
  ToolPanels->show();
  // A tree wants more rows than a list: the panels take two fifths of the height at least.
  const QList<int> sizes = places_.Split->sizes();
  const int whole = sizes.value(0) + sizes.value(1);
  if (sizes.size() == 2 && whole > 0 && sizes[1] < whole * 2 / 5) places_.Split->setSizes({whole * 3 / 5, whole * 2 / 5});
  FollowActive();
  StructurePanel->Tree->setFocus(Qt::OtherFocusReason);
}

void TListPanels::FollowActive() {
  if (!ToolPanels->isVisible() || ToolPanels->currentWidget() != StructurePanel) return;
  TDocumentTab* active = tabs_.Active();
  StructurePanel->SetDocument(active ? active->Open->SharedDocument() : nullptr,
                              active ? active->Open->FileName() : std::string());
}

void TListPanels::FindAll(const TFindRequest& request) {
  TDocumentTab* document = tabs_.Active();
  if (!document) return;
  // A malformed pattern stops here, with its reason in the error box.
  dhe::TKPattern pattern = PatternOf(request.Text, request.HexDigits, request.Regex, request.CaseSensitive);
  FindAllPanel->Show(nullptr);
  FindAllPanel->Show(&document->Open->StartFindAll(std::move(pattern)));
  ToolPanels->setCurrentWidget(FindAllPanel);
  ToolPanels->show();
}

void TListPanels::ShowFindAllPanel() {
  if (ToolPanels->isVisible() && ToolPanels->currentWidget() == FindAllPanel) {
    ToolPanels->hide();
    callbacks_.FocusActiveView();
    return;
  }
  ToolPanels->setCurrentWidget(FindAllPanel);
  ToolPanels->show();
  FindAllPanel->Table->setFocus(Qt::OtherFocusReason);
}

void TListPanels::SelectInDocument(TDocumentTab& document, std::int64_t start, std::int64_t end) {
  places_.Strip->setCurrentWidget(document.Page);
  TKHexEditor& editor = *document.Views.front();
  const std::int64_t size = editor.DataSize();
  start = std::clamp<std::int64_t>(start, 0, size);
  end = std::clamp<std::int64_t>(end, start, size);
  editor.SetSelStart({start, 0});
  editor.SetSelEnd({end, 0});
  editor.ExecuteCommand(dhe::ecScrollCenter);
}

void TListPanels::MarkSelection() {
  TDocumentTab* document = tabs_.Active();
  if (!document) return;
  const TKHexEditor& editor = *tabs_.ActiveEditor();
  const std::int64_t first = FirstSelectedByte(editor.SelStart(), editor.SelEnd());
  // With nothing selected, the byte at the caret.
  const std::int64_t count = std::max<std::int64_t>(SelectedBytes(editor.SelStart(), editor.SelEnd()), 1);
  if (first >= editor.DataSize()) {
    callbacks_.Notice("No bytes to mark here");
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

void TListPanels::ShowMarksPanel() {
  if (ToolPanels->isVisible() && ToolPanels->currentWidget() == MarksPanel) {
    ToolPanels->hide();
    callbacks_.FocusActiveView();
    return;
  }
  ToolPanels->setCurrentWidget(MarksPanel);
  ToolPanels->show();
  MarksPanel->Table->setFocus(Qt::OtherFocusReason);
}

void TListPanels::ExportMarks() {
  TDocumentTab* document = tabs_.DocumentOf(*MarksPanel->Document());
  if (!document) return;
  const std::optional<std::string> name = modal_.SaveFileName(places_.Window, FolderOfFile(document->Open->FileName()));
  if (!name) return;
  if (!ReplaceWholeFile(*name, ExportMarksJson(document->Open->Document().Marks().All())))
    throw dhe::EKFileError("Unable to write the marks to \"" + *name + "\".");
  callbacks_.Notice("Marks exported");
}

void TListPanels::ImportMarks() {
  TDocumentTab* document = tabs_.DocumentOf(*MarksPanel->Document());
  if (!document) return;
  const std::vector<std::string> names = modal_.OpenFileNames(places_.Window);
  if (names.empty()) return;
  // All of the file or nothing: a malformed one is told in the box and adds no mark.
  const std::vector<dhe::TKMark> marks = ImportMarksFile(names.front());
  int added = 0;
  for (const dhe::TKMark& mark : marks) added += document->Open->Document().AddMark(mark) != 0 ? 1 : 0;
  callbacks_.Notice(added == 1 ? "1 mark imported" : std::to_string(added) + " marks imported");
}

void TListPanels::RestoreMarks(TDocumentTab& document) {
  TOpenDocument::TRestoredMarksNote note = document.Open->RestoreMarks();
  if (!note.Notice.empty()) callbacks_.Notice(note.Notice);
  if (note.Offer && modal_.AskYesNoCancel(places_.Window, note.Offer->Title, note.Offer->Text) == TModalAnswer::Yes)
    document.Open->TakeMarks(note.Offer->Marks);
}

void TListPanels::KeepMarksQuietly(TOpenDocument& document) {
  if (const std::string notice = document.KeepMarksQuietly(); !notice.empty()) callbacks_.Notice(notice);
}

}  // namespace app
