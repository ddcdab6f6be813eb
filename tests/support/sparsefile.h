// A sparse file of a given size, with a text written at an offset, in a folder removed at the end.
#pragma once

#include <cstdint>
#include <string>

#include "support/tempfolder.h"

namespace dhe::test {

// Creates (or empties) the file, marks it sparse where the file system needs asking, sets its
// size and writes the text at the offset. False when any of it fails.
bool WriteSparseFile(const std::string& name, std::int64_t size, std::int64_t at, const std::string& text);

class SparseFile {
 public:
  SparseFile(std::int64_t size, std::int64_t at = 0, const std::string& text = {})
      : name_(folder_.Path() + "/sparse.bin"), ok_(WriteSparseFile(name_, size, at, text)) {}
  bool Ok() const { return ok_; }
  const std::string& Name() const { return name_; }
  const std::string& Folder() const { return folder_.Path(); }

 private:
  TempDirectory folder_{"dhe-sparse-"};
  std::string name_;
  bool ok_;
};

}  // namespace dhe::test
