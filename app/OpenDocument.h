// A document the main window has open: its bytes and history, the file they came from and how
// that file was when last read or written here, and the tab and views that show it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/filestamp.h"
#include "app/core/findall.h"
#include "app/core/markdecorations.h"
#include "app/core/markstore.h"

class QWidget;

namespace dhe {
class TKHexDocument;
class TQtControlHost;
}  // namespace dhe

namespace app {

class TKHexEditor;

struct TOpenDocument {
  std::shared_ptr<dhe::TKHexDocument> Document;
  std::string FileName;
  // The file as it was when it was last read or written here.
  TFileStamp Stamp;
  // The tab, and the host of the view it shows.
  QWidget* Page = nullptr;
  dhe::TQtControlHost* Host = nullptr;
  // Every view refuses to change the bytes: the user may not write the file, or said so.
  bool ReadOnly = false;
  // The file's key and the marks kept for it (as they fit its bytes on disk); a key that changed
  // (the file was saved) is written even when the marks did not change.
  TMarkFileKey MarksKey;
  std::vector<dhe::TKMark> KeptMarks;
  bool MarksKeyChanged = false;
  // The marks of the file's record as this copy of the program last read or wrote them: what the
  // record holds beyond them another running copy kept meanwhile (SaveMarks merges).
  std::vector<dhe::TKMark> SeenMarks;
  // The views that show the document, the tab's own first.
  std::vector<TKHexEditor*> Views;
  // What every view tints: the marks, and the matches of the document's last find-all.
  std::unique_ptr<TMarkDecorations> MarkTints;
  std::unique_ptr<TFindAllRun> FindAll;
};

}  // namespace app
