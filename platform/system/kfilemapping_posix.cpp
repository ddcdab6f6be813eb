// The system calls of file mappings on Linux, which holds them by read leases: the kernel sends
// a signal to the lease holder before another process may open the file for writing or truncate
// it, and holds that process back until the lease is let go (or a grace period of the system's
// runs out). The signal only wakes the program's own thread, which serves the request with no
// event loop needed. Whatever takes the file's place (a copy in memory or on disk, zero pages)
// is moved over the view in one step at the same address, so a reader on another thread reads
// the same bytes throughout. A read past the end of a file cut short behind the lease's back
// faults (SIGBUS): zero pages then take the view's place and the read goes on. What mappings do
// with all that is in kfilemapping.cpp.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/system/kallocation.h"
#include "platform/system/kfilecopy_posix.h"
#include "platform/system/kfilemapping.h"
#include "platform/system/kfilemappingnotices.h"
#include "platform/system/kuserfolders.h"

namespace dhe {

namespace {

// Written by the signal handlers, read by the service's thread.
int noticePipe[2] = {-1, -1};
// Written by the service's thread, read by the event loop.
int loopPipe[2] = {-1, -1};
std::atomic<bool> stopping{false};
pid_t serviceProcess = 0;

// The views the bus-fault handler knows, read there without a lock. An entry is taken, filled,
// and only then given its start; it loses its start first when it is emptied.
struct TViewEntry {
  std::atomic<bool> Taken{false};
  std::atomic<void*> Begin{nullptr};
  std::atomic<std::size_t> Size{0};
  std::atomic<bool> Faulted{false};
};
static_assert(std::atomic<void*>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the signal handler needs lock-free entries");
constexpr int kViewEntries = 1024;
TViewEntry views[kViewEntries];
struct sigaction previousBusAction{};

void Poke(int fd) {
  const char byte = 1;
  if (fd >= 0) (void)!::write(fd, &byte, 1);
}

void Drain(int fd) {
  char drained[64];
  while (fd >= 0 && ::read(fd, drained, sizeof drained) > 0) {
  }
}

void OnLeaseBreak(int, siginfo_t*, void*) {
  const int saved = errno;
  Poke(noticePipe[1]);
  errno = saved;
}

// Anonymous zero pages over the view the address falls in, which is marked faulted: the read
// that faulted goes on and reads zeros.
bool LayZeroPagesUnder(std::uintptr_t at) {
  for (TViewEntry& view : views) {
    void* const begin = view.Begin.load();
    const std::size_t size = view.Size.load();
    if (!begin || at < reinterpret_cast<std::uintptr_t>(begin) || at - reinterpret_cast<std::uintptr_t>(begin) >= size)
      continue;
    if (::mmap(begin, size, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED)
      return false;
    view.Faulted.store(true);
    Poke(noticePipe[1]);
    return true;
  }
  return false;
}

// A fault anywhere else goes where it went before: a handler of its own (a sanitizer's), or
// the default, which ends the process.
void OnBusFault(int signal, siginfo_t* info, void* context) {
  const int saved = errno;
  const bool ours = LayZeroPagesUnder(reinterpret_cast<std::uintptr_t>(info->si_addr));
  errno = saved;
  if (ours) return;
  if ((previousBusAction.sa_flags & SA_SIGINFO) && previousBusAction.sa_sigaction) {
    previousBusAction.sa_sigaction(signal, info, context);
    return;
  }
  if (!(previousBusAction.sa_flags & SA_SIGINFO) && previousBusAction.sa_handler != SIG_DFL &&
      previousBusAction.sa_handler != SIG_IGN) {
    previousBusAction.sa_handler(signal);
    return;
  }
  struct sigaction byDefault{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(SIGBUS, &byDefault, nullptr);
  ::raise(SIGBUS);  // delivered once this returns, if the fault itself does not come again first
}

bool InstallHandlers() {
  static const bool installed = [] {
    if (::pipe2(noticePipe, O_NONBLOCK | O_CLOEXEC) != 0 || ::pipe2(loopPipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    serviceProcess = ::getpid();
    struct sigaction lease{};
    lease.sa_sigaction = OnLeaseBreak;
    lease.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&lease.sa_mask);
    struct sigaction bus{};
    bus.sa_sigaction = OnBusFault;
    bus.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&bus.sa_mask);
    return ::sigaction(SIGIO, &lease, nullptr) == 0 && ::sigaction(SIGBUS, &bus, &previousBusAction) == 0;
  }();
  return installed;
}

// The entry of a new view, or -1 when every entry is taken.
int KnowView(void* at, std::int64_t size) {
  for (int i = 0; i < kViewEntries; ++i) {
    bool taken = false;
    if (!views[i].Taken.compare_exchange_strong(taken, true)) continue;
    views[i].Faulted.store(false);
    views[i].Size.store(std::size_t(size));
    views[i].Begin.store(at);
    return i;
  }
  return -1;
}

void ForgetView(int entry) {
  if (entry < 0) return;
  views[entry].Begin.store(nullptr);
  views[entry].Size.store(0);
  views[entry].Taken.store(false);
}

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::unique_ptr<TKFileMapping> TKFileMapping::Open(const std::string& fileName) {
  if (!InstallHandlers()) return nullptr;
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  std::unique_ptr<TKFileMapping> mapping(new TKFileMapping(fileName));
  mapping->fd_ = fd;
  struct stat st{};
  // The lease comes first: once it is held, nobody changes the file before we let it go.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || ::fcntl(fd, F_SETSIG, SIGIO) != 0 ||
      ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
    return nullptr;
  mapping->held_ = true;
  // The size again, under the lease: the file may have changed before it was taken.
  if (::fstat(fd, &st) != 0 || st.st_size <= 0) return nullptr;
  void* p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return nullptr;
  mapping->mapped_ = p;
  mapping->bytes_ = static_cast<const std::uint8_t*>(p);
  mapping->size_ = std::int64_t(st.st_size);
  mapping->viewEntry_ = KnowView(p, mapping->size_);
  if (mapping->viewEntry_ < 0 || !mapping->Publish()) return nullptr;
  return mapping;
}

void TKFileMapping::ReleaseView() noexcept {
  // The fault handler forgets the view before its address may be given to anything else.
  ForgetView(viewEntry_);
  viewEntry_ = -1;
  if (mapped_) ::munmap(mapped_, std::size_t(size_));
  mapped_ = nullptr;
}

// A copy of the program's own holds no lease; letting none go does no harm.
void TKFileMapping::ReleaseFile() noexcept {
  if (fd_ < 0) return;
  ::fcntl(int(fd_), F_SETLEASE, F_UNLCK);
  ::close(int(fd_));
  fd_ = -1;
}

// Anonymous pages laid over the view at the same address: a read never faults.
bool TKFileMapping::ZeroView() noexcept {
  return mapped_ && ::mmap(mapped_, std::size_t(size_), PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                           -1, 0) != MAP_FAILED;
}

bool TKFileMapping::ViewFaulted() const noexcept { return viewEntry_ >= 0 && views[viewEntry_].Faulted.load(); }

void TKFileMapping::DropResidentPages(std::int64_t offset, std::int64_t length) const noexcept {
  // A shared mapping of the file, never written: its pages come back from the file as they were.
  const auto page = std::int64_t(::sysconf(_SC_PAGESIZE));
  const std::int64_t from = (offset + page - 1) / page * page, to = (offset + length) / page * page;
  if (mapped_ && to > from) ::madvise(static_cast<std::uint8_t*>(mapped_) + from, std::size_t(to - from), MADV_DONTNEED);
}

namespace {

// Moves the pages at from over the view at to, in one step; the pages at from go either way.
bool MoveOver(void* from, void* to, std::size_t size) {
  if (::mremap(from, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED) return true;
  ::munmap(from, size);
  return false;
}

}  // namespace

// The copy is read-only like the file's pages, and moved over them whole.
bool TKFileMapping::CopyIntoMemory() {
  const auto size = std::size_t(size_);
  if (!AllocationAllowed(size)) return false;
  void* copy = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (copy == MAP_FAILED) return false;
  std::memcpy(copy, mapped_, size);
  if (::mprotect(copy, size, PROT_READ) != 0) {
    ::munmap(copy, size);
    return false;
  }
  return MoveOver(copy, mapped_, size);
}

// The program's own copy: a file with no name in the user's cache, so nobody else can reach
// it and it goes when the program does. Holes stay holes, and where the file system shares
// extents the copy costs next to nothing.
bool TKFileMapping::CopyToDisk(std::intptr_t& file) {
  const std::string folder = ProgramCacheFolder();
  if (folder.empty()) return false;
  int copy = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (copy < 0) {
    std::string pattern = folder + "/held-XXXXXX";
    copy = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (copy < 0) return false;
    ::unlink(pattern.c_str());
  }
  const auto size = std::size_t(size_);
  void* p = MAP_FAILED;
  if (CopyFileKeepingHoles(int(fd_), copy, size_) == 0) p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, copy, 0);
  if (p == MAP_FAILED || !MoveOver(p, mapped_, size)) {
    ::close(copy);
    return false;
  }
  file = copy;
  return true;
}

bool TKFileMapping::SameFile(const std::string& fileName) const {
  struct stat mine{}, named{};
  return held_ && ::fstat(int(fd_), &mine) == 0 && ::stat(fileName.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
         mine.st_ino == named.st_ino;
}

bool TKFileMapping::ChangeAnnounced() const {
  // While a break is pending the lease reads as the kind it is being broken to.
  return held_ && ::fcntl(int(fd_), F_GETLEASE) != F_RDLCK;
}

bool FileChangesAnnounced() { return true; }

bool AwaitFileChangeNotices(std::chrono::milliseconds timeout) {
  pollfd notice{noticePipe[0], POLLIN, 0};
  const int ms = timeout.count() < 0 ? -1 : int(std::min<std::int64_t>(timeout.count(), INT_MAX));
  (void)::poll(&notice, 1, ms);
  Drain(noticePipe[0]);
  return !stopping.load();
}

bool WakeNoticeService(bool stop) {
  if (stop) stopping.store(true);
  Poke(noticePipe[1]);
  return ::getpid() == serviceProcess;
}

void WakeEventLoop() { Poke(loopPipe[1]); }

void DrainEventLoopWakes() { Drain(loopPipe[0]); }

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

int FileChangeNoticeHandle() { return InstallHandlers() ? loopPipe[0] : -1; }

}  // namespace dhe
