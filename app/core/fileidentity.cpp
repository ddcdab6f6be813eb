#include "app/core/fileidentity.h"

namespace app {

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<TFileIdentity> first = IdentityOf(a), second = IdentityOf(b);
  if (first && second) return *first == *second;
  // A file gone from both names (or from one): only the same place can be the same file.
  return !first && !second && CanonicalFileName(a) == CanonicalFileName(b);
}

}  // namespace app
