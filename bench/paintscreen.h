// One screen of 50 lines, 1920 pixels wide, painted on a recording canvas as a window would.
#pragma once

#include <benchmark/benchmark.h>

#include "editor/view/khexeditor.h"
#include "platform/headless/recordingcanvas.h"

namespace dhe::bench {

inline void PaintScreenOnce(TKHexEditor& e, const TKFontMetrics& metrics, std::int64_t topLine) {
  TRecordingCanvas canvas({0, 0, 1920, 50 * e.LineHeight()}, metrics);
  canvas.texts.reserve(4096);
  canvas.fills.reserve(4096);
  TKHexEditorPaintParams p;
  p.Canvas = &canvas;
  p.PaintRect = {0, 0, 1920, 50 * e.LineHeight()};
  p.FirstLine = topLine;
  p.LastLine = topLine + 49;
  p.CharWidth = e.CharWidth();
  p.LineHeight = e.LineHeight();
  p.CharExtra = e.CharExtra();
  e.DrawLines(p);
  benchmark::DoNotOptimize(canvas.texts.data());
}

}  // namespace dhe::bench
