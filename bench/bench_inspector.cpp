// The value inspector's refresh after a caret move (reading the bytes at the caret through the
// document and decoding every row), against painting one screen of the same view, at the end of
// 1 GiB of data.
#include <vector>

#include "app/core/valueinspector.h"
#include "bench/paintscreen.h"
#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"
#include "platform/window/kscreen.h"

namespace {

constexpr std::int64_t kSize = std::int64_t(1) << 30;

dhe::TKHexEditor& Editor() {
  static dhe::TKHexEditor e;
  if (e.DataSize() == 0) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSize));
    for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = std::uint8_t(i >> 12);
    e.SetData({bytes.data(), kSize});
  }
  return e;
}

void Paint_baseline(benchmark::State& state) {
  dhe::TKHexEditor& e = Editor();
  const dhe::TKFontMetrics metrics = dhe::Screen().MeasureFont(e.Font());
  for (auto _ : state) dhe::bench::PaintScreenOnce(e, metrics, kSize / e.LineSize() - 50);
}

// A caret stepping through the screen's last lines: each step reads where it lands.
void Inspect_subject(benchmark::State& state) {
  const dhe::TKHexDocument& document = Editor().Document();
  std::int64_t at = kSize - 800;
  for (auto _ : state) {
    at = at + 1 < kSize ? at + 1 : kSize - 800;
    const std::string bytes =
        document.ReadString(at, std::min<std::int64_t>(at + std::int64_t(app::kInspectorWindow), kSize));
    auto values = app::InspectValues(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), false);
    benchmark::DoNotOptimize(values.data());
  }
}

BENCHMARK(Paint_baseline)->Name("inspector_refresh_vs_drawlines/baseline")->Unit(benchmark::kMicrosecond)->MinTime(0.3);
BENCHMARK(Inspect_subject)->Name("inspector_refresh_vs_drawlines/subject")->Unit(benchmark::kMicrosecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
  Editor();
  return dhe::bench::RunWithRatios(argc, argv, {{"inspector_refresh_vs_drawlines", 0.1}});
}
