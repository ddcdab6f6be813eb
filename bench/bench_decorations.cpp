// One typed digit, with the screen painted after it, in a document of 64 MiB that holds 10,000
// marks and the 100,000 matches of a find-all (both following every edit and both tinting the
// screen), against the same keys in the same document with neither.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/findall.h"
#include "app/core/markdecorations.h"
#include "bench/paintscreen.h"
#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"
#include "platform/headless/headlesshost.h"
#include "platform/window/kscreen.h"

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;
constexpr std::int64_t kSize = 64 * MiB;
constexpr int kKeys = 2000;
constexpr int kMarks = 10000;
constexpr std::int64_t kMatchEvery = kSize / 100000;

// Dots, with "MZ" every kMatchEvery bytes: 100,000 matches.
const std::vector<std::uint8_t>& Bytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> d(std::size_t(kSize), '.');
    for (std::int64_t at = 0; at + 2 <= kSize && at / kMatchEvery < 100000; at += kMatchEvery) {
      d[std::size_t(at)] = 'M';
      d[std::size_t(at) + 1] = 'Z';
    }
    return d;
  }();
  return bytes;
}

// A view in a window of its own over the bytes, its caret in the middle, so that half of the
// marks and matches lie after every key; decorated, or not.
struct Typist {
  explicit Typist(bool decorated) {
    host.Attach(e);
    host.SetFocus();
    e.SetData({const_cast<std::uint8_t*>(Bytes().data()), kSize});
    if (decorated) {
      std::vector<dhe::TKMark> marks;
      for (int i = 0; i < kMarks; ++i) {
        dhe::TKMark m;
        m.Start = std::int64_t(i) * (kSize / kMarks) + 3;
        m.End = m.Start + 1 + i % 4000;
        m.Name = "mark " + std::to_string(i);
        m.Color = 0xFFD54F;
        marks.push_back(m);
      }
      e.Document().SetMarks(marks);
      markTints.emplace(e.SharedDocument());
      findAll.emplace(e.SharedDocument(), dhe::TKPattern::Text("MZ", true));
      while (findAll->Step(kSize)) {
      }
      if (findAll->Matches().Kept() != 100000) std::abort();
    }
    e.SetSelStart({kSize / 2, 0});
    e.SetSelEnd({kSize / 2, 0});
    metrics = dhe::Screen().MeasureFont(e.Font());
  }
  void Key(int i) {
    char32_t key = U"0123456789ABCDEF"[i % 16];
    static_cast<dhe::TKCustomControl&>(e).KeyPress(key);
    dhe::bench::PaintScreenOnce(e, metrics, e.SelStart().Index / 16 - 25);
  }
  dhe::TKHexEditor e;
  dhe::THeadlessHost host{1920, 1200};
  std::optional<app::TMarkDecorations> markTints;
  std::optional<app::TFindAllRun> findAll;
  dhe::TKFontMetrics metrics;
};

void TypeIn(benchmark::State& state, bool decorated) {
  auto t = std::make_unique<Typist>(decorated);
  dhe::bench::TimeRepeated(
      state, kKeys, [&](int i) { t->Key(i); },
      [&] {
        t.reset();
        t = std::make_unique<Typist>(decorated);
      });
}

void Plain_baseline(benchmark::State& state) { TypeIn(state, false); }
void Decorated_subject(benchmark::State& state) { TypeIn(state, true); }

BENCHMARK(Plain_baseline)
    ->Name("typed_digit_10k_marks_100k_matches/baseline")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(Decorated_subject)
    ->Name("typed_digit_10k_marks_100k_matches/subject")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  Bytes();
  return dhe::bench::RunWithRatios(argc, argv, {{"typed_digit_10k_marks_100k_matches", 1.2}});
}
