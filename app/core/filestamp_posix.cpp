#include "app/core/filestamp.h"

#include <sys/stat.h>

namespace app {

TFileStamp StampOf(const std::string& fileName) {
  struct stat st{};
  if (::stat(fileName.c_str(), &st) != 0) return {};
  return {true, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
          std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace app
