// One screen of 50 lines painted on a dark screen that demands contrast, where every glyph and
// line passes the readable step, against the same screen on one that does not.
#include <memory>
#include <utility>
#include <vector>

#include "bench/paintscreen.h"
#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"
#include "platform/window/kscreen.h"

namespace {

class DarkScreen : public dhe::THeadlessScreen {
 public:
  dhe::TKColor SystemColorValue(int index) const override {
    switch (index) {
      case dhe::scWindow: return 0x1E1E1E;
      case dhe::scWindowText: return 0xE0E0E0;
      case dhe::scHighlight: return dhe::RGBColor(0x2A, 0x5F, 0x9E);
      case dhe::scHighlightText: return 0xFFFFFF;
      case dhe::scGrayText: return 0x6E6E6E;
      default: return THeadlessScreen::SystemColorValue(index);
    }
  }
  bool ContrastDemanded() const override { return true; }
};

// Bytes of every value, lines on, a selection and tints: the pairs a busy screen meets.
dhe::TKHexEditor& Editor() {
  static dhe::TKHexEditor e;
  if (e.DataSize() == 0) {
    std::vector<std::uint8_t> bytes(4096);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7);
    e.SetData({bytes.data(), std::int64_t(bytes.size())});
    e.SetDrawStyles(e.DrawStyles() | dhe::DrawStyleBit(dhe::edHorzLines) | dhe::DrawStyleBit(dhe::edVertLines));
    e.SetSelEnd({200, 0});
    e.SetSelStart({40, 0});
    struct TTints final : dhe::TKDecorationProvider {
      void TintsIn(std::int64_t, std::int64_t, std::vector<dhe::TKTint>& tints) const override {
        for (std::int64_t at = 300; at < 800; at += 50) tints.push_back({at, at + 8, 0xFFD54F});
      }
    };
    static TTints tints;
    e.Document().AddDecorations(tints, dhe::TKDecorationLayer::Marks);
  }
  return e;
}

void Paint(benchmark::State& state) {
  dhe::TKHexEditor& e = Editor();
  const dhe::TKFontMetrics metrics = dhe::Screen().MeasureFont(e.Font());
  for (auto _ : state) dhe::bench::PaintScreenOnce(e, metrics, 0);
}

void Plain_baseline(benchmark::State& state) { Paint(state); }
void Demanded_subject(benchmark::State& state) {
  std::unique_ptr<dhe::TKScreen> previous = dhe::SetScreen(std::make_unique<DarkScreen>());
  Paint(state);
  dhe::SetScreen(std::move(previous));
}

BENCHMARK(Plain_baseline)->Name("drawlines_contrast_vs_plain/baseline")->Unit(benchmark::kMicrosecond)->MinTime(0.3);
BENCHMARK(Demanded_subject)->Name("drawlines_contrast_vs_plain/subject")->Unit(benchmark::kMicrosecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
  Editor();
  return dhe::bench::RunWithRatios(argc, argv, {{"drawlines_contrast_vs_plain", 1.25}});
}
