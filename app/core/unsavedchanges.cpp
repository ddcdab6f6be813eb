#include "app/core/unsavedchanges.h"

#include "editor/document/khexdocument.h"

namespace app {

bool HasUnsavedChanges(const dhe::TKHexDocument& document) { return document.DiffersFromSavePoint(); }

}  // namespace app
