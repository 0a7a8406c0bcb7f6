// Drawing and showing, on the realistic file of six signals x 32767 rows:
//  - BM_LoadAndShow/32767: the file read, shown, scaled and drawn by the
//    load pipeline and the window's recording replayed onto a 1000 x 800
//    image, against BM_LoadAndShow_Reference: a bare std::from_chars parse
//    and one QPainter::drawPolyline per signal onto the same image.
//  - BM_LoadAndShow12: twelve such data sets into twelve windows, each
//    replayed, against the reference of the same twelve data sets.
//  - BM_DrawPlot (recording) and BM_ReplayMetafile (replay onto the image),
//    each against a bare drawPolyline of the recorded points.
//  - BM_Zoom: a tenth of X in redraw mode (ranges, drawing, replay),
//    against a bare drawPolyline of all samples under the zoomed mapping
//    (the painter cuts what falls outside).
//  - BM_DrawSpline, BM_DrawPolar, BM_DrawHistogram: drawn and shown,
//    against bare polylines (rectangles for the bars) of what they record.
// The logic headers come first: their records have fields named "signals".
#include "bench/bench_support.h"
#include "core/globals.h"
#include "core/window_data.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "plot/range_boxes.h"
#include "plot/recording.h"
#include "workbench/replay.h"
#include "plot/scaling.h"
#include "platform/qt/recording_painter.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

namespace {
constexpr int kRows = 32767;
constexpr int kWidth = 1000;
constexpr int kHeight = 800;

void ReplayOnto(QImage& image, int slot) {
  QPainter p(&image);
  ReplayMetafile(p, slot, image.size());
}

// The signals' points of slot 1's recording as the replay maps them: every
// chain of line records drawn with a signal's one-unit pen.
std::vector<QPolygon> RecordedPolylines(int slot) {
  std::vector<QPolygon> polylines;
  const DeviceViewport& v = PictureViews[static_cast<size_t>(slot)].viewport;
  QPolygon* current = nullptr;
  bool inSignals = false;
  for (const Record& r : WindowMetafiles[static_cast<size_t>(slot)]->records()) {
    if (r.type == RecordType::CreatePen) inSignals = r.style == kPenSolid && r.v[1] == 1;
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
  return polylines;
}

void DrawPolylines(QImage& image, const std::vector<QPolygon>& polylines) {
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::white);
  QPen pen(Qt::blue);
  pen.setWidth(0);
  p.setPen(pen);
  for (const QPolygon& poly : polylines) p.drawPolyline(poly);
}

void LoadAndShow(benchmark::State& state, int rows, int sets) {
  BenchState bench;
  const std::string& path = RealisticFile(rows, sets);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    ResetGlobals();
    ResetDrawingAndViews();
    BenchOptions(kWidth, kHeight);
    if (LoadThroughPipeline(path) != sets) state.SkipWithError("the file did not load");
    for (int s = 1; s <= sets; ++s) ReplayOnto(image, s);
    bench.ClearLogs();
  }
  state.counters["records"] = static_cast<double>(WindowMetafiles[1] ? WindowMetafiles[1]->records().size() : 0);
}

void LoadAndShowReference(benchmark::State& state, int rows, int sets) {
  EnsureGuiApplication();
  const std::string& path = RealisticFile(rows, sets);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    auto parsed = ParseBare(path);
    if (static_cast<int>(parsed.size()) != sets) state.SkipWithError("wrong data set count");
    for (const auto& columns : parsed) DrawBare(image, columns);
  }
}

void BM_LoadAndShow(benchmark::State& state) { LoadAndShow(state, static_cast<int>(state.range(0)), 1); }
void BM_LoadAndShow_Reference(benchmark::State& state) {
  LoadAndShowReference(state, static_cast<int>(state.range(0)), 1);
}
void BM_LoadAndShow12(benchmark::State& state) { LoadAndShow(state, kRows, 12); }
void BM_LoadAndShow12_Reference(benchmark::State& state) { LoadAndShowReference(state, kRows, 12); }

// Slot 1 loaded from the realistic file and drawn once, as a plot of the
// given type (1 rectangular, 2 histogram, 3 polar) and connection (1 step,
// 2 line, 3 curve).
struct DrawnWindow {
  BenchState bench;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  explicit DrawnWindow(uint8_t plotType = 1, uint8_t connType = 2) {
    BenchOptions(kWidth, kHeight);
    LoadThroughPipeline(RealisticFile(kRows, 1));
    CurrentWindow = 1;
    LoadWorkArray(1);
    if (plotType != 1 || connType != 2) {
      WindowTable[1].plotType = plotType;
      WindowTable[1].connType = connType;
      Rescale(1);
      WriteRangeBoxes();
      DrawPlot();
    }
    bench.ClearLogs();
  }
};

void BM_DrawPlot(benchmark::State& state) {
  DrawnWindow f;
  for (auto _ : state) {
    DrawPlot();
    benchmark::DoNotOptimize(WindowMetafiles[1].get());
    f.bench.ClearLogs();
  }
  state.counters["records"] = static_cast<double>(WindowMetafiles[1]->records().size());
}

void BM_ReplayMetafile(benchmark::State& state) {
  DrawnWindow f;
  for (auto _ : state) ReplayOnto(f.image, 1);
}

void PolylineReference(benchmark::State& state) {
  DrawnWindow f;
  std::vector<QPolygon> polylines = RecordedPolylines(1);
  size_t points = 0;
  for (const QPolygon& poly : polylines) points += static_cast<size_t>(poly.size());
  for (auto _ : state) DrawPolylines(f.image, polylines);
  state.counters["points"] = static_cast<double>(points);
}

// Drawing a window of another kind and showing it: spline curves through
// the samples (one sub-point between samples), a polar plot (X as the
// angle), histogram bars. Each against a bare drawPolyline of the points
// its recording holds.
void DrawAndShow(benchmark::State& state, uint8_t plotType, uint8_t connType) {
  DrawnWindow f(plotType, connType);
  for (auto _ : state) {
    DrawPlot();
    ReplayOnto(f.image, 1);
    f.bench.ClearLogs();
  }
  state.counters["records"] = static_cast<double>(WindowMetafiles[1]->records().size());
}

void DrawAndShowReference(benchmark::State& state, uint8_t plotType, uint8_t connType) {
  DrawnWindow f(plotType, connType);
  std::vector<QPolygon> polylines = RecordedPolylines(1);
  for (auto _ : state) DrawPolylines(f.image, polylines);
}

void BM_DrawSpline(benchmark::State& state) { DrawAndShow(state, 1, 3); }
void BM_DrawSpline_Reference(benchmark::State& state) { DrawAndShowReference(state, 1, 3); }
void BM_DrawPolar(benchmark::State& state) { DrawAndShow(state, 3, 2); }
void BM_DrawPolar_Reference(benchmark::State& state) { DrawAndShowReference(state, 3, 2); }
void BM_DrawHistogram(benchmark::State& state) { DrawAndShow(state, 2, 1); }
void BM_DrawHistogram_Reference(benchmark::State& state) {
  // Bars are rectangles: the reference draws the same rectangles.
  DrawnWindow f(2, 1);
  std::vector<QRect> bars;
  const DeviceViewport& v = PictureViews[1].viewport;
  auto map = [&](int x, int y) {
    return QPoint(v.originX + static_cast<int>(std::floor(x * v.extentX / 2000.0 + 0.5)),
                  v.originY + static_cast<int>(std::floor(y * v.extentY / 2000.0 + 0.5)));
  };
  for (const Record& r : WindowMetafiles[1]->records())
    if (r.type == RecordType::Rectangle) bars.push_back(QRect(map(r.v[0], r.v[1]), map(r.v[2], r.v[3])).normalized());
  for (auto _ : state) {
    QPainter p(&f.image);
    p.fillRect(f.image.rect(), Qt::white);
    QPen pen(Qt::blue);
    pen.setWidth(0);
    p.setPen(pen);
    p.drawRects(bars.data(), static_cast<int>(bars.size()));
  }
  state.counters["bars"] = static_cast<double>(bars.size());
}

void BM_DrawPlot_Reference(benchmark::State& state) { PolylineReference(state); }
void BM_ReplayMetafile_Reference(benchmark::State& state) { PolylineReference(state); }

// The middle tenth of X, as the zoom of active mode sets it in redraw mode.
void ZoomRanges() {
  PlotWindow& w = WindowTable[1];
  Rescale(1);
  const double span = static_cast<double>(w.xMax) - w.xMin;
  w.xMin = static_cast<float>(w.xMin + 0.45 * span);
  w.xMax = static_cast<float>(w.xMin + 0.1 * span);
  WriteRangeBoxes();
}

void BM_Zoom(benchmark::State& state) {
  DrawnWindow f;
  for (auto _ : state) {
    ZoomRanges();
    DrawPlot();
    ReplayOnto(f.image, 1);
    f.bench.ClearLogs();
  }
}

void BM_Zoom_Reference(benchmark::State& state) {
  DrawnWindow f;
  ZoomRanges();
  const PlotWindow& w = WindowTable[1];
  // Every sample mapped under the zoomed ranges; the painter cuts the rest.
  std::vector<QPolygon> polylines;
  for (int s = 1; s <= w.numSignals; ++s) {
    QPolygon poly;
    for (int j = 1; j <= w.numSamples; ++j) {
      float x = WorkArray.at(j, 0);
      double u = (x - w.xMin) / (w.xMax - w.xMin), v = (WorkArray.at(j, s) - w.yMin) / (w.yMax - w.yMin);
      poly << QPoint(static_cast<int>(u * (kWidth - 1)), static_cast<int>((1 - v) * (kHeight - 1)));
    }
    polylines.push_back(poly);
  }
  for (auto _ : state) DrawPolylines(f.image, polylines);
}
}  // namespace

BENCHMARK(BM_LoadAndShow)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndShow_Reference)->Arg(kRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndShow12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndShow12_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlot_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayMetafile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayMetafile_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSpline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSpline_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPolar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPolar_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawHistogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawHistogram_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zoom_Reference)->Unit(benchmark::kMillisecond);
