// Whether a document holds changes that its file does not.
#pragma once

namespace dhe {
class TKCustomHexEditor;
}

namespace app {

// True when the editor's bytes differ from the file as it was opened or last saved. Caret moves
// alone change nothing. Besides the editor's own Modified, this also counts undoing past the
// save point: those bytes are no longer the saved ones either.
bool HasUnsavedChanges(const dhe::TKCustomHexEditor& editor);

}  // namespace app
