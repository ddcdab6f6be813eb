// One screen of 50 lines painted on the recording canvas, for 1 KiB and for 1 GiB of data:
// painting reads only the bytes on the screen.
#include <cstring>
#include <vector>

#include "bench/paintscreen.h"
#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"
#include "platform/window/kscreen.h"

namespace {

constexpr std::int64_t kLarge = std::int64_t(1) << 30;

// Both editors are filled before anything is timed and live until the end, so that both sides
// paint in the same process state, with no set-up of one falling into the timing of the other.
dhe::TKHexEditor& EditorOf(std::int64_t size) {
  static dhe::TKHexEditor small, large;
  dhe::TKHexEditor& e = size == kLarge ? large : small;
  if (e.DataSize() == 0) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = std::uint8_t(i >> 12);
    e.SetData({bytes.data(), size});
  }
  return e;
}

void PaintScreen(benchmark::State& state, std::int64_t size, std::int64_t topLine) {
  dhe::TKHexEditor& e = EditorOf(size);
  const dhe::TKFontMetrics metrics = dhe::Screen().MeasureFont(e.Font());
  for (auto _ : state) dhe::bench::PaintScreenOnce(e, metrics, topLine);
}

void Small_baseline(benchmark::State& state) { PaintScreen(state, 1024, 0); }
// The last screen of 1 GiB: the lines are as full as those of 1 KiB's first 50.
void Large_subject(benchmark::State& state) { PaintScreen(state, kLarge, kLarge / 16 - 50); }

BENCHMARK(Small_baseline)->Name("drawlines_screen_1GiB_vs_1KiB/baseline")->Unit(benchmark::kMicrosecond)->MinTime(0.3);
BENCHMARK(Large_subject)->Name("drawlines_screen_1GiB_vs_1KiB/subject")->Unit(benchmark::kMicrosecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
  EditorOf(kLarge);
  EditorOf(1024);
  return dhe::bench::RunWithRatios(argc, argv, {{"drawlines_screen_1GiB_vs_1KiB", 1.10}});
}
