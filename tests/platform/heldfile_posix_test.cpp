// A file held under a lease while the event loop's thread is busy and services nothing: another
// program that writes or truncates it gets through long before the system's grace period ends,
// the bytes shown stay the user's at the same address while they are being read (or, where no
// copy can be made, turn to zeros once given up), and what the owner must hear waits for
// ServiceFileChangeNotices and comes once. A file cut short behind the lease's back faults no
// read: its bytes read as zeros and the mapping is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/kallocation.h"
#include "platform/system/kfilemapping.h"
#include "support/tempfolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kSize = std::size_t(32) << 20;

std::string Pattern(std::size_t size, char seed) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = char(seed + i % 251);
  return s;
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t NonZeroBytes(const std::uint8_t* bytes, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size; ++i) count += static_cast<const volatile std::uint8_t*>(bytes)[i] != 0;
  return count;
}

long LeaseBreakSeconds() {
  long seconds = 45;
  std::ifstream("/proc/sys/fs/lease-break-time") >> seconds;
  return seconds;
}

// Sets an environment variable until the end of the scope.
class Environment {
 public:
  Environment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  ~Environment() {
    if (previous_) ::setenv(name_, previous_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// Allocations as large as `bytes` fail while it lives: the file does not fit in memory.
class MemoryShorterThan {
 public:
  explicit MemoryShorterThan(std::size_t bytes) {
    dhe::SetAllocationHook([bytes](std::size_t size) { return size < bytes; });
  }
  MemoryShorterThan(const MemoryShorterThan&) = delete;
  MemoryShorterThan& operator=(const MemoryShorterThan&) = delete;
  ~MemoryShorterThan() { dhe::SetAllocationHook(nullptr); }
};

// What the owner of a mapping hears, counted.
class Listener {
 public:
  explicit Listener(dhe::TKFileMapping& mapping) {
    mapping.OnMoved = [this] { ++Moved; };
    dhe::SetFileHoldMessageHandler([this](const std::string& message) { Told.push_back(message); });
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener() { dhe::SetFileHoldMessageHandler(nullptr); }

  int Moved = 0;
  std::vector<std::string> Told;
};

// Whether the event loop would be woken now.
bool EventLoopWoken(int waitMs) {
  pollfd handle{dhe::FileChangeNoticeHandle(), POLLIN, 0};
  return handle.fd >= 0 && ::poll(&handle, 1, waitMs) == 1;
}

enum class TWrite { TruncatingOpen, OpenThenCut };

// Another program writing the file: its open (and a truncate) waits while the file is held.
pid_t StartOtherProgram(const std::string& name, TWrite how) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  const int fd = ::open(name.c_str(), how == TWrite::TruncatingOpen ? O_RDWR | O_TRUNC : O_RDWR);
  const char other[] = "written by another program";
  const bool ok = fd >= 0 && (how != TWrite::OpenThenCut || ::ftruncate(fd, 4096) == 0) &&
                  ::pwrite(fd, other, sizeof other, 0) == ssize_t(sizeof other);
  ::_exit(ok ? 0 : 3);
}

enum class TCopy { Memory, Disk, Nowhere };

struct HeldCase {
  const char* Name;
  TCopy Copy;
  TWrite Write;
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.Name; }

class HeldFileWhileBusy : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldFileWhileBusy, TheOtherProgramGetsThroughAndTheOwnerHearsOnceServiced) {
  const HeldCase& c = GetParam();
  if (LeaseBreakSeconds() <= 10)
    GTEST_SKIP() << "the system lets a held-back program through after " << LeaseBreakSeconds()
                 << " s (/proc/sys/fs/lease-break-time): too soon to tell the program's own service from it";
  dhe::test::TempDirectory folder;
  const std::string name = folder.Path() + "/held.bin", cache = folder.Path() + "/cache";
  const std::string original = Pattern(kSize, 'h');
  WriteFile(name, original);
  const Environment cacheHome("XDG_CACHE_HOME", c.Copy == TCopy::Nowhere ? "/dev/null/no-cache" : cache);
  std::optional<MemoryShorterThan> memory;
  if (c.Copy != TCopy::Memory) memory.emplace(kSize);
  dhe::SetGiveUpDelay(std::chrono::milliseconds(300));
  std::unique_ptr<dhe::TKFileMapping> mapping = dhe::TKFileMapping::Open(name);
  if (!mapping) GTEST_SKIP() << "this file system gives no lease on " << name;
  Listener listener(*mapping);
  const std::uint8_t* const bytes = mapping->Bytes();
  ASSERT_TRUE(mapping->InFile());

  // The event loop's thread is busy reading the bytes, as a long search would, and services
  // nothing until the other program is through.
  const pid_t other = StartOtherProgram(name, c.Write);
  ASSERT_GT(other, 0);
  const Clock::time_point start = Clock::now();
  int status = 0, passes = 0, changedPasses = 0;
  bool through = false;
  while (!(through = ::waitpid(other, &status, WNOHANG) == other) && Clock::now() - start < std::chrono::seconds(20)) {
    if (std::memcmp(bytes, original.data(), kSize) != 0) ++changedPasses;
    ++passes;
  }
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  if (!through) {
    ::kill(other, SIGKILL);
    ::waitpid(other, &status, 0);
  }
  dhe::SetGiveUpDelay(std::chrono::seconds(40));
  RecordProperty("held_ms", int(waited.count()));
  ASSERT_TRUE(through) << "the other program was still held after " << waited.count() << " ms";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_LT(waited, std::chrono::seconds(5)) << "held back nearly as long as the system would (" << LeaseBreakSeconds()
                                             << " s)";
  EXPECT_NE(ReadFile(name), original) << "the other program's write did not land";
  EXPECT_GT(passes, 0);

  // The bytes never moved, and the file's pages are let go.
  EXPECT_EQ(mapping->Bytes(), bytes);
  EXPECT_EQ(mapping->Size(), std::int64_t(kSize));
  EXPECT_FALSE(mapping->InFile());
  if (c.Copy == TCopy::Nowhere) {
    EXPECT_TRUE(mapping->Lost());
    EXPECT_EQ(NonZeroBytes(bytes, kSize), 0u) << "the bytes given up do not read as zeros";
  } else {
    EXPECT_FALSE(mapping->Lost());
    EXPECT_EQ(changedPasses, 0) << "a read while the bytes moved saw other bytes";
    EXPECT_EQ(std::memcmp(bytes, original.data(), kSize), 0) << "the bytes shown are not the original ones";
  }

  // Nothing was told off the event loop's thread; once it services the notices, all of it, once.
  EXPECT_EQ(listener.Moved, 0);
  EXPECT_EQ(listener.Told, std::vector<std::string>{});
  EXPECT_TRUE(EventLoopWoken(5000)) << "the event loop is not woken to tell the owner";
  dhe::ServiceFileChangeNotices();
  EXPECT_FALSE(EventLoopWoken(0));
  dhe::ServiceFileChangeNotices();
  EXPECT_EQ(listener.Moved, 1);
  if (c.Copy == TCopy::Nowhere) {
    ASSERT_EQ(listener.Told.size(), 2u);
    EXPECT_NE(listener.Told[0].find("is waiting to write it"), std::string::npos) << listener.Told[0];
    EXPECT_NE(listener.Told[1].find("are lost"), std::string::npos) << listener.Told[1];
  } else {
    EXPECT_EQ(listener.Told, std::vector<std::string>{});
  }
}

const HeldCase kHeldCases[] = {
    {"IntoMemoryForATruncatingOpen", TCopy::Memory, TWrite::TruncatingOpen},
    {"IntoMemoryForAnOpenThenACut", TCopy::Memory, TWrite::OpenThenCut},
    {"ToDiskForATruncatingOpen", TCopy::Disk, TWrite::TruncatingOpen},
    {"ToDiskForAnOpenThenACut", TCopy::Disk, TWrite::OpenThenCut},
    {"NowhereGivenUpForATruncatingOpen", TCopy::Nowhere, TWrite::TruncatingOpen},
    {"NowhereGivenUpForAnOpenThenACut", TCopy::Nowhere, TWrite::OpenThenCut},
};

INSTANTIATE_TEST_SUITE_P(Cases, HeldFileWhileBusy, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.Name); });

// The file is cut short behind the lease's back: the mapping's own open file lets the lease go,
// as a file system that lets a write through would, and the file is cut with nobody held back.
// Both happen while the mapping counts a copy from its file, so that the program's own thread,
// which would copy the bytes out of a file no longer held, cannot do so in between.
bool CutShortBehindTheLease(const dhe::TKFileMapping& mapping, const std::string& name, off_t size) {
  return mapping.WithCopySource(
      [&](std::intptr_t fd) { return ::fcntl(int(fd), F_SETLEASE, F_UNLCK) == 0 && ::truncate(name.c_str(), size) == 0; });
}

TEST(HeldFileCutShort, AReadPastTheNewEndReadsZerosAndTheMappingIsLost) {
  dhe::test::TempDirectory folder;
  const std::string name = folder.Path() + "/cut.bin";
  const std::size_t size = std::size_t(4) << 20;
  WriteFile(name, Pattern(size, 'c'));
  std::unique_ptr<dhe::TKFileMapping> mapping = dhe::TKFileMapping::Open(name);
  if (!mapping) GTEST_SKIP() << "this file system gives no lease on " << name;
  Listener listener(*mapping);
  ASSERT_TRUE(CutShortBehindTheLease(*mapping, name, 4096));

  const auto* bytes = static_cast<const volatile std::uint8_t*>(mapping->Bytes());
  EXPECT_EQ(bytes[size - 1], 0) << "the last byte, far past the new end";
  EXPECT_TRUE(mapping->Lost());
  EXPECT_EQ(NonZeroBytes(mapping->Bytes(), size), 0u)
      << "bytes of the file still show: the other program's could pass for the user's";
  EXPECT_FALSE(mapping->WithCopySource([](std::intptr_t) { return true; })) << "a lost mapping offers its file to copy";

  ASSERT_TRUE(EventLoopWoken(10000)) << "the event loop is not woken to tell the owner";
  dhe::ServiceFileChangeNotices();
  EXPECT_FALSE(mapping->InFile());
  EXPECT_TRUE(mapping->Lost());
  EXPECT_EQ(listener.Moved, 1);
  ASSERT_EQ(listener.Told.size(), 1u);
  EXPECT_EQ(listener.Told[0], "\"" + name +
                                  "\" was cut short by another program, or could no longer be read, while its tab showed "
                                  "it. The bytes of the file that were not changed here are lost: they show as zeros, and "
                                  "the tab can no longer be saved.");
  dhe::ServiceFileChangeNotices();
  EXPECT_EQ(listener.Moved, 1);
  EXPECT_EQ(listener.Told.size(), 1u);
}

// The owner's own detach, before it writes the file, finds the loss too and copies nothing.
TEST(HeldFileCutShort, DetachingAfterTheFaultKeepsTheMappingLost) {
  dhe::test::TempDirectory folder;
  const std::string name = folder.Path() + "/cut.bin";
  const std::size_t size = std::size_t(2) << 20;
  WriteFile(name, Pattern(size, 'd'));
  std::unique_ptr<dhe::TKFileMapping> mapping = dhe::TKFileMapping::Open(name);
  if (!mapping) GTEST_SKIP() << "this file system gives no lease on " << name;
  Listener listener(*mapping);
  ASSERT_TRUE(CutShortBehindTheLease(*mapping, name, 100));
  EXPECT_EQ(static_cast<const volatile std::uint8_t*>(mapping->Bytes())[size / 2], 0);
  // Whether the program's own thread came first or the owner's detach, the loss is told once.
  mapping->Detach();
  EXPECT_TRUE(mapping->Lost());
  EXPECT_FALSE(mapping->InFile());
  EXPECT_EQ(static_cast<const volatile std::uint8_t*>(mapping->Bytes())[0], 0);
  EXPECT_FALSE(mapping->WithCopySource([](std::intptr_t) { return true; }));
  ASSERT_TRUE(EventLoopWoken(10000));
  dhe::ServiceFileChangeNotices();
  EXPECT_EQ(listener.Moved, 1);
  EXPECT_EQ(listener.Told.size(), 1u);
}

// Pages in the program's memory, as the system counts them.
long ResidentPages() {
  long size = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> size >> resident;
  return resident;
}

// Pages a reader let go come back from the file as they were; a copy in memory is never let go,
// which would turn the user's bytes into zeros.
TEST(HeldFilePages, LettingPagesGoKeepsTheBytesAndNeverTouchesACopy) {
  dhe::test::TempDirectory folder;
  const std::string name = folder.Path() + "/pages.bin";
  const std::size_t size = std::size_t(8) << 20;
  const std::string pattern = Pattern(size, 'p');
  WriteFile(name, pattern);
  std::unique_ptr<dhe::TKFileMapping> mapping = dhe::TKFileMapping::Open(name);
  if (!mapping) GTEST_SKIP() << "this file system gives no lease on " << name;
  const auto bytes = [&mapping, size] { return std::string(reinterpret_cast<const char*>(mapping->Bytes()), size); };
  ASSERT_EQ(bytes(), pattern);
  const long touched = ResidentPages();
  mapping->LetPagesGo(0, std::int64_t(size));
  const long page = ::sysconf(_SC_PAGESIZE);
  EXPECT_LT(ResidentPages(), touched - long(size) / page / 2) << "the pages stayed in memory";
  EXPECT_EQ(bytes(), pattern);

  mapping->Detach();
  ASSERT_FALSE(mapping->InFile());
  mapping->LetPagesGo(0, std::int64_t(size));
  EXPECT_EQ(bytes(), pattern) << "the copy in memory was let go";
}

// Only the views of held files are the handler's: any other fault ends the program as before
// (by the signal, or by a sanitizer's handler that was there first).
TEST(HeldFileCutShortDeathTest, AFaultOutsideEveryHeldViewStillEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  dhe::test::TempDirectory folder;
  const std::string held = folder.Path() + "/held.bin", other = folder.Path() + "/other.bin";
  WriteFile(held, Pattern(std::size_t(2) << 20, 'e'));
  WriteFile(other, Pattern(1 << 16, 'o'));
  const std::unique_ptr<dhe::TKFileMapping> mapping = dhe::TKFileMapping::Open(held);
  if (!mapping) GTEST_SKIP() << "this file system gives no lease on " << held;
  const auto ended = [](int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
  };
  EXPECT_EXIT(
      {
        const int fd = ::open(other.c_str(), O_RDONLY);
        void* view = ::mmap(nullptr, 1 << 16, PROT_READ, MAP_SHARED, fd, 0);
        (void)!::truncate(other.c_str(), 0);
        std::_Exit(static_cast<const volatile char*>(view)[40000] == 'x' ? 0 : 0);
      },
      ended, "");
}

}  // namespace
