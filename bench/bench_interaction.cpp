// The hover tool tip's search over the largest window (6 signals x 32767
// samples, line connection) for a pointer that rests on no curve (the whole
// search), against a bare loop that maps the same samples to pixels and
// measures the same segment distances from the raw matrix.
#include "core/globals.h"
#include "core/window_data.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "workbench/hover.h"
#include "plot/scaling.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr int kSamples = 32767, kSignals = 6, kWidth = 1000, kHeight = 800;

// Slot 1 drawn with six sines; made afresh for each benchmark so that the
// other benchmarks' state does not leak in.
std::unique_ptr<ScriptedPlatform> SetUpWindow() {
  ResetGlobals();
  ResetDrawingAndViews();
  auto platform = std::make_unique<ScriptedPlatform>();
  platform->answerAllQuietly = true;
  AppOptions.numDigits = 7;
  AppOptions.legendChars = 12;
  AppOptions.gridDivisions = 10;
  AppOptions.plotLineWidth = 1;
  InitWindowRecord(0, 1);
  PlotWindow& w = WindowTable[1];
  w.dataSetName = "bench";
  w.viewArea = 4;
  w.plotType = 1;
  w.connType = 2;
  w.numSamples = kSamples;
  w.numSignals = kSignals;
  for (int s = 1; s <= kSignals; ++s) w.symbols[static_cast<size_t>(s)] = SymbolDef{0, 8, 0x0000FF};
  SampleMatrix& m = SlotSamples[1];
  m.Redim(kSamples, kSignals);
  for (int j = 1; j <= kSamples; ++j) {
    m.at(j, 0) = static_cast<float>(j);
    for (int s = 1; s <= kSignals; ++s) m.at(j, s) = static_cast<float>(std::sin(j * 0.001 * s) * s);
  }
  CurrentWindow = 1;
  LoadWorkArray(1);
  WindowForms[1].picWidth = kWidth;
  WindowForms[1].picHeight = kHeight;
  Rescale(1);
  DrawPlot();
  return platform;
}

// A pixel above every curve.
constexpr double kPx = 500, kPy = 30;

void BM_HoverText(benchmark::State& state) {
  auto platform = SetUpWindow();
  for (auto _ : state) benchmark::DoNotOptimize(HoverText(1, kPx, kPy));
}
BENCHMARK(BM_HoverText)->Unit(benchmark::kMillisecond);

void BM_HoverText_Reference(benchmark::State& state) {
  auto platform = SetUpWindow();
  const PlotWindow& w = WindowTable[1];
  const double sx = kWidth * w.xScale / 2000.0, sy = kHeight * w.yScale / 2000.0;
  for (auto _ : state) {
    double best = 1e300;
    for (int s = 1; s <= kSignals; ++s) {
      const float* x = WorkArray.column(0);
      const float* y = WorkArray.column(s);
      double px = 0, py = 0;
      for (int j = 1; j <= kSamples; ++j) {
        const double cx = w.viewOriginX + (x[j] * Draw.xFactor + Draw.xOffset) * sx;
        const double cy = w.viewOriginY + (y[j] * Draw.yFactor + Draw.yOffset) * sy;
        if (j > 1) {
          const double dx = cx - px, dy = cy - py, len = dx * dx + dy * dy;
          const double t = len > 0 ? std::clamp(((kPx - px) * dx + (kPy - py) * dy) / len, 0.0, 1.0) : 0;
          best = std::min(best, std::hypot(kPx - (px + t * dx), kPy - (py + t * dy)));
        }
        px = cx;
        py = cy;
      }
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_HoverText_Reference)->Unit(benchmark::kMillisecond);
}  // namespace
