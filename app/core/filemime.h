// The MIME type of a file's first bytes as the system's file-type database tells it
// ("image/png"), or empty where there is no such database (Windows) or it cannot tell.
#pragma once

#include <string>

namespace app {

std::string MimeOfBytes(const std::string& firstBytes);

}  // namespace app
