// Mappings held by read leases: the kernel sends a signal to the lease holder before another
// process may open the file for writing or truncate it, and holds that process back until the
// lease is let go (or a grace period of the system's runs out).
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <vector>

#include "platform/system/kallocation.h"
#include "platform/system/kerrors.h"
#include "platform/system/kfilecopy_posix.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kuserfolders.h"

namespace dhe {

namespace {

using Clock = std::chrono::steady_clock;

// Set by the signal handler, cleared by ServiceFileChangeNotices.
volatile sig_atomic_t noticePending = 0;
int noticePipe[2] = {-1, -1};

void OnLeaseBreak(int, siginfo_t*, void*) {
  const int saved = errno;
  noticePending = 1;
  const char byte = 1;
  if (noticePipe[1] >= 0) (void)!::write(noticePipe[1], &byte, 1);
  errno = saved;
}

// The mappings alive now; only the thread of the event loop touches them.
std::vector<TKFileMapping*>& Mappings() {
  static std::vector<TKFileMapping*> all;
  return all;
}

bool Alive(TKFileMapping* m) { return std::find(Mappings().begin(), Mappings().end(), m) != Mappings().end(); }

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

std::function<void(const std::string&)>& MessageHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

void Tell(const std::string& message) {
  if (MessageHandler()) MessageHandler()(message);
}

// The system's grace period, less a margin for the event loop to come round.
std::chrono::milliseconds& GiveUpDelay() {
  static std::chrono::milliseconds delay = [] {
    long seconds = 45;
    std::ifstream("/proc/sys/fs/lease-break-time") >> seconds;
    return std::chrono::milliseconds(std::max<long>(500, seconds * 1000 - 3000));
  }();
  return delay;
}

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The program the kernel holds back in its open or truncate of the file under our lease, as
// "name, process N", from the lease's waiters in /proc/locks; empty when it cannot be told.
std::string WaitingProgram(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return {};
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

std::string WaitingMessage(const std::string& fileName, const std::string& program, std::chrono::milliseconds left) {
  const std::string who = program.empty() ? "another program" : "another program (" + program + ")";
  const long seconds = long(std::max<std::int64_t>(1, left.count() / 1000));
  return "\"" + fileName + "\" is too large to copy into memory or to disk, and " + who +
         " is waiting to write it. Close its tab to let that program go on at once, or keep the bytes shown with "
         "\"Save as\" elsewhere within " + std::to_string(seconds) +
         " seconds. After that the program is let through, and the bytes of the file that were not changed here can "
         "no longer be shown or saved.";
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
  std::unique_ptr<TKFileMapping> mapping(new TKFileMapping);
  mapping->fileName_ = fileName;
  mapping->fd_ = fd;
  mapping->held_ = true;
  mapping->mapped_ = p;
  mapping->bytes_ = static_cast<const std::uint8_t*>(p);
  mapping->size_ = std::int64_t(st.st_size);
  Mappings().push_back(mapping.get());
  return mapping;
}

TKFileMapping::~TKFileMapping() {
  auto& all = Mappings();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (mapped_) ::munmap(mapped_, std::size_t(size_));
  if (fd_ >= 0) {
    if (held_) ::fcntl(int(fd_), F_SETLEASE, F_UNLCK);
    ::close(int(fd_));
  }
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
  ::munmap(mapped_, std::size_t(size_));
  mapped_ = p;
  bytes_ = static_cast<const std::uint8_t*>(p);
  ::fcntl(int(fd_), F_SETLEASE, F_UNLCK);
  ::close(int(fd_));
  fd_ = copy;
  held_ = false;
  return true;
}

void TKFileMapping::Detach() {
  if (!held_) return;
  std::unique_ptr<std::uint8_t[]> copy;
  if (AllocationAllowed(std::size_t(size_))) copy.reset(new (std::nothrow) std::uint8_t[std::size_t(size_)]);
  if (copy) {
    std::memcpy(copy.get(), mapped_, std::size_t(size_));
    copy_ = std::move(copy);
    bytes_ = copy_.get();
    ::munmap(mapped_, std::size_t(size_));
    mapped_ = nullptr;
    ::fcntl(int(fd_), F_SETLEASE, F_UNLCK);
    ::close(int(fd_));
    fd_ = -1;
    held_ = false;
  } else if (!DetachToDisk()) {
    throw EKOutOfMemory();
  }
  waiting_ = false;
  if (OnMoved) OnMoved();
}

// Zero pages take the file's place at the same address before the lease goes, so no read ever
// sees the other program's bytes or a page past a shrunken end.
void TKFileMapping::GiveUp() {
  if (!held_) return;
  void* p = ::mmap(mapped_, std::size_t(size_), PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    ::munmap(mapped_, std::size_t(size_));
    mapped_ = nullptr;
    bytes_ = nullptr;
    size_ = 0;
  }
  ::fcntl(int(fd_), F_SETLEASE, F_UNLCK);
  ::close(int(fd_));
  fd_ = -1;
  held_ = false;
  lost_ = true;
  waiting_ = false;
  if (OnMoved) OnMoved();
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

void ServiceFileChangeNotices() {
  const bool pending = noticePending;
  noticePending = 0;
  if (pending) {
    char drained[64];
    while (noticePipe[0] >= 0 && ::read(noticePipe[0], drained, sizeof drained) > 0) {
    }
  }
  // A copy: detaching may tell the owner, who may drop other mappings.
  const std::vector<TKFileMapping*> all = Mappings();
  const Clock::time_point now = Clock::now();
  for (TKFileMapping* m : all) {
    if (!Alive(m)) continue;
    // A mapping that could not be copied is tried once more only when its time is up.
    const bool due = m->waiting_ && now - m->waitingSince_ >= GiveUpDelay();
    if (!due && !(!m->waiting_ && pending && m->ChangeAnnounced())) continue;
    try {
      m->Detach();
      continue;
    } catch (const EKOutOfMemory&) {
    }
    if (!m->waiting_) {
      m->waiting_ = true;
      m->waitingSince_ = now;
      Tell(WaitingMessage(m->fileName_, WaitingProgram(int(m->fd_)), GiveUpDelay()));
    } else {
      const std::string name = m->fileName_;
      m->GiveUp();
      Tell("Another program changed \"" + name +
           "\" while its bytes could be kept nowhere else. The bytes of the file that were not changed here are lost: "
           "they show as zeros, and the tab can no longer be saved.");
    }
  }
}

int FileNoticeDelayMs() {
  int soonest = -1;
  const Clock::time_point now = Clock::now();
  for (const TKFileMapping* m : Mappings()) {
    if (!m->waiting_) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m->waitingSince_ + GiveUpDelay() - now);
    const int ms = int(std::max<std::int64_t>(0, left.count()));
    soonest = soonest < 0 ? ms : std::min(soonest, ms);
  }
  return soonest;
}

void SetGiveUpDelay(std::chrono::milliseconds delay) { GiveUpDelay() = delay; }

void SetFileHoldMessageHandler(std::function<void(const std::string& message)> handler) {
  MessageHandler() = std::move(handler);
}

void DetachMappingsOf(const std::string& fileName) {
  const std::vector<TKFileMapping*> all = Mappings();
  for (TKFileMapping* m : all)
    if (Alive(m) && m->IsFile(fileName)) m->Detach();
}

int FileChangeNoticeHandle() { return InstallNoticeHandler() ? noticePipe[0] : -1; }

}  // namespace dhe
