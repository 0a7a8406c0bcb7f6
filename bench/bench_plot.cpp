// Drawing 6 signals x 32767 samples with line connection into a recording,
// and one replay of that recording onto a 1000 x 800 image, each against a
// bare QPainter drawPolyline of the same points onto the same image.
// The logic headers come first: their records have fields named "signals".
#include "core/globals.h"
#include "core/window_data.h"
#include "plot/draw_context.h"
#include "plot/draw_plot.h"
#include "plot/recording.h"
#include "plot/replay.h"
#include "plot/scaling.h"
#include "platform/qt/recording_painter.h"
#include "platform/testing/scripted_platform.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr int kSamples = 32767;
constexpr int kSignals = 6;
constexpr int kWidth = 1000;
constexpr int kHeight = 800;

// Text needs a GUI application; one for the whole run, offscreen.
void EnsureGuiApplication() {
  static std::unique_ptr<QGuiApplication> app;
  if (app || QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vantorel_bench";
  static char* argv[] = {name, nullptr};
  app = std::make_unique<QGuiApplication>(argc, argv);
}

// Slot 1 with six sine signals, drawn once so that scale and view are set.
struct PlotFixture {
  std::unique_ptr<ScriptedPlatform> platform;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  std::vector<QPolygon> polylines;  // the signals' points in image pixels

  PlotFixture() {
    EnsureGuiApplication();
    ResetGlobals();
    ResetDrawing();
    platform = std::make_unique<ScriptedPlatform>();
    platform->answerAllQuietly = true;
    AppOptions.numDigits = 7;
    AppOptions.legendChars = 12;
    AppOptions.gridDivisions = 10;
    AppOptions.plotLineWidth = 1;
    AppOptions.backColor = 0xFFFFFF;
    LoadRequest.path = "bench";
    InitWindowRecord(0, 1);
    PlotWindow& w = WindowTable[1];
    w.viewArea = 4;
    w.plotType = 1;
    w.connType = 2;
    w.numSamples = kSamples;
    w.numSignals = kSignals;
    for (int s = 1; s <= kSignals; ++s) w.symbols[static_cast<size_t>(s)] = SymbolDef{0, 8, 0x0000FF * s};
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
    // The signals' points as the replay maps them.
    const DeviceViewport& v = PictureViewports[1];
    QPolygon* current = nullptr;
    bool inSignals = false;
    for (const Record& r : WindowMetafiles[1]->records()) {
      if (r.type == RecordType::CreatePen && r.style == kPenSolid && r.v[1] == 1) inSignals = true;
      if (!inSignals) continue;
      QPoint p(v.originX + static_cast<int>(std::floor(r.v[0] * v.extentX / 2000.0 + 0.5)),
               v.originY + static_cast<int>(std::floor(r.v[1] * v.extentY / 2000.0 + 0.5)));
      if (r.type == RecordType::MoveTo) {
        polylines.emplace_back();
        current = &polylines.back();
        *current << p;
      } else if (r.type == RecordType::LineTo && current) {
        *current << p;
      }
    }
  }
};

PlotFixture& Fixture() {
  static PlotFixture f;
  return f;
}

void BM_DrawPlot(benchmark::State& state) {
  PlotFixture& f = Fixture();
  for (auto _ : state) {
    DrawPlot();
    benchmark::DoNotOptimize(WindowMetafiles[1].get());
    f.platform->statusHistory.clear();
    f.platform->mdiLog.clear();
    f.platform->progressHistory.clear();
  }
  state.counters["records"] = static_cast<double>(WindowMetafiles[1]->records().size());
}

void BM_ReplayMetafile(benchmark::State& state) {
  PlotFixture& f = Fixture();
  for (auto _ : state) {
    QPainter p(&f.image);
    ReplayMetafile(p, 1, f.image.size());
  }
}

void PolylineReference(benchmark::State& state) {
  PlotFixture& f = Fixture();
  QPen pen(Qt::blue);
  pen.setWidth(0);
  size_t points = 0;
  for (const QPolygon& poly : f.polylines) points += static_cast<size_t>(poly.size());
  for (auto _ : state) {
    QPainter p(&f.image);
    p.setPen(pen);
    for (const QPolygon& poly : f.polylines) p.drawPolyline(poly);
  }
  state.counters["points"] = static_cast<double>(points);
}

void BM_DrawPlot_Reference(benchmark::State& state) { PolylineReference(state); }
void BM_ReplayMetafile_Reference(benchmark::State& state) { PolylineReference(state); }
}  // namespace

BENCHMARK(BM_DrawPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlot_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayMetafile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayMetafile_Reference)->Unit(benchmark::kMillisecond);
