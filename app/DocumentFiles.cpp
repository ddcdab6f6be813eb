#include "app/DocumentFiles.h"

#include <utility>

#include "app/DocumentView.h"
#include "app/ModalInteraction.h"
#include "app/OpenTabs.h"
#include "app/ProgressGate.h"
#include "app/core/unsavedchanges.h"
#include "platform/system/kfilewrite.h"

namespace app {

TDocumentFiles::TDocumentFiles(QWidget& window, TOpenTabs& tabs, TModalInteraction& modal, TCallbacks callbacks)
    : window_(window), tabs_(tabs), modal_(modal), callbacks_(std::move(callbacks)) {
  dhe::SetFileWrittenHandler([this](const std::string& target) { FileWritten(target); });
}

TDocumentFiles::~TDocumentFiles() { dhe::SetFileWrittenHandler(nullptr); }

bool TDocumentFiles::Changed(const TKHexEditor& editor) { return HasUnsavedChanges(editor.Document()); }

bool TDocumentFiles::AskSaveChanges(TKHexEditor& editor) {
  const std::string title = "\"" + tabs_.DocumentOfView(editor)->Open->FileName() + "\" was changed.";
  switch (modal_.AskYesNoCancel(&window_, title, "Save changes?")) {
    case TModalAnswer::Yes: return SaveWithBackup(editor);
    case TModalAnswer::No: return true;
    case TModalAnswer::Cancel: return false;
  }
  return false;
}

bool TDocumentFiles::SaveWithBackup(TKHexEditor& editor) {
  TDocumentTab& document = *tabs_.DocumentOfView(editor);
  // Another program's changes are not overwritten without asking.
  if (StampOf(document.Open->FileName()) != document.Open->Stamp()) {
    const std::string title = "\"" + document.Open->FileName() + "\" was changed on disk.";
    const std::string text = "Another program changed or removed the file since it was opened or saved here. "
                             "Overwrite it with the bytes shown?";
    if (modal_.AskYesNoCancel(&window_, title, text) != TModalAnswer::Yes) return false;
  }
  {
    TProgressGate progress(document.Open->Document(), &window_, "Saving...");
    app::SaveWithBackup(document.Open->Document(), document.Open->FileName(), SaveHooks(progress));
  }
  // The saved file is the new base of the bytes; the previous one stays for the history.
  document.Open->Document().AdoptSavedFile(document.Open->FileName());
  document.Open->SetStamp(StampOf(document.Open->FileName()));
  editor.SetModified(false);
  callbacks_.Saved(editor);
  if (const std::string notice = document.Open->MarksSaved(); !notice.empty()) callbacks_.Notice(notice);
  return true;
}

TSaveHooks TDocumentFiles::SaveHooks(TProgressGate& progress) {
  TSaveHooks hooks;
  hooks.ConfirmNoBackup = [this](const std::string& title, const std::string& text) {
    return modal_.AskYesNoCancel(&window_, title, text) == TModalAnswer::Yes;
  };
  hooks.WritingInPlace = [&progress] { progress.RefuseCancel(); };
  return hooks;
}

void TDocumentFiles::FileWritten(const std::string& target) {
  const TFileStamp written = StampOf(target);
  for (const auto& document : tabs_.All()) {
    if (document->Open->FileName().empty()) continue;
    const TFileStamp now = StampOf(document->Open->FileName());
    if (now.Exists && now.Device == written.Device && now.Inode == written.Inode) document->Open->SetStamp(now);
  }
}

void TDocumentFiles::NoticeChangeOnDisk() {
  const TDocumentTab* document = tabs_.Active();
  if (!document || document->Open->FileName().empty()) return;
  const TFileStamp now = StampOf(document->Open->FileName());
  if (now == document->Open->Stamp() || now == toldStamp_) return;
  toldStamp_ = now;
  callbacks_.Notice(now.Exists ? "Changed on disk by another program" : "Removed from disk by another program");
}

void TDocumentFiles::ActiveTabChanged() {
  toldStamp_ = {};
  NoticeChangeOnDisk();
}

}  // namespace app
