#include "bench/bench_support.h"

// The logic headers come first: their records have fields named "signals".
#include "core/commands.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "plot/draw_context.h"
#include "plot/recording.h"
#include "workbench/replay.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <random>
#include <utility>

void EnsureGuiApplication() {
  if (QGuiApplication::instance()) return;
  // Qt reads this variable while the application is constructed, so it must be set before that. A
  // value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps references to argc and argv, so both must live as long as it does; hence
  // the statics.
  static int argc = 1;
  static char name[] = "vantorel_bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives to the end of the process
}

namespace {
std::string MakeRealistic(int rows, int sets) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::string text;
  // A starting size of 72 characters per row, not a limit; it spares the string repeated regrowth.
  text.reserve(static_cast<size_t>(rows) * static_cast<size_t>(sets) * 72);
  char buf[32];
  const double pi = 3.14159265358979;
  for (int s = 0; s < sets; ++s) {
    if (s > 0) text += "\r\n";
    text += "DataSet=Bench " + std::to_string(s + 1) + ",\r\nData\r\n";
    double walk = 0, slowWalk = 0;
    for (int r = 0; r < rows; ++r) {
      double t = r * 0.001;
      walk += normal(rng);
      slowWalk += 0.05 * normal(rng);
      // Initializers in braces are evaluated left to right, so the random draws keep a fixed
      // order. The chirp's frequency at time t is 0.5 + 6t, about 197 Hz at the last of 32767
      // rows.
      const double values[7] = {
          t,
          uniform(rng),
          (r / 1000) % 2 == 0 ? 1.0 : -1.0,
          std::sin(2 * pi * (0.5 + 3.0 * t) * t),  // 0.5 Hz rising to about 200 Hz
          walk,
          3.0 + 0.5 * normal(rng),
          slowWalk,
      };
      for (int c = 0; c < 7; ++c) {
        // The separator goes before each value but the first, so no row ends in a comma.
        std::snprintf(buf, sizeof buf, c == 0 ? "%.7g" : ", %.7g", values[c]);
        text += buf;
      }
      text += "\r\n";
    }
  }
  return text;
}
}  // namespace

std::string BenchPath(const std::string& name) {
  static const std::filesystem::path folder = [] {
    std::filesystem::path d =
        std::filesystem::temp_directory_path() / ("vantorel_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    // The handler builds the path anew instead of using folder: it is registered before folder is
    // fully initialized, so at exit folder is destroyed first. The error_code overload keeps a
    // failed removal from throwing out of an exit handler.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                      ("vantorel_bench_" + std::to_string(::getpid())),
                                  ec);
    });
    return d;
  }();
  return (folder / name).string();
}

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  std::error_code ec;
  bytes.reserve(static_cast<size_t>(std::filesystem::file_size(path, ec)));
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

// Looks the shape up in a short list and makes the file only when it is new. The returned
// reference points into that list, so copy the path if it must outlast a call with another shape.
const std::string& RealisticFile(int rows, int sets) {
  static std::vector<std::pair<std::pair<int, int>, std::string>> made;
  for (const auto& m : made)
    if (m.first == std::make_pair(rows, sets)) return m.second;
  std::string path = BenchPath("realistic_" + std::to_string(rows) + "x" + std::to_string(sets) + ".dat");
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is handed out.
  std::ofstream(path, std::ios::binary) << MakeRealistic(rows, sets);
  made.push_back({{rows, sets}, path});
  return made.back().second;
}

namespace {
ScriptedPlatform* QuietPlatform(ScriptedPlatform* p) {
  p->answerAllQuietly = true;
  p->iniFolder = p->programFolder = std::filesystem::temp_directory_path().string();
  return p;
}
}  // namespace

BenchState::BenchState() {
  EnsureGuiApplication();
  platform_.reset(QuietPlatform(new ScriptedPlatform()));
  ResetGlobals();
  ResetCommands();
  ResetPipelineSteps();
  ResetDrawingAndViews();
}

BenchState::~BenchState() {
  ResetGlobals();
  ResetCommands();
  ResetPipelineSteps();
  ResetDrawingAndViews();
  // Nothing may reach a destroyed platform: the next benchmark installs its
  // own, this one stays for whatever runs between them.
  static ScriptedPlatform* idle = QuietPlatform(new ScriptedPlatform());
  InstallPlatform({idle, idle, idle, idle, idle});
}

void BenchState::ClearLogs() {
  platform_->statusHistory.clear();
  platform_->progressHistory.clear();
  platform_->mdiLog.clear();
  platform_->boxes.clear();
}

void BenchOptions(int width, int height) {
  AppOptions.numDigits = 7;
  AppOptions.legendChars = 12;
  AppOptions.gridDivisions = 10;
  AppOptions.plotLineWidth = 1;
  AppOptions.backColor = 0xFFFFFF;
  AppOptions.gridColor = 0x808080;
  AppOptions.showGrid = kTrue;
  for (int s = 1; s <= kMaxSlots; ++s) {
    WindowForms[s].picWidth = width;
    WindowForms[s].picHeight = height;
  }
}

int LoadThroughPipeline(const std::string& path) {
  LoadRequest.fileType = "Vantorel";
  LoadRequest.path = path;
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("bench");
  int loaded = 0;
  // Counts every slot that holds a recording, whichever load made it, so the result is this load's
  // windows only if the slots were empty before.
  for (int s = 1; s <= kMaxSlots; ++s)
    if (WindowMetafiles[static_cast<size_t>(s)]) ++loaded;
  return loaded;
}

// The result is indexed by data set, column and row. A file that cannot be opened gives an empty
// result.
std::vector<std::vector<std::vector<float>>> ParseBare(const std::string& path) {
  std::string bytes;
  {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  std::vector<std::vector<std::vector<float>>> sets;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  // True while numeric lines follow each other. A line without a leading number ends the set, and
  // the next numeric line opens a new one, so the two heading lines of a set do not create empty
  // sets.
  bool inData = false;
  while (p < end) {
    const char* eol = p;
    while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
    const char* q = p;
    size_t column = 0;
    while (q < eol) {
      while (q < eol && *q == ' ') ++q;
      float x;
      auto r = std::from_chars(q, eol, x);
      if (r.ec != std::errc()) break;
      if (column == 0 && !inData) {
        sets.emplace_back();
        inData = true;
      }
      auto& cols = sets.back();
      // Columns appear as wider lines arrive. A short row adds nothing to the later columns, so
      // their lengths may differ.
      if (cols.size() <= column) cols.resize(column + 1);
      cols[column++].push_back(x);
      q = r.ptr;
      if (q < eol && *q == ',') ++q;
    }
    if (column == 0) inData = false;
    p = eol;
    while (p < end && (*p == '\r' || *p == '\n')) ++p;
  }
  return sets;
}

void DrawBare(QImage& image, const std::vector<std::vector<float>>& columns) {
  QPainter painter(&image);
  painter.fillRect(image.rect(), Qt::white);
  // Without columns the image stays plain white.
  if (columns.empty()) return;
  const std::vector<float>& x = columns[0];
  auto extremes = [](const std::vector<float>& v) {
    float lo = v.empty() ? 0 : v[0], hi = lo;
    for (float f : v) lo = std::min(lo, f), hi = std::max(hi, f);
    // A flat signal gets a range of 1, for example 3 to 4, so the scale below never divides by
    // zero.
    if (hi == lo) hi = lo + 1;
    return std::make_pair(lo, hi);
  };
  auto [x0, x1] = extremes(x);
  // Pixels run from 0 to width - 1: with a width of 1000 and X from 0 to 10 the scale is 99.9, and
  // X = 10 lands on pixel 999.
  const double sx = (image.width() - 1) / static_cast<double>(x1 - x0);
  QPolygon points(static_cast<int>(x.size()));
  for (size_t c = 1; c < columns.size(); ++c) {
    auto [y0, y1] = extremes(columns[c]);
    const double sy = (image.height() - 1) / static_cast<double>(y1 - y0);
    // Image rows count downward, so values are subtracted from the maximum: the largest lands on
    // row 0.
    for (size_t i = 0; i < x.size() && i < columns[c].size(); ++i)
      points[static_cast<int>(i)] = QPoint(static_cast<int>(std::lround((x[i] - x0) * sx)),
                                           static_cast<int>(std::lround((y1 - columns[c][i]) * sy)));
    // Multiples of one step give each signal its own colour: 0x2040C0 for the first, 0x408180 for
    // the second.
    QPen pen(QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (0x2040C0u * c))));
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
    pen.setWidth(0);
    painter.setPen(pen);
    painter.drawPolyline(points);
  }
}
