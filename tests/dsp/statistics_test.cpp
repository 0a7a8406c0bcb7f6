// The statistics report: values per signal, the sample range taken from the
// window's X range, the exact text, and its printed pages.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/window_data.h"
#include "dsp/statistics.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "support/fixture.h"
#include "tests/dsp/plain_forms.h"
#include "workbench/reset.h"
#include "workbench/statistics_report.h"

namespace {

class Statistics : public VtTest {
 protected:
  // Window `slot` with X = x and one Y signal per entry of ys; its X range
  // is the full range of the data.
  void MakeWindow(int slot, const std::string& name, const std::vector<float>& x,
                  const std::vector<std::vector<float>>& ys) {
    PlotWindow& w = WindowTable[slot];
    w.dataSetName = name;
    const int n = static_cast<int>(x.size());
    w.numSamples = static_cast<int16_t>(n);
    w.numSignals = static_cast<uint8_t>(ys.size());
    w.signalNames = {"Time", "Volts", "Amps", "", "", "", ""};
    w.signalUnits = {"sec", "V", "", "", "", "", ""};
    w.xMin = x.front();
    w.xMax = x.back();
    SampleMatrix& m = SlotSamples[slot];
    m.Redim(n, static_cast<int>(ys.size()));
    for (int k = 1; k <= n; ++k) {
      m.at(k, 0) = x[k - 1];
      for (size_t s = 0; s < ys.size(); ++s) m.at(k, static_cast<int>(s) + 1) = ys[s][k - 1];
    }
  }
  static std::vector<float> Steps(int n) {
    std::vector<float> x;
    for (int k = 0; k < n; ++k) x.push_back(static_cast<float>(k));
    return x;
  }
  static SampleMatrix Column(const std::vector<float>& y) {
    SampleMatrix m;
    m.Redim(static_cast<int>(y.size()), 1);
    for (size_t k = 0; k < y.size(); ++k) {
      m.at(static_cast<int>(k) + 1, 0) = static_cast<float>(k);
      m.at(static_cast<int>(k) + 1, 1) = y[k];
    }
    return m;
  }
};

const std::string kHeading =
    "Vantorel v2.1 - Data File Statistics\r\n"
    "\r\n"
    "Comment  :Bench run\r\n"
    "File name: /data/run.dat\r\n";

}  // namespace

TEST_F(Statistics, NoWindowInUseGivesTheHeadingOnly) {
  AppState.comment = "Bench run";
  LoadRequest.path = "/data/run.dat";
  std::string lastShown;
  EXPECT_EQ(BuildStatisticsReport([&](const std::string& s) { lastShown = s; }), kHeading);
  EXPECT_EQ(platform->status, " Data File Statistics");
  EXPECT_FALSE(platform->busyPointer);
  std::string breaks;
  for (int i = 0; i < 12; ++i) breaks += "\r\n";
  EXPECT_EQ(lastShown, "Calculating Statistics ... please wait.\r\n\r\n" + breaks);
}

// The whole text of a window whose signal changes sign at every sample: only
// samples 2 and 3 are examined; the second crossing repeats the one
// recorded last and is skipped; the first extremum is classed against the
// second.
TEST_F(Statistics, ReportOfOneWindowLineByLine) {
  AppState.comment = "Bench run";
  LoadRequest.path = "/data/run.dat";
  MakeWindow(2, "Sweep", Steps(5), {{1, -1, 1, -1, 1}, {0.5f, 2, 3, 0.25f, -3}});
  std::string shown;
  std::string report = BuildStatisticsReport([&](const std::string& s) { shown = s; });
  const std::string s10(10, ' '), s20(20, ' ');
  EXPECT_EQ(report, kHeading +
                        "\r\n"
                        "Window#2: Sweep\r\n" +
                        s10 + "# of signals =  2   # of samples =  5\r\n" +
                        s10 + "Signal X0:Time {sec}\r\n" +
                        s20 + "Maximum X= 4 @ [    5]\r\n" +
                        s20 + "Average X= 2\r\n" +
                        s20 + "Minimum X= 0 @ [    1]\r\n" +
                        s10 + "Signal Y1:Volts  (V)\r\n" +
                        s20 + "Maximum Y= 1 @ [    1] X= 0\r\n" +
                        s20 + "Average Y= .2\r\n" +
                        s20 + "Minimum Y=-1 @ [    2] X= 1\r\n" +
                        s20 + "Y = zero after[    2] @ X= 1.5\r\n" +
                        s20 + "Local Min.  @ [    2] X= 1  Y= -1\r\n" +
                        s20 + "Local Max.  @ [    3] X= 2  Y=  1\r\n" +
                        s10 + "Signal Y2:Amps  ()\r\n" +
                        s20 + "Maximum Y= 3 @ [    3] X= 2\r\n" +
                        s20 + "Average Y= .55\r\n" +
                        s20 + "Minimum Y=-3 @ [    5] X= 4\r\n" +
                        s20 + "Local Max.  @ [    3] X= 2  Y=  3\r\n");
  EXPECT_EQ(shown, "Calculating Statistics ... please wait.\r\n\r\n\r\nProcessing Window # 2   0, 1, 2,\r\n"
                   "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  // The report leaves the last window current, its labels built with units,
  // and the option as it was.
  EXPECT_EQ(CurrentWindow, 2);
  EXPECT_EQ(WorkArray.at(5, 2), -3.0f);
  EXPECT_EQ(Draw.legendLabels[1], "Volts {V}");
  EXPECT_EQ(AppOptions.legendUnits, kFalse);
}

TEST_F(Statistics, ValuesOfASignal) {
  struct Row {
    const char* name;
    std::vector<float> y;
    float max;
    int maxIndex;
    float min;
    int minIndex;
    double sum;
    std::vector<int> crossings, extremes;
  } rows[] = {
      {"alternating", {1, -1, 1, -1, 1}, 1, 1, -1, 2, 1, {3}, {2, 3}},
      {"crossing through a zero sample is recorded once", {1, 1, 0, -1, -1}, 1, 1, -1, 4, 0, {3}, {2}},
      {"three samples list nothing", {5, -5, 5}, 5, 1, -5, 2, 5, {}, {}},
      {"the first of equal extremes wins", {0, 1, 4, 2, -2, 1, 4, 0, -2, 1}, 4, 3, -2, 5, 9, {5, 8}, {3, 5, 7}},
  };
  for (const Row& r : rows) {
    SampleMatrix m = Column(r.y);
    SignalStatistics st = ComputeSignalStatistics(m, 1, {1, static_cast<int>(r.y.size())});
    EXPECT_EQ(st.maximum, r.max) << r.name;
    EXPECT_EQ(st.maxIndex, r.maxIndex) << r.name;
    EXPECT_EQ(st.minimum, r.min) << r.name;
    EXPECT_EQ(st.minIndex, r.minIndex) << r.name;
    EXPECT_DOUBLE_EQ(st.sum, r.sum) << r.name;
    EXPECT_EQ(st.crossings, r.crossings) << r.name;
    EXPECT_EQ(st.extremes, r.extremes) << r.name;
  }
}

// 400 samples of +1, -1: a crossing at every other sample and an extremum
// at every sample, up to the limits of the lists.
// The fast statistics equal the plain loop's on signals of every kind:
// noise (limits reached early), smooth and stepped signals (scanned to the
// end), signed zeros, NaN, infinities, values beyond the starting extremes,
// plateaus, and spans that start late, end early, or hold 0 to 5 samples.
TEST_F(Statistics, SignalValuesEqualThePlainLoop) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> noise(-1, 1);
  auto make = [&](int n, const std::function<float(int)>& f) {
    std::vector<float> y;
    for (int k = 0; k < n; ++k) y.push_back(f(k));
    return y;
  };
  std::vector<std::vector<float>> signals = {
      make(5000, [&](int) { return noise(gen); }),
      make(5000, [](int k) { return static_cast<float>(std::sin(k * 0.001 * k * 0.001)); }),
      make(3001, [](int k) { return (k / 97) % 2 ? 1.5f : -1.5f; }),
      make(1000, [](int k) { return static_cast<float>(k / 10); }),
      make(999, [](int k) { return k % 3 == 0 ? 0.0f : (k % 3 == 1 ? -0.0f : 1e-45f); }),
      make(777, [&](int k) { return k % 50 == 7 ? nan : noise(gen) * 100; }),
      make(640, [&](int k) { return k % 64 == 5 ? (k % 128 == 5 ? inf : -inf) : noise(gen); }),
      make(300, [](int k) { return k % 2 ? -3.4028235e38f : 3.4028235e38f; }),
      make(300, [&](int k) { return k % 7 ? -3.4028230e38f : -inf; }),
      make(100, [&](int) { return nan; }),
      make(64, [](int) { return 2.0f; }),
      // Sums exact in any order (integers that cancel) and sums whose
      // rounding depends on the order (magnitudes far apart).
      make(2000, [](int k) { return static_cast<float>(k % 2 ? k : -k + 1); }),
      make(2000, [&](int k) { return k % 3 ? 1e30f * noise(gen) : 1e-30f * noise(gen); }),
      make(2000, [&](int k) { return k % 500 ? noise(gen) : 0x1p-40f; }),
      make(5000, [&](int k) { return static_cast<float>(std::sin(k * 0.37) * std::exp(8 * noise(gen))); }),
  };
  for (size_t i = 0; i < signals.size(); ++i) {
    SampleMatrix m = Column(signals[i]);
    const int n = m.samples;
    for (SampleSpan span : {SampleSpan{1, n}, SampleSpan{2, n - 1}, SampleSpan{n / 3, n / 2}, SampleSpan{7, 11},
                            SampleSpan{5, 9}, SampleSpan{5, 6}, SampleSpan{5, 5}, SampleSpan{6, 5},
                            SampleSpan{n - 3, n + 4}, SampleSpan{-2, 3}}) {
      SignalStatistics fast = ComputeSignalStatistics(m, 1, span), slow = plain::SignalStatistics(m, 1, span);
      const std::string where = std::to_string(i) + " span " + std::to_string(span.first) + ".." +
                                std::to_string(span.last);
      EXPECT_EQ(std::memcmp(&fast.maximum, &slow.maximum, sizeof(float)), 0) << where;
      EXPECT_EQ(std::memcmp(&fast.minimum, &slow.minimum, sizeof(float)), 0) << where;
      EXPECT_EQ(fast.maxIndex, slow.maxIndex) << where;
      EXPECT_EQ(fast.minIndex, slow.minIndex) << where;
      EXPECT_EQ(std::memcmp(&fast.sum, &slow.sum, sizeof(double)), 0) << where;
      EXPECT_EQ(fast.crossings, slow.crossings) << where;
      EXPECT_EQ(fast.extremes, slow.extremes) << where;
    }
  }
}

TEST_F(Statistics, CrossingsAndExtremesStopAtTheirLimits) {
  std::vector<float> y;
  for (int k = 0; k < 400; ++k) y.push_back(k % 2 ? -1.0f : 1.0f);
  SampleMatrix m = Column(y);
  SignalStatistics st = ComputeSignalStatistics(m, 1, {1, 400});
  ASSERT_EQ(st.crossings.size(), 100u);
  EXPECT_EQ(st.crossings.front(), 3);
  EXPECT_EQ(st.crossings.back(), 201);
  ASSERT_EQ(st.extremes.size(), 200u);
  EXPECT_EQ(st.extremes.back(), 201);
}

// 16 samples with X from 0 to 5: m = round(0.1 + 3.2 xMin) and
// e = round(3.2 xMax - 0.1), halves going to the even neighbour.
TEST_F(Statistics, SampleRangeFromTheXRange) {
  const float unset = kUnsetRange, nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* name;
    float xMin, xMax;
    int first, last;
  } rows[] = {
      {"full range", 0, 5, 1, 16},
      {"unset range", unset, unset, 1, 16},
      {"zoomed to the first half", 0, 2.5f, 1, 8},
      {"2.5 goes to 2", 0.75f, 5, 2, 16},
      {"3.5 goes to 4", 1.0625f, 5, 4, 16},
      {"10.5 goes to 10", 0, 3.3125f, 1, 10},
      {"11.5 goes to 12", 0, 3.625f, 1, 12},
      {"range beyond the data", 6, 7, 17, 16},
      {"range before the data", -2, -1, 1, -1},
      {"range not a number", nan, nan, 1, 16},
  };
  std::vector<float> x;
  for (int k = 0; k < 16; ++k) x.push_back(k / 3.0f);
  x.back() = 5;
  MakeWindow(1, "w", x, {std::vector<float>(16, 1.0f)});
  for (const Row& r : rows) {
    WindowTable[1].xMin = r.xMin;
    WindowTable[1].xMax = r.xMax;
    SampleSpan span = StatisticsSampleRange(WindowTable[1], SlotSamples[1], WindowForms[1]);
    EXPECT_EQ(span.first, r.first) << r.name;
    EXPECT_EQ(span.last, r.last) << r.name;
  }
  // X[N] equal to X[1] and a window without samples.
  MakeWindow(3, "flat", {2, 2, 2}, {{1, 2, 3}});
  SampleSpan flat = StatisticsSampleRange(WindowTable[3], SlotSamples[3], WindowForms[3]);
  EXPECT_EQ(flat.first, 1);
  EXPECT_EQ(flat.last, 3);
  WindowTable[3].numSamples = 0;
  EXPECT_EQ(StatisticsSampleRange(WindowTable[3], SlotSamples[3], WindowForms[3]).count(), 0);
}

// A zoomed window reports the samples it shows; a range beyond the data
// says so instead of dividing by a count of 0.
TEST_F(Statistics, ZoomedAndEmptyRangesInTheReport) {
  MakeWindow(1, "Zoomed", Steps(10), {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
  WindowTable[1].xMax = 4.5f;  // e = round(10 * 4.5 / 9 - 0.1) = 5
  MakeWindow(4, "Elsewhere", Steps(10), {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
  WindowTable[4].xMin = 20;
  WindowTable[4].xMax = 30;
  std::string report = BuildStatisticsReport();
  const std::string s10(10, ' '), s20(20, ' ');
  EXPECT_NE(report.find("Window#1: Zoomed\r\n" + s10 + "# of signals =  1   # of samples =  5\r\n"),
            std::string::npos);
  EXPECT_NE(report.find(s20 + "Maximum Y= 5 @ [    5] X= 4\r\n" + s20 + "Average Y= 3\r\n"), std::string::npos);
  EXPECT_NE(report.find("Window#4: Elsewhere\r\n" + s10 + "# of signals =  1   # of samples =  0\r\n" + s10 +
                        "No samples in the X range.\r\n"),
            std::string::npos);
  EXPECT_EQ(report.substr(report.size() - 28), "No samples in the X range.\r\n");
}

TEST_F(Statistics, NotWhileALoadOrADrawingRuns) {
  for (int16_t code : {kBusyLoading, kBusyDrawing, kBusyAbort}) {
    AppState.busyCode = code;
    EXPECT_FALSE(StatisticsMayRun()) << code;
  }
  AppState.busyCode = kBusyIdle;
  EXPECT_TRUE(StatisticsMayRun());
}

// Lines of 240 twips on pages of 1440: heading and empty line, then four
// report lines before the position plus 200 twips reaches the page height.
TEST_F(Statistics, PrintedPagesRepeatTheHeading) {
  std::string report = "Heading\r\n\r\n";
  for (int i = 1; i <= 10; ++i) report += "line " + std::to_string(i) + "\r\n";
  auto pages = PaginateReport(report, 1440, 240);
  ASSERT_EQ(pages.size(), 3u);
  const std::string head = "Heading                     page: ";
  EXPECT_EQ(pages[0], (std::vector<std::string>{head + " 1", "", "line 1", "line 2", "line 3", "line 4"}));
  EXPECT_EQ(pages[1], (std::vector<std::string>{head + " 2", "", "line 5", "line 6", "line 7", "line 8"}));
  EXPECT_EQ(pages[2], (std::vector<std::string>{head + " 3", "", "line 9", "line 10"}));
  // A page too small for anything still prints each line once, on its own page.
  auto tiny = PaginateReport(report, 100, 240);
  ASSERT_EQ(tiny.size(), 10u);
  EXPECT_EQ(tiny[9], (std::vector<std::string>{head + " 10", "", "line 10"}));
  EXPECT_TRUE(PaginateReport("", 1440, 240).empty());
}

// A drawn log-X window holds its range as decades and its range boxes the
// data values; the samples it shows are those whose X lies in that range,
// for log-spaced and for even X alike. Not drawn yet, it holds data values.
TEST_F(Statistics, LogXWindowCoversItsVisibleSamples) {
  std::vector<float> decades;  // 10 .. 100000, five samples a decade
  for (int k = 0; k <= 20; ++k) decades.push_back(std::pow(10.0f, 1 + k / 5.0f));
  std::vector<float> even;  // 1 .. 100
  for (int k = 1; k <= 100; ++k) even.push_back(static_cast<float>(k));
  struct Row {
    const char* name;
    const std::vector<float>* x;
    bool log;
    float xMin, xMax;          // as the window holds them
    const char *box1, *box2;  // txtX1, txtX2
    int first, last;
  } rows[] = {
      {"log, drawn, full range", &decades, true, 1, 5, "10", "100000", 1, 21},
      {"log, drawn, ranges snapped beyond the data", &decades, true, 0, 6, "1", "1000000", 1, 21},
      {"log, drawn, zoomed to 100 .. 1000", &decades, true, 2, 3, "100", "1000", 6, 11},
      {"log, drawn, rounded boxes", &decades, true, 2, 3, "99.99999", "1000.0001", 6, 11},
      {"log, drawn, range beyond the data", &decades, true, 6, 7, "1000000", "1E+07", 1, 0},
      {"log, even X, one decade", &even, true, 0, 1, "1", "10", 1, 10},
      {"log, not drawn yet: data values", &decades, true, 100, 1000, "", "", 6, 11},
      {"log, unset range", &decades, true, kUnsetRange, kUnsetRange, "", "", 1, 21},
      {"linear, full range", &even, false, 1, 100, "1", "100", 1, 100},
      {"linear, first half", &even, false, 1, 50.5f, "", "", 1, 50},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MakeWindow(1, "w", *r.x, {std::vector<float>(r.x->size(), 1.0f)});
    WindowTable[1].xLog = r.log ? kTrue : kFalse;
    WindowTable[1].xMin = r.xMin;
    WindowTable[1].xMax = r.xMax;
    WindowForms[1].txtX1 = r.box1;
    WindowForms[1].txtX2 = r.box2;
    SampleSpan span = StatisticsSampleRange(WindowTable[1], SlotSamples[1], WindowForms[1]);
    EXPECT_EQ(span.first, r.first);
    EXPECT_EQ(span.last, r.last);
  }
  // In the report: the samples of the decade 100 .. 1000, not "No samples".
  MakeWindow(2, "Response", decades, {decades});
  WindowTable[2].xLog = kTrue;
  WindowTable[2].xMin = 2;
  WindowTable[2].xMax = 3;
  WindowForms[2].txtX1 = "100";
  WindowForms[2].txtX2 = "1000";
  std::string report = BuildStatisticsReport();
  EXPECT_NE(report.find("# of samples =  6\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Maximum Y= 1000 @ [   11] X= 1000\r\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("No samples"), std::string::npos);
}

// The bundled example's third window is a filter response on a log X axis:
// loaded, and drawn (its range then held in decades), its report lists all
// of its samples.
// The report of every example file, loaded as File, Open loads it, stays
// as it is stored (with the file's path as examples/name). A changed report
// is written into the temporary folder for a look.
TEST_F(Statistics, ExampleReportsStayAsStored) {
  const struct {
    const char* file;
    const char* type;
  } examples[] = {{"binary.dat", "Vantorel"},          {"blank_separated.txt", "Vantorel"},
                  {"dadisp_recorder.dat", "DADiSP"},   {"demo.dat", "Vantorel"},
                  {"multi_window.dat", "Vantorel"},    {"polar_histogram.dat", "Vantorel"},
                  {"rc_filter.lis", "Spice"},          {"spreadsheet.csv", "Vantorel"}};
  for (const auto& e : examples) {
    ResetGlobals();
    LoadRequest.path = DataPath(std::string("../../examples/") + e.file);
    LoadRequest.fileType = e.type;
    AppState.firstLoadWindow = 1;
    RunLoadPipeline("loadfile");
    std::string report = BuildStatisticsReport();
    // The path (the file name line, and the name of a set without one).
    const std::string path = LoadRequest.path, shown = "examples/" + std::string(e.file);
    for (size_t at = report.find(path); at != std::string::npos; at = report.find(path, at + shown.size()))
      report.replace(at, path.size(), shown);
    const std::string stored = DataPath(std::string("reports/") + e.file + ".txt");
    std::ifstream in(stored, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (report != expected)
      std::ofstream(std::filesystem::temp_directory_path() / (std::string(e.file) + ".report.txt"), std::ios::binary)
          << report;
    EXPECT_TRUE(report == expected) << e.file << ": the report differs from " << stored;
  }
}

TEST_F(Statistics, LoadedLogXExampleReportsItsSamples) {
  LoadRequest.path = DataPath("../../examples/demo.dat");
  LoadRequest.fileType = "Vantorel";
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("loadfile");
  ASSERT_TRUE(SlotInUse(3));
  ASSERT_TRUE(WindowTable[3].xLog);
  for (bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "drawn" : "not drawn");
    if (drawn) {
      WindowForms[3].picWidth = 600;
      WindowForms[3].picHeight = 400;
      CurrentWindow = 3;
      LoadWorkArray(3);
      DrawPlot();
      ASSERT_LT(WindowTable[3].xMax, 10);  // decades
    }
    std::string report = BuildStatisticsReport();
    size_t at = report.find("Window#3: ");
    ASSERT_NE(at, std::string::npos) << report;
    std::string third = report.substr(at);
    EXPECT_EQ(third.find("No samples"), std::string::npos) << third.substr(0, 300);
    EXPECT_NE(third.find("# of samples =  " + std::to_string(WindowTable[3].numSamples) + "\r\n"),
              std::string::npos)
        << third.substr(0, 300);
  }
}
