#include <magic.h>

#include "app/core/filemime.h"

namespace app {

std::string MimeOfBytes(const std::string& firstBytes) {
  magic_t cookie = magic_open(MAGIC_MIME_TYPE | MAGIC_ERROR);
  if (!cookie) return {};
  struct TClose {
    magic_t cookie;
    ~TClose() { magic_close(cookie); }
  } close{cookie};
  if (magic_load(cookie, nullptr) != 0) return {};
  const char* mime = magic_buffer(cookie, firstBytes.data(), firstBytes.size());
  return mime ? std::string(mime) : std::string();
}

}  // namespace app
