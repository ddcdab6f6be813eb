#include "app/core/wholefile.h"

#include "platform/system/kerrors.h"
#include "platform/system/kfilewrite.h"

namespace app {

namespace {

void Replace(const std::string& path, const std::string& contents, const dhe::TKWriteOptions& options) {
  dhe::TKFileWrite file(path, options);
  file.WriteBuffer(contents.data(), std::int64_t(contents.size()));
  file.Commit();
}

}  // namespace

bool ReplaceWholeFile(const std::string& path, const std::string& contents) {
  try {
    Replace(path, contents, {});
    return true;
  } catch (const dhe::EKFileError&) {
    return false;
  }
}

void ReplaceOwnFile(const std::string& path, const std::string& contents) {
  dhe::TKWriteOptions options;
  options.ReplaceName = true;
  Replace(path, contents, options);
}

}  // namespace app
