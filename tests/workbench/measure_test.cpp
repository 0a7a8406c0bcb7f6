// The two-cursor measurement between the reference and the marker, checked
// against direct computations on small fixtures.
#include <cmath>
#include <numbers>

#include "core/commands.h"
#include "workbench/interaction.h"
#include "workbench/measure.h"
#include "plot/plot_fixture.h"

class MeasureTest : public PlotTest {
 protected:
  // Reference on sample `ref`, marker on `marker`, of signal 1.
  void Between(int ref, int marker) {
    PlotWindow& w = WindowTable[1];
    w.markerSignal = 1;
    w.markerSample = static_cast<int16_t>(ref);
    Commands.setMarker = false;
    ToggleReference();
    w.markerSample = static_cast<int16_t>(marker);
  }
};

TEST_F(MeasureTest, PeriodOfASineReadsAsItsFrequency) {
  // 2 V at 50 Hz sampled every 0.2 ms: 100 samples per period; a second
  // signal is a ramp. Peaks at t = 5 ms (sample 26) and 25 ms (sample 126).
  const double f = 50, dt = 0.0002, a = 2;
  std::vector<float> t, sine, ramp;
  for (int j = 0; j < 400; ++j) {
    t.push_back(static_cast<float>(j * dt));
    sine.push_back(static_cast<float>(a * std::sin(2 * std::numbers::pi * f * j * dt)));
    ramp.push_back(static_cast<float>(3 * j));
  }
  for (bool logAxes : {false, true}) {
    SCOPED_TRACE(logAxes ? "log axes" : "linear axes");
    SetUp();
    MakeWindow(t, {sine, ramp});
    WindowTable[1].signalUnits[0] = "s";
    WindowTable[1].signalNames[1] = "volts";
    WindowTable[1].xLog = WindowTable[1].yLog = logAxes ? -1 : 0;
    Between(26, 126);
    MeasureReport r = ComputeMeasure();
    ASSERT_TRUE(r.ready) << r.note;
    EXPECT_NEAR(r.dx, 1 / f, 1e-7);
    EXPECT_NEAR(r.inverseDx, f, 1e-3);
    EXPECT_EQ(r.inverseUnit, "Hz");
    ASSERT_EQ(r.rows.size(), 2u);
    // Against a direct pass over the same single samples.
    long double sum = 0, squares = 0, lo = 1e9, hi = -1e9;
    for (int j = 26; j <= 126; ++j) {
      long double v = sine[static_cast<size_t>(j - 1)];
      sum += v;
      squares += v * v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    const MeasureRow& s = r.rows[0];
    EXPECT_EQ(s.label, "volts");
    EXPECT_EQ(s.span.count, 101);
    EXPECT_NEAR(s.span.mean, static_cast<double>(sum / 101), 1e-9);
    EXPECT_NEAR(s.span.rms, static_cast<double>(std::sqrt(squares / 101)), 1e-9);
    EXPECT_DOUBLE_EQ(s.span.minimum, static_cast<double>(lo));
    EXPECT_DOUBLE_EQ(s.span.peakToPeak, static_cast<double>(hi - lo));
    // A whole period and one peak sample more: amplitude / sqrt 2 within 1 %.
    EXPECT_NEAR(s.span.rms, a / std::sqrt(2.0), a / std::sqrt(2.0) * 0.01);
    EXPECT_NEAR(s.span.peakToPeak, 2 * a, 1e-3);
    EXPECT_NEAR(s.dy, 0, 1e-5);
    // The ramp: 3 per sample over 100 samples of 0.2 ms.
    const MeasureRow& q = r.rows[1];
    EXPECT_NEAR(q.dy, 300, 1e-3);
    EXPECT_NEAR(q.dydx, 300 / 0.02, 0.5);
    EXPECT_NEAR(q.span.mean, 3 * 75.0, 1e-6);  // samples 26..126 hold 75..375
    EXPECT_EQ(q.span.count, 101);
  }
}

TEST_F(MeasureTest, FewSamplesAndTheMarkerBeforeTheReference) {
  struct Row {
    const char* name;
    std::vector<float> x, y;
    int ref, marker;
    int count;
    double dx, mean;
    bool inverse;
  } rows[] = {
      {"one sample", {1}, {4}, 1, 1, 1, 0, 4, false},
      {"two samples", {1, 3}, {4, 8}, 1, 2, 2, 2, 6, true},
      {"marker before the reference", {0, 1, 2, 3}, {1, 2, 3, 10}, 4, 2, 3, -2, 5, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    MakeWindow(row.x, {row.y});
    Between(row.ref, row.marker);
    // The reference moves the marker off itself; put it where the row says.
    WindowTable[1].markerSample = static_cast<int16_t>(row.marker);
    MeasureReport r = ComputeMeasure();
    ASSERT_TRUE(r.ready);
    EXPECT_EQ(r.rows[0].span.count, row.count);
    EXPECT_DOUBLE_EQ(r.dx, row.dx);
    EXPECT_DOUBLE_EQ(r.rows[0].span.mean, row.mean);
    EXPECT_EQ(r.inverseValid, row.inverse);
    EXPECT_EQ(r.rows[0].dydxValid, row.inverse);
    std::string text = MeasureText(r);
    EXPECT_NE(text.find(row.inverse ? "1/dx\t" : "1/dx\t-"), std::string::npos) << text;
  }
}

TEST_F(MeasureTest, TextAndUnitsAndWithoutReference) {
  MakeWindow({0, 1, 2}, {{0, 1, 4}});
  EXPECT_EQ(ComputeMeasure().note, kMeasureNoReferenceText);
  EXPECT_EQ(MeasureText(ComputeMeasure()), std::string(kMeasureNoReferenceText) + "\n");
  WindowTable[1].signalUnits[0] = "ms";
  Between(1, 3);
  EXPECT_EQ(MeasureText(ComputeMeasure()),
            "Window 1: reference [00001] to marker [00003]\n"
            "dx\t2 ms\n"
            "1/dx\t.5 kHz\n"
            "Signal\tdy\tdy/dx\tMin\tMax\tMean\tRMS\tPeak-peak\tSamples\n"
            "Signal_1\t4\t2\t0\t4\t1.666667\t2.380476\t4\t3\n");
  struct {
    const char* unit;
    const char* inverse;
  } units[] = {{"s", "Hz"}, {"us", "MHz"}, {"Hz", "s"}, {"m", "1/m"}, {"", ""}, {" s ", "Hz"}, {"Cycles/s", "1/(Cycles/s)"}};
  for (const auto& u : units) EXPECT_EQ(InverseUnit(u.unit), u.inverse) << u.unit;
}
