// The main window's view of one document: the control, and a value written whole as one step.
#pragma once

#include <cstdint>
#include <string>

#include "editor/view/khexeditor.h"

namespace app {

class TKHexEditor : public dhe::TKHexEditor {
 public:
  // Writes bytes over the data from at, the way overwrite typing does, as one step of the
  // history; the selection stays. False when the view is read-only or the bytes would reach
  // past the end of the data.
  bool OverwriteAt(std::int64_t at, const std::string& bytes);
};

}  // namespace app
