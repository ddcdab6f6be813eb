#include "app/core/wholefile.h"

#include "platform/kerrors.h"
#include "platform/kfilewrite.h"

namespace app {

bool ReplaceWholeFile(const std::string& path, const std::string& contents) {
  try {
    dhe::TKFileWrite file(path);
    file.WriteBuffer(contents.data(), std::int64_t(contents.size()));
    file.Commit();
    return true;
  } catch (const dhe::EKFileError&) {
    return false;
  }
}

}  // namespace app
