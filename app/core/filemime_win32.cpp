#include "app/core/filemime.h"

namespace app {

// Windows keeps no database of contents: definitions are chosen by their fixed bytes and the
// file's extension there.
std::string MimeOfBytes(const std::string&) { return {}; }

}  // namespace app
