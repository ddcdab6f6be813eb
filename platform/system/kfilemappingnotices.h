// What each system's half of the file mappings gives the shared part: the wait of the thread
// that serves other programs' requests for held files, and the wake-up of the event loop that
// tells the owners. Only the mappings' own sources include it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace dhe {

// Whether the system announces requests for held files, so that a thread must serve them.
bool FileChangesAnnounced();
// Waits until the system announces a request for some held file, a read of a view faults,
// WakeNoticeService is called, or timeout passes (none when negative); drains what woke it.
// False when the service is to stop.
bool AwaitFileChangeNotices(std::chrono::milliseconds timeout);
// Makes AwaitFileChangeNotices return at once, false from then on when stop is set. False when
// the service's thread does not run in this process (a forked child), which must not wait for it.
bool WakeNoticeService(bool stop);
// Makes FileChangeNoticeHandle readable, and drains it again.
void WakeEventLoop();
void DrainEventLoopWakes();
// How long the system holds another program back before it lets it write anyway.
std::chrono::milliseconds SystemGracePeriod();
// The program the system holds back for the held file fd, as "name, process N"; empty when it
// cannot be told.
std::string WaitingProgram(std::intptr_t fd);

}  // namespace dhe
