// The main window's view of one document: the control plus the name of the file it came from.
#pragma once

#include <cstdint>
#include <string>

#include "editor/view/khexeditor.h"

namespace app {

class TKHexEditor : public dhe::TKHexEditor {
 public:
  // The name exactly as it was given to OpenFile; empty until the file has been loaded.
  std::string FileName;

  // Writes bytes over the data from at, the way overwrite typing does, as one step of the
  // history; the selection stays. False when the view is read-only or the bytes would reach
  // past the end of the data.
  bool OverwriteAt(std::int64_t at, const std::string& bytes);
};

}  // namespace app
