#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "app/core/filelock.h"
#include "platform/system/kerrnotext_posix.h"
#include "platform/system/kerrors.h"

namespace app {

namespace {

// The lock's file, opened without following a link; what is there and not a plain file goes.
int OpenLockFile(const std::string& fileName) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) {
      struct stat st{};
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
      ::close(fd);
    } else if (const int error = errno; error != ELOOP) {
      throw dhe::FileError("create", fileName, dhe::ErrnoText(error));
    }
    ::unlink(fileName.c_str());
  }
  throw dhe::FileError("create", fileName, "something else keeps taking its place");
}

}  // namespace

TFileLock::TFileLock(const std::string& fileName, std::chrono::milliseconds wait) {
  const int fd = OpenLockFile(fileName);
  const auto until = std::chrono::steady_clock::now() + wait;
  // Asked again and again rather than waited on: a holder that never lets go costs only the wait.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
      ::close(fd);
      throw dhe::FileError("lock", fileName,
                           error == EWOULDBLOCK ? "another copy of the program holds it" : dhe::ErrnoText(error));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  handle_ = fd;
}

TFileLock::~TFileLock() {
  // Closing lets the lock go.
  if (handle_ >= 0) ::close(int(handle_));
}

}  // namespace app
