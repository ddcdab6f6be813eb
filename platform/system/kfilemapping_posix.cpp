// The system calls of file mappings on Linux, which holds them by read leases: the kernel sends
// a signal to the lease holder before another process may open the file for writing or truncate
// it, and holds that process back until the lease is let go (or a grace period of the system's
// runs out). What mappings do with that is in kfilemapping.cpp.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/system/kfilecopy_posix.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kfilemappingnotices.h"
#include "platform/system/kuserfolders.h"

namespace dhe {

namespace {

// Set by the signal handler, taken by TakeFileChangeNotices in one step, so that a notice that
// arrives while it is being taken is never cleared unseen.
std::atomic<bool> noticePending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");
int noticePipe[2] = {-1, -1};

void OnLeaseBreak(int, siginfo_t*, void*) {
  const int saved = errno;
  noticePending.store(true);
  const char byte = 1;
  if (noticePipe[1] >= 0) (void)!::write(noticePipe[1], &byte, 1);
  errno = saved;
}

bool InstallNoticeHandler() {
  static const bool installed = [] {
    if (::pipe2(noticePipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    struct sigaction action{};
    action.sa_sigaction = OnLeaseBreak;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGIO, &action, nullptr) == 0;
  }();
  return installed;
}

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::unique_ptr<TKFileMapping> TKFileMapping::Open(const std::string& fileName) {
  if (!InstallNoticeHandler()) return nullptr;
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st{};
  // The lease comes first: once it is held, nobody changes the file before we let it go.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || ::fcntl(fd, F_SETSIG, SIGIO) != 0 ||
      ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  // The size again, under the lease: the file may have changed before it was taken.
  if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return nullptr;
  }
  void* p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<TKFileMapping> mapping(new TKFileMapping(fileName));
  mapping->fd_ = fd;
  mapping->held_ = true;
  mapping->mapped_ = p;
  mapping->bytes_ = static_cast<const std::uint8_t*>(p);
  mapping->size_ = std::int64_t(st.st_size);
  return mapping;
}

void TKFileMapping::ReleaseView() noexcept {
  if (mapped_) ::munmap(mapped_, std::size_t(size_));
  mapped_ = nullptr;
}

void TKFileMapping::ReleaseFile() noexcept {
  if (fd_ < 0) return;
  if (held_) ::fcntl(int(fd_), F_SETLEASE, F_UNLCK);
  ::close(int(fd_));
  fd_ = -1;
}

// Anonymous pages laid over the file's at the same address: a read never faults.
bool TKFileMapping::ZeroView() noexcept {
  return ::mmap(mapped_, std::size_t(size_), PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) !=
         MAP_FAILED;
}

// The program's own copy: a file with no name in the user's cache, so nobody else can reach
// it and it goes when the program does. Holes stay holes, and where the file system shares
// extents the copy costs next to nothing.
bool TKFileMapping::DetachToDisk() {
  const std::string folder = ProgramCacheFolder();
  if (folder.empty()) return false;
  int copy = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (copy < 0) {
    std::string pattern = folder + "/held-XXXXXX";
    copy = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (copy < 0) return false;
    ::unlink(pattern.c_str());
  }
  void* p = MAP_FAILED;
  if (CopyFileKeepingHoles(int(fd_), copy, size_) == 0)
    p = ::mmap(nullptr, std::size_t(size_), PROT_READ, MAP_SHARED, copy, 0);
  if (p == MAP_FAILED) {
    ::close(copy);
    return false;
  }
  ReleaseView();
  ReleaseFile();
  mapped_ = p;
  bytes_ = static_cast<const std::uint8_t*>(p);
  fd_ = copy;
  held_ = false;
  return true;
}

bool TKFileMapping::IsFile(const std::string& fileName) const {
  struct stat mine{}, named{};
  return held_ && ::fstat(int(fd_), &mine) == 0 && ::stat(fileName.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
         mine.st_ino == named.st_ino;
}

bool TKFileMapping::ChangeAnnounced() const {
  // While a break is pending the lease reads as the kind it is being broken to.
  return held_ && ::fcntl(int(fd_), F_GETLEASE) != F_RDLCK;
}

// The pipe is drained before the flag is taken: a notice arriving in between leaves its byte in
// the pipe, which wakes the event loop once more, rather than a flag nobody is woken to read.
bool TakeFileChangeNotices() {
  char drained[64];
  while (noticePipe[0] >= 0 && ::read(noticePipe[0], drained, sizeof drained) > 0) {
  }
  return noticePending.exchange(false);
}

std::chrono::milliseconds SystemGracePeriod() {
  long seconds = 45;
  std::ifstream("/proc/sys/fs/lease-break-time") >> seconds;
  return std::chrono::seconds(seconds);
}

// The program the kernel holds back in its open or truncate of the file under our lease, as
// "name, process N", from the lease's waiters in /proc/locks; empty when it cannot be told.
std::string WaitingProgram(std::intptr_t fd) {
  struct stat st{};
  if (::fstat(int(fd), &st) != 0) return {};
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  const std::string self = std::to_string(::getpid());
  std::ifstream locks("/proc/locks");
  std::string line, ours;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() >= 6 && f[1] != "->" && f[1] == "LEASE" && f[4] == self && f[5] == id) {
      ours = f[0];
    } else if (!ours.empty() && f.size() >= 6 && f[0] == ours && f[1] == "->") {
      const std::string name = ReadLine("/proc/" + f[5] + "/comm");
      return (name.empty() ? std::string("unknown") : name) + ", process " + f[5];
    }
  }
  return {};
}

int FileChangeNoticeHandle() { return InstallNoticeHandler() ? noticePipe[0] : -1; }

}  // namespace dhe
