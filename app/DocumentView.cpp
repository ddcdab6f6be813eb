#include "app/DocumentView.h"

namespace app {

bool TKHexEditor::OverwriteAt(std::int64_t at, const std::string& bytes) {
  if (ReadOnly() || bytes.empty() || at < 0 || at > DataSize() - std::int64_t(bytes.size())) return false;
  // A step of its own kind, so that undo takes back this value alone, not the typing, deleting
  // or caret moves around it.
  dhe::TKChangeGroup group(Document().History(), dhe::ckWriteValue);
  return OverwriteRecorded(dhe::ckDeleteBytes, at, bytes);
}

}  // namespace app
