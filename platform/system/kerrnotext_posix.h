// The system's words for an errno value, read in a way that is safe with threads.
#pragma once

#include <string.h>

#include <string>
#include <type_traits>

namespace dhe {

inline std::string ErrnoText(int error) {
  char buffer[256] = {};
  // The GNU strerror_r returns its text, which may not be the buffer; the POSIX one fills the buffer.
  const auto result = ::strerror_r(error, buffer, sizeof buffer);
  if constexpr (std::is_same_v<std::remove_const_t<decltype(result)>, char*>)
    return result;
  else
    return buffer;
}

}  // namespace dhe
