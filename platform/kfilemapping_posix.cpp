// Mappings held by read leases: the kernel sends a signal to the lease holder before another
// process may open the file for writing or truncate it, and holds that process back until the
// lease is let go (or a grace period of the system's runs out).
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/kerrors.h"
#include "platform/kfilemapping.h"

namespace dhe {

namespace {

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
  mapping->fd_ = fd;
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
    ::fcntl(int(fd_), F_SETLEASE, F_UNLCK);
    ::close(int(fd_));
  }
}

void TKFileMapping::Detach() {
  if (fd_ < 0) return;
  std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[std::size_t(size_)]);
  if (!copy) throw EKOutOfMemory();
  std::memcpy(copy.get(), mapped_, std::size_t(size_));
  copy_ = std::move(copy);
  bytes_ = copy_.get();
  ::munmap(mapped_, std::size_t(size_));
  mapped_ = nullptr;
  ::fcntl(int(fd_), F_SETLEASE, F_UNLCK);
  ::close(int(fd_));
  fd_ = -1;
  if (OnMoved) OnMoved();
}

bool TKFileMapping::IsFile(const std::string& fileName) const {
  struct stat mine{}, named{};
  return fd_ >= 0 && ::fstat(int(fd_), &mine) == 0 && ::stat(fileName.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
         mine.st_ino == named.st_ino;
}

bool TKFileMapping::ChangeAnnounced() const {
  // While a break is pending the lease reads as the kind it is being broken to.
  return fd_ >= 0 && ::fcntl(int(fd_), F_GETLEASE) != F_RDLCK;
}

void ServiceFileChangeNotices() {
  if (!noticePending) return;
  noticePending = 0;
  char drained[64];
  while (noticePipe[0] >= 0 && ::read(noticePipe[0], drained, sizeof drained) > 0) {
  }
  // A copy: detaching may tell the owner, who may drop other mappings.
  const std::vector<TKFileMapping*> all = Mappings();
  for (TKFileMapping* m : all) {
    if (std::find(Mappings().begin(), Mappings().end(), m) == Mappings().end() || !m->ChangeAnnounced()) continue;
    try {
      m->Detach();
    } catch (const EKOutOfMemory&) {
      // The file stays held; the next notice tries again.
      noticePending = 1;
    }
  }
}

void DetachMappingsOf(const std::string& fileName) {
  const std::vector<TKFileMapping*> all = Mappings();
  for (TKFileMapping* m : all)
    if (std::find(Mappings().begin(), Mappings().end(), m) != Mappings().end() && m->IsFile(fileName)) m->Detach();
}

int FileChangeNoticeHandle() { return InstallNoticeHandler() ? noticePipe[0] : -1; }

}  // namespace dhe
