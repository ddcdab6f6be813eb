#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "app/core/fileidentity.h"
#include "platform/system/kfilepath.h"

namespace app {

std::optional<TFileIdentity> IdentityOf(const std::string& fileName) {
  struct stat st{};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0) return std::nullopt;
  return TFileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

std::string CanonicalFileName(const std::string& fileName) {
  if (fileName.empty()) return fileName;
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(fileName.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : dhe::AbsoluteFileName(fileName);
}

}  // namespace app
