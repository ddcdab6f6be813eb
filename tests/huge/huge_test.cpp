// A sparse file over 4 GiB: it opens, shows its last line, goes to an offset above 4 GiB, finds
// a pattern near its end and takes a typed byte there. Positions are 64-bit all the way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "editor/khexeditor.h"
#include "platform/headless/headlesshost.h"
#include "platform/headless/recordingcanvas.h"
#include "platform/kscreen.h"

namespace dhe {
namespace {

constexpr std::int64_t kSize = (std::int64_t(4) << 30) + 4096;
constexpr std::int64_t kNeedleAt = kSize - 1000;
const std::string kNeedle = "needle in 4 GiB";

std::int64_t AvailableMemory() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::int64_t kib = 0;
  std::string unit;
  while (in >> key >> kib >> unit)
    if (key == "MemAvailable:") return kib * 1024;
  return 0;
}

TEST(HugeFile, OpensShowsGoesFindsAndTypesAbove4GiB) {
  const std::int64_t needed = kSize + kSize / 8 + (std::int64_t(512) << 20);
  if (AvailableMemory() < needed)
    GTEST_SKIP() << "needs " << (needed >> 20) << " MiB of free memory, " << (AvailableMemory() >> 20) << " MiB available";

  char name[] = "/tmp/dhe-huge-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(kSize)), 0);
  ASSERT_EQ(::pwrite(fd, kNeedle.data(), kNeedle.size(), off_t(kNeedleAt)), ssize_t(kNeedle.size()));
  ::close(fd);

  TKHexEditor e;
  THeadlessHost host(1200, 800);
  host.Attach(e);
  host.SetFocus();
  e.LoadFromFile(name);
  ::unlink(name);
  ASSERT_EQ(e.DataSize(), kSize);

  // The last line, with its address past 32 bits.
  e.SetTopLine(e.MaxTopLine());
  EXPECT_EQ(e.TopLine(), e.LineCount() - e.VisibleLines());
  TRecordingCanvas canvas({0, 0, 1200, 800}, Screen().MeasureFont(e.Font()));
  static_cast<TKCustomControl&>(e).Paint(canvas);
  std::string lastAddress;
  for (const auto& t : canvas.texts)
    if (t.Text.rfind("0x", 0) == 0) lastAddress = t.Text;
  EXPECT_EQ(lastAddress, "0x100001000");  // the append position's own line

  // Go to an offset above 4 GiB.
  const std::int64_t offset = (std::int64_t(4) << 30) + 123;
  e.SetSelStart({offset, 0});
  e.SetSelEnd({offset, 0});
  e.SetTopLine(offset / 16);
  EXPECT_EQ(e.SelEnd().Index, offset);
  EXPECT_EQ(e.TopLine(), std::min(offset / 16, e.MaxTopLine()));

  // Find the pattern from the start.
  e.SetSelStart({0, 0});
  e.SetSelEnd({0, 0});
  TKEditSearchData r;
  r.TextToFind = kNeedle;
  r.Options = SearchOptionBit(esoFirstSearch) | SearchOptionBit(esoCaseSensitive);
  ASSERT_TRUE(e.ExecuteCommand(ecSearch, &r));
  ASSERT_EQ(r.ErrorReason, eerNone);
  EXPECT_EQ(e.SelStart().Index, kNeedleAt);
  EXPECT_EQ(e.SelEnd().Index, kNeedleAt + std::int64_t(kNeedle.size()));

  // Type a byte in front of it.
  e.SetSelStart({kNeedleAt, 0});
  e.SetSelEnd({kNeedleAt, 0});
  char32_t four = U'4', one = U'1';
  static_cast<TKCustomControl&>(e).KeyPress(four);
  static_cast<TKCustomControl&>(e).KeyPress(one);
  EXPECT_EQ(e.DataSize(), kSize + 1);
  EXPECT_EQ(e.Data().Data[kNeedleAt], 0x41);
  EXPECT_EQ(e.Data().Data[kNeedleAt + 1], std::uint8_t(kNeedle[0]));
  EXPECT_EQ(e.SelEnd().Index, kNeedleAt + 1);
  ASSERT_TRUE(e.ExecuteCommand(ecUndo));
  EXPECT_EQ(e.DataSize(), kSize);
}

}  // namespace
}  // namespace dhe
