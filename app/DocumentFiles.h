// The files of the open documents: saving one in place with a backup, the question about unsaved
// changes, and what other programs did to a file meanwhile.
#pragma once

#include <functional>
#include <string>

#include "app/core/filestamp.h"
#include "app/core/savewithbackup.h"

class QWidget;
class TProgressGate;

namespace app {

class TKHexEditor;
class TModalInteraction;
class TOpenTabs;

class TDocumentFiles {
 public:
  struct TCallbacks {
    std::function<void(const std::string& text)> Notice;  // a line for the status bar
    // The document of the view was saved: its tab loses the star.
    std::function<void(const TKHexEditor& editor)> Saved;
  };

  // The program's own writes to a tab's file are followed from now until this goes.
  TDocumentFiles(QWidget& window, TOpenTabs& tabs, TModalInteraction& modal, TCallbacks callbacks);
  ~TDocumentFiles();
  TDocumentFiles(const TDocumentFiles&) = delete;
  TDocumentFiles& operator=(const TDocumentFiles&) = delete;

  // Whether the document's bytes differ from its file as opened or last saved.
  static bool Changed(const TKHexEditor& editor);
  // Asks whether to save the view's changed document; false when the user cancelled.
  bool AskSaveChanges(TKHexEditor& editor);
  // Writes the document to its file, keeping a backup copy; afterwards it is unchanged.
  // False when the file changed on disk and the user chose not to overwrite it.
  bool SaveWithBackup(TKHexEditor& editor);
  // How saves ask and tell: a save that keeps no backup asks first; one in place cannot stop.
  TSaveHooks SaveHooks(TProgressGate& progress);
  // Tells once, in the status bar, that the active document's file changed on disk; after
  // another tab became the active one, tells it again.
  void NoticeChangeOnDisk();
  void ActiveTabChanged();

 private:
  // A write of the program's own to a tab's file is no other program's change: its stamp follows.
  void FileWritten(const std::string& target);

  QWidget& window_;
  TOpenTabs& tabs_;
  TModalInteraction& modal_;
  TCallbacks callbacks_;
  TFileStamp toldStamp_;  // the change on disk the status bar last told of
};

}  // namespace app
