// Output as the batch mode makes it: a data file read, drawn and written as
// a 1000 x 800 PNG, as a placeable metafile, and six windows printed on one
// PDF page, each against a reference that parses the same rows with
// std::from_chars and writes the same primitives directly (QPainter
// polylines onto a QImage or a PDF page; metafile records with plain
// little-endian writes).
// The logic headers come first: their records have fields named "signals".
#include "bench/bench_support.h"
#include "forms/batch.h"
#include "plot/wmf_writer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygon>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kRows = 32767;
constexpr int kSignals = 6;
constexpr int kPrintWindows = 6;
constexpr int kPrintRows = 4000;  // per window, two signals each

std::filesystem::path Folder() {
  static std::filesystem::path dir = [] {
    std::filesystem::path d = BenchPath("output");
    std::filesystem::create_directories(d);
    // Fresh settings for the batch runs, away from the user's.
    setenv("windir", d.c_str(), 1);
    return d;
  }();
  return dir;
}

// A GUI application for the whole run, offscreen (the printer wants the
// widgets' application).
void EnsureApplication() {
  static std::unique_ptr<QApplication> app;
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "vantorel_bench";
  static char* argv[] = {name, nullptr};
  app = std::make_unique<QApplication>(argc, argv);
}

// Data sets of `rows` rows with X and `signals` sines, in the native format.
std::string WriteDataFile(const std::string& name, int sets, int rows, int signals) {
  std::string path = (Folder() / name).string();
  if (std::filesystem::exists(path)) return path;
  std::ofstream out(path);
  for (int set = 1; set <= sets; ++set) {
    out << "DataSet=Run " << set << ",\nNum_Samples= " << rows << "\nNum_Signals= " << signals
        << "\nPlot_Type=Rectangular, Line, Data-Axis-Legend\nSample=Time, s,\nSignals=";
    for (int s = 1; s <= signals; ++s) out << "S" << s << ", ";
    // Solid lines without symbols, as the reference draws them.
    out << "\nSymb_Point=";
    for (int s = 1; s <= signals; ++s) out << "-none-, ";
    out << "\nSymb_Line=";
    for (int s = 1; s <= signals; ++s) out << "Solid, ";
    out << "\nData\n";
    for (int r = 0; r < rows; ++r) {
      const double t = static_cast<double>(r) / (rows - 1);
      out << static_cast<float>(t * 10);
      for (int s = 1; s <= signals; ++s) out << ", " << static_cast<float>(std::sin(2 * M_PI * s * t) * s);
      out << "\n";
    }
  }
  return path;
}

// ---- the reference: bare parsing and direct drawing -----------------------

struct Columns {
  std::vector<std::vector<float>> sets;  // per data set: row-major X, Y1..Ys
  int signals = 0;
};

Columns ParseReference(const std::string& path, int signals) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  Columns c;
  c.signals = signals;
  bool data = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    const char* p = bytes.data() + pos;
    const char* e = bytes.data() + end;
    if (!data) {
      if (std::string_view(p, static_cast<size_t>(e - p)) == "Data") {
        data = true;
        c.sets.emplace_back();
      }
    } else if (p < e && (*p == 'D')) {
      data = false;
    } else {
      for (int k = 0; k <= signals && p < e; ++k) {
        while (p < e && (*p == ' ' || *p == ',')) ++p;
        float v = 0;
        p = std::from_chars(p, e, v).ptr;
        c.sets.back().push_back(v);
      }
    }
    pos = end + 1;
  }
  return c;
}

// One polyline per signal of a data set into rect, one Y range for all.
void DrawReference(QPainter& painter, const std::vector<float>& rows, int signals, const QRect& rect) {
  const size_t n = rows.size() / static_cast<size_t>(signals + 1);
  float x0 = rows[0], x1 = rows[(n - 1) * static_cast<size_t>(signals + 1)];
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(rect);
  float lo = rows[1], hi = lo;
  for (size_t r = 0; r < n; ++r)
    for (int s = 1; s <= signals; ++s) {
      float v = rows[r * static_cast<size_t>(signals + 1) + static_cast<size_t>(s)];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  for (int s = 1; s <= signals; ++s) {
    QPolygon line;
    line.reserve(static_cast<int>(n));
    for (size_t r = 0; r < n; ++r) {
      const float* row = &rows[r * static_cast<size_t>(signals + 1)];
      line << QPoint(rect.left() + static_cast<int>((row[0] - x0) / (x1 - x0) * rect.width()),
                     rect.bottom() - static_cast<int>((row[s] - lo) / (hi - lo) * rect.height()));
    }
    painter.setPen(QPen(QColor::fromHsv(s * 50, 255, 200), 0));
    painter.drawPolyline(line);
  }
  // The axis labels a drawing writes.
  for (int t = 0; t <= 10; ++t) {
    painter.drawText(rect.left() + rect.width() * t / 10, rect.bottom() + 12, QString::number(t));
    painter.drawText(rect.left() - 30, rect.bottom() - rect.height() * t / 10, QString::number(t));
  }
}

BatchOptions Options(BatchOptions::Mode mode, const std::string& out, const std::string& file) {
  BatchOptions o;
  o.mode = mode;
  o.output = (Folder() / out).string();
  o.width = 1000;
  o.height = 800;
  o.file = file;
  return o;
}

void Run(benchmark::State& state, const BatchOptions& o) {
  for (auto _ : state) {
    int rc = RunBatchJob(o, false);
    if (rc != kBatchOk) state.SkipWithError("the batch job failed");
  }
}

// ---- PNG --------------------------------------------------------------------

void BM_ExportPng(benchmark::State& state) {
  EnsureApplication();
  Run(state, Options(BatchOptions::Mode::Export, "bench.png", WriteDataFile("png.dat", 1, kRows, kSignals)));
}

void BM_ExportPng_Reference(benchmark::State& state) {
  EnsureApplication();
  const std::string file = WriteDataFile("png.dat", 1, kRows, kSignals);
  const QString out = QString::fromStdString((Folder() / "reference.png").string());
  for (auto _ : state) {
    Columns c = ParseReference(file, kSignals);
    QImage image(1000, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawReference(painter, c.sets[0], kSignals, QRect(80, 20, 760, 720));
    painter.end();
    image.save(out, "PNG");
  }
}

// ---- a page of six windows -----------------------------------------------

void BM_PrintPage(benchmark::State& state) {
  EnsureApplication();
  Run(state, Options(BatchOptions::Mode::Print, "page.pdf", WriteDataFile("page.dat", kPrintWindows, kPrintRows, 2)));
}

void BM_PrintPage_Reference(benchmark::State& state) {
  EnsureApplication();
  const std::string file = WriteDataFile("page.dat", kPrintWindows, kPrintRows, 2);
  const QString out = QString::fromStdString((Folder() / "reference_page.pdf").string());
  for (auto _ : state) {
    Columns c = ParseReference(file, 2);
    QPdfWriter pdf(out);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setResolution(1200);
    QPainter painter(&pdf);
    const int w = pdf.width(), h = pdf.height() / kPrintWindows;
    for (int k = 0; k < kPrintWindows; ++k)
      DrawReference(painter, c.sets[static_cast<size_t>(k)], 2, QRect(w / 10, k * h + h / 10, w * 7 / 10, h * 7 / 10));
    painter.end();
  }
}

// ---- a metafile -----------------------------------------------------------

void BM_ExportWmf(benchmark::State& state) {
  EnsureApplication();
  Run(state, Options(BatchOptions::Mode::Export, "bench.wmf", WriteDataFile("png.dat", 1, kRows, kSignals)));
}

void BM_ExportWmf_Reference(benchmark::State& state) {
  EnsureApplication();
  const std::string file = WriteDataFile("png.dat", 1, kRows, kSignals);
  const std::string out = (Folder() / "reference.wmf").string();
  for (auto _ : state) {
    Columns c = ParseReference(file, kSignals);
    const std::vector<float>& rows = c.sets[0];
    const size_t n = rows.size() / (kSignals + 1);
    std::string body;
    body.reserve(n * kSignals * 10 + 64);
    auto record = [&body](WmfFunction f, int16_t a, int16_t b) {
      PutU32(body, 5);
      PutU16(body, static_cast<uint16_t>(f));
      PutI16(body, b);
      PutI16(body, a);
    };
    for (int s = 1; s <= kSignals; ++s)
      for (size_t r = 0; r < n; ++r) {
        const float* row = &rows[r * (kSignals + 1)];
        int16_t x = static_cast<int16_t>(row[0] * 2000 / 33), y = static_cast<int16_t>(1000 - row[s] * 150);
        record(r == 0 ? WmfFunction::MoveTo : WmfFunction::LineTo, x, y);
      }
    std::string bytes = WmfPlaceableHeader();
    bytes.append(18, '\0');  // the standard header, its fields left out
    bytes += body;
    std::ofstream(out, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace

BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ExportPng_Reference)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PrintPage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PrintPage_Reference)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ExportWmf)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ExportWmf_Reference)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
