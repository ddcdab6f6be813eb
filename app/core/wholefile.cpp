#include "app/core/wholefile.h"

#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"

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
