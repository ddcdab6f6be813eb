#include "app/SearchCommands.h"

#include <utility>

#include "app/DocumentView.h"
#include "app/ListPanels.h"
#include "app/OpenTabs.h"
#include "app/ProgressGate.h"
#include "app/core/statustext.h"
#include "platform/system/kerrors.h"

namespace app {

TSearchCommands::TSearchCommands(QWidget& window, TOpenTabs& tabs, TListPanels& lists, TCallbacks callbacks)
    : window_(window), tabs_(tabs), lists_(lists), callbacks_(std::move(callbacks)) {}

void TSearchCommands::Find(const TFindRequest& request, bool fromBeginning) {
  TKHexEditor* editor = tabs_.ActiveEditor();
  if (!editor) return;
  // "From beginning" moves the caret first, and it stays there when nothing is found.
  if (fromBeginning) GoToOffset(0);
  lastFind_ = request;
  // After a match the keyboard goes to the bytes, so typing replaces it; after a miss it stays
  // in the dialog, to mend the text.
  if (Search(*editor, request, TFindDirection::Forward)) callbacks_.ReturnToView();
}

void TSearchCommands::FindAgain(TFindDirection direction) {
  TKHexEditor* editor = tabs_.ActiveEditor();
  if (!editor) return;
  if (!lastFind_) {
    callbacks_.AskWhatToFind();  // nothing to repeat yet
    return;
  }
  Search(*editor, *lastFind_, direction);
}

void TSearchCommands::FindAll(const TFindRequest& request) {
  if (!tabs_.Active()) return;
  lastFind_ = request;  // F3 goes on from here with the same pattern
  lists_.FindAll(request);
}

void TSearchCommands::GoToOffset(std::int64_t offset) {
  TKHexEditor* editor = tabs_.ActiveEditor();
  if (!editor) return;
  editor->SetSelStart({offset, 0});  // the editor keeps the position inside the data
  editor->SetSelEnd({offset, 0});
  editor->SetTopLine(offset / editor->LineSize());
}

bool TSearchCommands::Search(TKHexEditor& editor, const TFindRequest& request, TFindDirection direction) {
  dhe::TKEditSearchData data = SearchData(request, direction);
  TProgressGate progress(editor.Document(), &window_, "Searching...");
  const bool ran = editor.ExecuteCommand(dhe::ecSearch, &data);
  // A pattern that is no pattern is told in a box, with where it goes wrong.
  if (data.ErrorReason == dhe::eerPattern) throw dhe::EKError(data.ErrorText);
  callbacks_.Notice(SearchNotice(data, ran));
  return ran && data.ErrorReason == dhe::eerNone;
}

}  // namespace app
