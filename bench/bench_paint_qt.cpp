// One full repaint of a 1920 x 1080 view through the Qt canvas, against one 60 Hz frame.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <vector>

#include "bench/ratio_main.h"
#include "editor/view/khexeditor.h"
#include "platform/headless/headlesshost.h"
#include "platform/window/kscreen.h"
#include "platform/qt/qtcanvas.h"
#include "platform/qt/qtscreen.h"

namespace {

void Repaint_subject(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(1 << 20);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 31);
  dhe::TKHexEditor e;
  dhe::THeadlessHost host(1920, 1080);
  host.screen = std::make_unique<dhe::TQtScreen>();  // the font measures as Qt draws it
  host.Attach(e);
  e.SetData({bytes.data(), std::int64_t(bytes.size())});
  e.SetSelStart({100, 0});
  e.SetSelEnd({900, 1});
  QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    dhe::TQtCanvas canvas(painter, QRect(0, 0, 1920, 1080));
    static_cast<dhe::TKCustomControl&>(e).Paint(canvas);
  }
}

void Frame_baseline(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(1.0 / 60.0);
}

BENCHMARK(Frame_baseline)->Name("repaint_1920x1080_qt/baseline")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint_subject)->Name("repaint_1920x1080_qt/subject")->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // The process's screen gives the system colours from Qt's palette.
  auto previous = dhe::SetScreen(std::make_unique<dhe::TQtScreen>());
  const int rc = dhe::bench::RunWithRatios(argc, argv, {{"repaint_1920x1080_qt", 1.0}});
  dhe::SetScreen(std::move(previous));
  return rc;
}
