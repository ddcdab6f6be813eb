// A file larger than the memory the process may have: the load fails with "Out of memory" and
// the document keeps what it held. Staged with an address-space limit in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"
#include "support/sparsefile.h"

namespace dhe {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr std::int64_t GiB = std::int64_t(1) << 30;

TEST(Memory, AFileTooLargeForMemoryLeavesTheDocumentAsItWas) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
  const test::SparseFile file(2 * GiB);  // holes only: no disk used
  ASSERT_TRUE(file.Ok());

  // In a child process of its own, so the limit touches nothing else.
  const pid_t pid = ::fork();
  if (pid == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(GiB);
    ::setrlimit(RLIMIT_AS, &limit);
    TKHexDocument document;
    std::string before = "kept";
    document.SetData({reinterpret_cast<std::uint8_t*>(before.data()), 4});
    int code = 1;
    try {
      document.LoadFromFile(file.Name());
    } catch (const EKOutOfMemory& e) {
      code = std::string(e.what()) == "Out of memory" ? 0 : 2;
    } catch (...) {
      code = 3;
    }
    if (code == 0 && document.ReadString(0, document.Size()) != before) code = 4;
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: loaded, 2: other message, 3: other error, 4: bytes changed";
}

}  // namespace
}  // namespace dhe
