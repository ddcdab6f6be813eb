// What each system's half of the file mappings tells the shared part about other programs that
// want to write a held file. Only the mappings' own sources include it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace dhe {

// Whether the system has announced a change of some held file since the last call; drains
// whatever woke the event loop for it.
bool TakeFileChangeNotices();
// How long the system holds another program back before it lets it write anyway.
std::chrono::milliseconds SystemGracePeriod();
// The program the system holds back for the held file fd, as "name, process N"; empty when it
// cannot be told.
std::string WaitingProgram(std::intptr_t fd);

}  // namespace dhe
