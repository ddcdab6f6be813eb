// A file larger than the memory the process may have: the load fails with "Out of memory" and
// the editor keeps what it held.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "editor/khexeditor.h"
#include "platform/kerrors.h"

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

TEST(Memory, AFileTooLargeForMemoryLeavesTheEditorAsItWas) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
  char name[] = "/tmp/dhe-huge-sparse-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(2) << 30), 0);  // 2 GiB of holes: no disk used
  ::close(fd);

  // In a child process of its own, so the limit touches nothing else.
  const pid_t pid = ::fork();
  if (pid == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(1) << 30;
    ::setrlimit(RLIMIT_AS, &limit);
    TKHexEditor editor;
    std::string before = "kept";
    editor.SetData({reinterpret_cast<std::uint8_t*>(before.data()), 4});
    int code = 1;
    try {
      editor.LoadFromFile(name);
    } catch (const EKOutOfMemory& e) {
      code = std::string(e.what()) == "Out of memory" ? 0 : 2;
    } catch (...) {
      code = 3;
    }
    if (code == 0 && (editor.DataSize() != 4 || std::string(reinterpret_cast<const char*>(editor.Data().Data), 4) != before))
      code = 4;
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::unlink(name);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: loaded, 2: other message, 3: other error, 4: bytes changed";
}

}  // namespace
}  // namespace dhe
