// The portable headers keep a Win32 handle in an integer (std::intptr_t), where POSIX keeps a file
// descriptor; the Win32 halves turn it back here.
#pragma once

#include <windows.h>

#include <cstdint>

namespace dhe {

inline HANDLE Win32Handle(std::intptr_t fd) {
  return reinterpret_cast<HANDLE>(fd);  // NOLINT(performance-no-int-to-ptr): it was stored as this integer
}

}  // namespace dhe
