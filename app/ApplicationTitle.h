// The program's name, as its windows and the system show it.
#pragma once

namespace app {

inline constexpr const char* kApplicationTitle = "Dorvane Hex Editor";

}  // namespace app
