// A file larger than any memory the machine could give, which another program has open for
// writing: it cannot be held in place, so the document reads it whole; that fails with "Out of
// memory" and the document keeps what it held.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/document/khexdocument.h"
#include "platform/system/kerrors.h"
#include "support/otherwriter_win32.h"
#include "support/sparsefile.h"

namespace dhe {
namespace {

constexpr std::int64_t TiB = std::int64_t(1) << 40;

TEST(Memory, AFileTooLargeForMemoryLeavesTheDocumentAsItWas) {
  const test::SparseFile file(TiB);  // holes only: no disk used
  if (!file.Ok()) GTEST_SKIP() << "the temporary folder's disk cannot hold a sparse file of 1 TiB";
  // A system that promises memory it does not have would let the read run until it ran out.
  if (void* promised = std::malloc(std::size_t(TiB))) {
    std::free(promised);
    GTEST_SKIP() << "this system hands out 1 TiB it does not have, so reading the file whole would not fail at once";
  }
  const test::OtherWriter writer(file.Name());
  ASSERT_TRUE(writer.Ok());

  TKHexDocument document;
  std::string before = "kept";
  document.SetData({reinterpret_cast<std::uint8_t*>(before.data()), 4});
  try {
    document.LoadFromFile(file.Name());
    FAIL() << "a file of 1 TiB was loaded";
  } catch (const EKOutOfMemory& e) {
    EXPECT_STREQ(e.what(), "Out of memory");
  }
  EXPECT_EQ(document.ReadString(0, document.Size()), before);
}

}  // namespace
}  // namespace dhe
