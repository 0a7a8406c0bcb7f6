// The replay onto the screen leaves out lines and symbols that cover only
// pixels covered already; its picture must be the full replay's, pixel for
// pixel: on every example and on noisy signals of 32767 samples with each
// kind of connection, symbol and pen.
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "core/window_data.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "plot/recording.h"
#include "workbench/replay.h"
#include "plot/scaling.h"
#include "platform/qt/recording_painter.h"
#include "support/fixture.h"
#include "workbench/reset.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace {
std::string Example(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "examples" / name).string();
}

QImage Play(const Recording& rec, const DeviceViewport& v, QSize size, ReplayDetail detail) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  PlayRecording(p, rec, v, false, detail);
  return image;
}

// Empty when both pictures agree, else where and how many pixels differ.
std::string Difference(const QImage& full, const QImage& screen) {
  int count = 0, fx = -1, fy = -1;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x)
      if (full.pixel(x, y) != screen.pixel(x, y) && count++ == 0) fx = x, fy = y;
  if (count == 0) return "";
  char text[96];
  std::snprintf(text, sizeof text, "%d pixels differ, the first at (%d, %d)", count, fx, fy);
  return text;
}

// The window's recording at three sizes and under a zoomed viewport.
void ExpectSamePictures(int slot) {
  ASSERT_TRUE(WindowMetafiles[static_cast<size_t>(slot)]) << "slot " << slot;
  const Recording& rec = *WindowMetafiles[static_cast<size_t>(slot)];
  const struct {
    QSize size;
    DeviceViewport view;
  } views[] = {
      {QSize(1000, 800), {0, 0, 1000, 800}},
      {QSize(317, 211), {0, 0, 317, 211}},
      {QSize(1900, 90), {0, 0, 1900, 90}},
      {QSize(600, 400), {-1500, -700, 4800, 3200}},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(std::to_string(v.size.width()) + "x" + std::to_string(v.size.height()) + " origin " +
                 std::to_string(v.view.originX));
    EXPECT_EQ(Difference(Play(rec, v.view, v.size, ReplayDetail::Full), Play(rec, v.view, v.size, ReplayDetail::Screen)),
              "");
  }
}

class ScreenReplayTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    ResetDrawingAndViews();
    platform->answerAllQuietly = true;
  }
  void Load(const std::string& path, const char* type) {
    ResetGlobals();
    ResetDrawingAndViews();
    AppOptions.backColor = 0xFFFFFF;
    AppOptions.gridColor = 0x808080;
    AppOptions.showGrid = kTrue;
    AppOptions.legendChars = 12;
    AppOptions.numDigits = 6;
    for (int s = 1; s <= kMaxSlots; ++s) {
      WindowForms[s].picWidth = 1000;
      WindowForms[s].picHeight = 800;
    }
    LoadRequest.fileType = type;
    LoadRequest.path = path;
    AppState.firstLoadWindow = 1;
    RunLoadPipeline("loadfile");
  }
};

// Six signals of 32767 rows: uniform noise, a square wave, a chirp, a
// random walk, gaussian noise on an offset, and noise that leaves the data
// area (to be cut at its edges).
std::string NoisyFile(const std::filesystem::path& folder) {
  std::string path = (folder / "noisy.dat").string();
  std::ofstream out(path, std::ios::binary);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::normal_distribution<double> normal(0, 1);
  out << "Set_Y=-3, 6\r\nData\r\n";
  double walk = 0;
  char line[160];
  for (int r = 0; r < 32767; ++r) {
    double t = r * 0.001;
    walk += 0.05 * normal(rng);
    std::snprintf(line, sizeof line, "%.7g, %.7g, %.7g, %.7g, %.7g, %.7g, %.7g\r\n", t, uniform(rng),
                  (r / 700) % 2 ? 1.0 : -1.0, std::sin(2 * 3.14159265 * (0.5 + 3 * t) * t), walk,
                  3 + 0.5 * normal(rng), 8 * uniform(rng));
    out << line;
  }
  return path;
}
}  // namespace

TEST_F(ScreenReplayTest, ExamplesLookTheSame) {
  const struct {
    const char* file;
    const char* type;
  } files[] = {
      {"demo.dat", "Vantorel"},          {"spreadsheet.csv", "Vantorel"},  {"blank_separated.txt", "Vantorel"},
      {"dadisp_recorder.dat", "DADiSP"}, {"binary.dat", "Vantorel"},       {"multi_window.dat", "Vantorel"},
      {"polar_histogram.dat", "Vantorel"}, {"rc_filter.lis", "Spice"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    Load(Example(f.file), f.type);
    int shown = 0;
    for (int s = 1; s <= kMaxSlots; ++s)
      if (WindowMetafiles[static_cast<size_t>(s)]) {
        ExpectSamePictures(s);
        ++shown;
      }
    EXPECT_GT(shown, 0);
  }
}

TEST_F(ScreenReplayTest, NoisySignalsLookTheSameWithEveryConnectionAndSymbol) {
  Load(NoisyFile(TempDir()), "Vantorel");
  ASSERT_EQ(WindowTable[1].numSamples, 32767);
  // plot type, connection, line type and point type of every signal, and
  // the line width of the options.
  const struct {
    const char* what;
    uint8_t plotType, connType, lineType, pointType;
    int16_t width;
  } cases[] = {
      {"lines with points", 1, 2, 0, 0, 1},
      {"lines alone", 1, 2, 0, 8, 1},
      {"steps with circles", 1, 1, 0, 2, 1},
      {"squares alone", 1, 2, 5, 1, 1},
      {"curves with stars", 1, 3, 0, 7, 1},
      {"triangles and diamonds", 1, 2, 0, 3, 1},
      {"crosses, dashed lines", 1, 2, 1, 5, 1},
      {"points, dotted lines", 1, 2, 2, 0, 1},
      {"dash-dot-dot steps", 1, 1, 4, 8, 1},
      {"wide lines with marks", 1, 2, 0, 6, 4},
      {"histogram bars", 2, 1, 0, 8, 1},
      {"histogram needles", 2, 2, 0, 0, 1},
      {"polar lines with diamonds", 3, 2, 0, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlotWindow& w = WindowTable[1];
    w.plotType = c.plotType;
    w.connType = c.connType;
    for (int s = 1; s <= w.numSignals; ++s) {
      SymbolDef& sym = w.symbols[static_cast<size_t>(s)];
      sym.lineType = c.lineType;
      // Triangles and diamonds take turns over the signals.
      sym.pointType = c.pointType == 3 && s % 2 == 0 ? 4 : c.pointType;
    }
    AppOptions.plotLineWidth = c.width;
    CurrentWindow = 1;
    LoadWorkArray(1);
    // The ranges of the load: Y cuts the last signal at the data area's edges.
    DrawPlot();
    ExpectSamePictures(1);
  }
}
