#include "app/core/templatesfolder.h"

#include <filesystem>
#include <system_error>

#include "platform/system/kfilepath.h"

namespace app {

std::string TemplatesFolder(const std::string& programFolder) {
  namespace fs = std::filesystem;
  const fs::path program = dhe::Utf8Path(programFolder);
  const fs::path beside = program / "Templates";
  const fs::path shared = (program / ".." / "share" / "dorvane-hex-editor" / "Templates").lexically_normal();
  std::error_code error;
  const bool useShared = !fs::is_directory(beside, error) && fs::is_directory(shared, error);
  const std::u8string chosen = ((useShared ? shared : beside) / "").generic_u8string();
  return std::string(chosen.begin(), chosen.end());
}

}  // namespace app
