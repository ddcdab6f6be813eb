// A lock that running copies of the program take before they change a file they share (the
// marks of a file): each reads what the others wrote before it writes, and none writes between.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace app {

class TFileLock {
 public:
  // How long a copy waits for another that holds the lock: long enough for any write of marks,
  // short enough that a copy that hangs while holding it cannot freeze this one.
  static constexpr std::chrono::milliseconds kDefaultWait{2000};

  // Takes the lock, on a file of its own at fileName that holds nothing and is made when missing
  // (a link or other non-file there is replaced, never followed). Raises EKFileError when it
  // cannot be made, or when another holder still has it after wait.
  explicit TFileLock(const std::string& fileName, std::chrono::milliseconds wait = kDefaultWait);
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  // Lets it go.
  ~TFileLock();

 private:
  std::intptr_t handle_ = -1;  // a descriptor, or on Windows a handle
};

}  // namespace app
