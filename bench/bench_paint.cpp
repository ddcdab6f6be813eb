// One screen of 50 lines painted on the recording canvas, for 1 KiB and for 1 GiB of data:
// painting reads only the bytes on the screen; and one screen of text in UTF-8 against Latin-1.
#include <cstring>
#include <string>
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

// The same text shown in Latin-1 and in UTF-8: words of ASCII and of two-, three- and four-byte
// characters, so that a screen holds sequences of every length and some across line ends.
dhe::TKHexEditor& TextEditorOf(dhe::TKTextCharset set) {
  static dhe::TKHexEditor latin1, utf8;
  dhe::TKHexEditor& e = set == dhe::tcUtf8 ? utf8 : latin1;
  if (e.DataSize() == 0) {
    const std::string words = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, \xE6\x9D\xB1\xE4\xBA\xAC \xE2\x82\xAC 12 "
                              "\xF0\x9F\x98\x80 na\xC3\xAFve caf\xC3\xA9; ";
    std::string text;
    while (text.size() < 64 * 1024) text += words;
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    e.SetData({bytes.data(), std::int64_t(bytes.size())});
    e.SetCharset(set);
  }
  return e;
}

void PaintText(benchmark::State& state, dhe::TKTextCharset set) {
  dhe::TKHexEditor& e = TextEditorOf(set);
  const dhe::TKFontMetrics metrics = dhe::Screen().MeasureFont(e.Font());
  for (auto _ : state) dhe::bench::PaintScreenOnce(e, metrics, 10);
}

void Latin1_baseline(benchmark::State& state) { PaintText(state, dhe::tcLatin1); }
void Utf8_subject(benchmark::State& state) { PaintText(state, dhe::tcUtf8); }

BENCHMARK(Latin1_baseline)->Name("drawlines_utf8_vs_latin1/baseline")->Unit(benchmark::kMicrosecond)->MinTime(0.3);
BENCHMARK(Utf8_subject)->Name("drawlines_utf8_vs_latin1/subject")->Unit(benchmark::kMicrosecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
  EditorOf(kLarge);
  EditorOf(1024);
  TextEditorOf(dhe::tcLatin1);
  TextEditorOf(dhe::tcUtf8);
  return dhe::bench::RunWithRatios(argc, argv,
                                   {{"drawlines_screen_1GiB_vs_1KiB", 1.10}, {"drawlines_utf8_vs_latin1", 1.30}});
}
