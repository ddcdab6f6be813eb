#include "app/core/unsavedchanges.h"

#include <algorithm>

#include "editor/view/khexeditor.h"

namespace app {

bool HasUnsavedChanges(const dhe::TKCustomHexEditor& editor) {
  if (editor.Modified()) return true;
  // After undoing below the save point the records between the present position and the save
  // point wait for redo; any of them that changed bytes separates the data from the file.
  const dhe::TKHexEditorChangeList& undo = editor.UndoList();
  const std::int32_t savePoint = std::min(undo.SaveIndex(), undo.Count() - 1);
  for (std::int32_t i = undo.Index() + 1; i <= savePoint; ++i)
    if (undo.Item(i).Kind != dhe::ckCaretPos) return true;
  return false;
}

}  // namespace app
