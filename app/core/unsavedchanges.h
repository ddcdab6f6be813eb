// Whether a document holds changes that its file does not.
#pragma once

namespace dhe {
class TKHexDocument;
}

namespace app {

// True when the document's bytes differ from the file as it was opened or last saved. Caret moves
// alone change nothing. Besides the document's own Modified, this also counts undoing past the
// save point: those bytes are no longer the saved ones either.
bool HasUnsavedChanges(const dhe::TKHexDocument& document);

}  // namespace app
