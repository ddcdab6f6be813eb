// The main window's view of one document: the control plus the name of the file it came from.
#pragma once

#include <string>

#include "editor/view/khexeditor.h"

namespace app {

class TKHexEditor : public dhe::TKHexEditor {
 public:
  // The name exactly as it was given to OpenFile; empty until the file has been loaded.
  std::string FileName;
};

}  // namespace app
