// Range boxes, ticks, snapping, number format, scale and rescaling.
#include <cmath>

#include "core/numbers.h"
#include "plot/ticks.h"
#include "plot_fixture.h"
#include "workbench/range_edit.h"

namespace {
// Element 0 is skipped because the tick arrays count from 1, which is why they hold kMaxTicks + 1
// places; count must not exceed kMaxTicks.
std::vector<float> Ticks(const std::array<float, kMaxTicks + 1>& t, int count) {
  return std::vector<float>(t.begin() + 1, t.begin() + 1 + count);
}
}  // namespace

TEST(DecadeUnit, PowerOfTenBelowTheMagnitude) {
  // The result is one power of ten below the leading digit: 250 is 2.5e+02, so 10, and 0.5 is
  // 5e-01, so 0.01. Zero counts as exponent 0 and gives 0.1.
  EXPECT_DOUBLE_EQ(DecadeUnit(250), 10);
  EXPECT_DOUBLE_EQ(DecadeUnit(0.5), 0.01);
  EXPECT_DOUBLE_EQ(DecadeUnit(0), 0.1);
  EXPECT_DOUBLE_EQ(DecadeUnit(0.996), 0.1);  // writes as 1.0e+00
  EXPECT_DOUBLE_EQ(DecadeUnit(9.4), 0.1);
}

TEST(FormatAxisNumber, GeneralTextOrExponentForm) {
  // From width 5 up, a number whose general text is too long goes to exponent form with as many
  // digits as fit: 1234.5678 is "1e+03" at 5, "1.e+03" at 6 and "1.2e+03" at 7. A minus sign comes
  // on top of that, so -12345678 takes nine characters at width 8.
  struct Case {
    float value;
    int width;
    const char* text;
  } cases[] = {
      {1234.5678f, 7, "1.2e+03"},  // " 1234.568" is nine characters
      {0.5f, 7, " .5"},
      {-12345678.0f, 8, "-1.23e+07"},
      {-123456.0f, 8, "-123456"},  // seven characters fit eight
      {1500.0f, 7, " 1500"},
      {1234.5678f, 4, "1234.568"},  // below width 5: the general text without its blank
      {1234.5678f, 5, "1e+03"},
      {1234.5678f, 6, "1.e+03"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatAxisNumber(c.value, c.width), c.text) << c.value << " " << c.width;
}

// Each test starts from one window in slot 1 with four samples on the line y = x; tests that need
// other data call MakeWindow again.
class ScalingTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    MakeWindow({0, 1, 2, 3}, {{0, 1, 2, 3}});
  }
  // Runs the typed texts through the whole chain: boxes to window ranges, then ranges to ticks.
  // Inside the fixture this name hides the free function, so tests reach that one as ::Ticks. A
  // failed ASSERT here leaves only this helper, and the calling test goes on.
  void Ticks(const char* x1, const char* x2, const char* y1, const char* y2) {
    SetBoxes(x1, x2, y1, y2);
    ReadRangeBoxes();
    ASSERT_TRUE(ComputeTicks());
  }
};

TEST_F(ScalingTest, LinearTicksAndSnappedRanges) {
  AppOptions.gridDivisions = 10;
  // gridDivisions guides the step but is not the number of intervals: 250 over 10 divisions would
  // be 25 each, yet the step is 50 and gives six ticks. The Y span of 2 gets a step of 0.2 and all
  // eleven ticks.
  Ticks("0", "250", "-1", "1");
  EXPECT_EQ(::Ticks(Draw.xTicks, Draw.xTickCount), (std::vector<float>{0, 50, 100, 150, 200, 250}));
  EXPECT_EQ(WindowTable[1].xMax, 250);
  // Near zero, repeated addition leaves a residue: it is stored as 0 exactly.
  std::vector<float> y = ::Ticks(Draw.yTicks, Draw.yTickCount);
  ASSERT_EQ(y.size(), 11u);
  EXPECT_EQ(y[5], 0.0f);
  EXPECT_EQ(y.front(), -1.0f);
  EXPECT_FLOAT_EQ(y.back(), 1.0f);

  AppOptions.gridDivisions = 5;
  // 9.4 over 5 divisions is 1.88, which becomes a step of 2; the bounds then move outwards to
  // whole steps, 0.3 down to 0 and 9.7 up to 10. Both the window's range and the box texts take
  // the snapped values.
  Ticks("0.3", "9.7", "0", "1");
  EXPECT_EQ(::Ticks(Draw.xTicks, Draw.xTickCount), (std::vector<float>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(WindowTable[1].xMin, 0);
  EXPECT_EQ(WindowTable[1].xMax, 10);
  EXPECT_EQ(WindowForms[1].txtX1, " 0");
  EXPECT_EQ(WindowForms[1].txtX2, " 10");

  // Spans that are whole steps in single precision keep their bounds: the
  // difference of the two singles must not carry their binary residue.
  struct Case {
    const char *lo, *hi;
    int divisions;
    float first, last;
    int count;
  } cases[] = {
      {"0.1", "1.1", 10, 0.1f, 1.1f, 11},
      {"0.2", "2.2", 10, 0.2f, 2.2f, 11},
      {"1.1", "2.1", 10, 1.1f, 2.1f, 11},
  };
  // With a span of 1 and a step of 0.1, eleven ticks show that no extra step was added at either
  // end.
  for (const Case& c : cases) {
    AppOptions.gridDivisions = static_cast<uint8_t>(c.divisions);
    Ticks(c.lo, c.hi, "0", "1");
    EXPECT_EQ(Draw.xTickCount, c.count) << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(WindowTable[1].xMin, c.first) << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(WindowTable[1].xMax, c.last) << c.lo << ".." << c.hi;
  }
}

TEST_F(ScalingTest, LogTicksRepeatDecadeEndsAndEndPastTheHighBound) {
  WindowTable[1].xLog = kTrue;
  Ticks("0.5", "200", "0", "1");
  std::vector<float> expected;
  // The low bound 0.5 starts at its decade, 0.1. Each full decade gives ten ticks including both
  // ends, so 1, 10 and 100 appear twice, and the last decade stops at 300, one step past 200: 33
  // ticks in all.
  for (int k = 1; k <= 10; ++k) expected.push_back(k / 10.0f);
  for (int k = 1; k <= 10; ++k) expected.push_back(static_cast<float>(k));
  for (int k = 1; k <= 10; ++k) expected.push_back(10.0f * k);
  for (float v : {100.0f, 200.0f, 300.0f}) expected.push_back(v);
  std::vector<float> got = ::Ticks(Draw.xTicks, Draw.xTickCount);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << i;
  EXPECT_EQ(WindowForms[1].txtX1, " .1");
  EXPECT_EQ(WindowForms[1].txtX2, " 300");
  // After the ticks are computed, a log axis keeps its range as base-10 logarithms while the boxes
  // still show data values.
  EXPECT_NEAR(WindowTable[1].xMin, -1, 1e-6);  // axis units
  EXPECT_NEAR(WindowTable[1].xMax, std::log10(300.0), 1e-6);
}

TEST_F(ScalingTest, LogRangeOfTenDecadesIsRefused) {
  WindowTable[1].xLog = kTrue;
  Ticks("1", "1E+09", "0", "1");
  EXPECT_GT(Draw.xTickCount, 80);

  // One decade more than the accepted range above. The refusal comes before the range is turned
  // into logarithms, so the window keeps what was typed.
  SetBoxes("1", "1E+10", "0", "1");
  ReadRangeBoxes();
  platform->QueueAnswer(MsgAnswer::Ok);
  EXPECT_FALSE(ComputeTicks());
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, kXDecadesText);
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Information);
  EXPECT_EQ(WindowTable[1].xMax, 1E+10f);  // still data units
}

TEST_F(ScalingTest, TypedRangesAreCorrectedWithTheirMessages) {
  platform->QueueAnswer(MsgAnswer::Ok);
  SetBoxes("7", "5", "0", "1");
  ReadRangeBoxes();
  EXPECT_EQ(platform->boxes.back().text, "Upper X value cannot be <= Lower X value. Try again.");
  EXPECT_EQ(platform->boxes.back().icon, MsgIcon::Exclamation);
  EXPECT_EQ(WindowTable[1].xMin, 7);
  // The upper bound is replaced by the lower one plus 1.
  EXPECT_EQ(WindowTable[1].xMax, 8);
  EXPECT_EQ(WindowForms[1].txtX2, "5");  // the box is not changed

  WindowTable[1].xLog = kTrue;
  WindowTable[1].yLog = kTrue;
  // One answer for each of the three messages this input raises; the list checked below also holds
  // the earlier one. Y's upper bound is corrected first, 0 to 1, because the lower bound is then
  // set nine decades below it, at 1E-09.
  for (int i = 0; i < 3; ++i) platform->QueueAnswer(MsgAnswer::Ok);
  SetBoxes("1E-20", "200", "-5", "0");
  ReadRangeBoxes();
  std::vector<std::string> texts = platform->BoxTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], "Error: X range is limited to 10 decades for a log scale");
  EXPECT_EQ(WindowForms[1].txtX1, " 2E-07");  // nine decades below the high bound
  EXPECT_EQ(texts[2], "Error: Upper Y value cannot be <=0 for LOG scaling");
  EXPECT_EQ(WindowForms[1].txtY2, "1");
  EXPECT_EQ(texts[3], "Error: Lower Y value cannot be <=0 for LOG scaling");
  EXPECT_EQ(WindowForms[1].txtY1, " 1E-09");

  platform->QueueAnswer(MsgAnswer::Ok);
  // A zero lower bound gets the same replacement as one too far down: 200 / 1E+09 = 2E-07. The Y
  // range is valid on its log axis, so one answer is enough.
  SetBoxes("0", "200", "1", "10");
  ReadRangeBoxes();
  EXPECT_EQ(platform->boxes.back().text, "Error: Lower X value cannot be <=0 for a log scale");
  EXPECT_EQ(WindowForms[1].txtX1, " 2E-07");
}

TEST_F(ScalingTest, RescaleModes) {
  // A header gave only the X range: it stays, Y comes from the data.
  PlotWindow& w = WindowTable[1];
  w.xMin = -5;
  w.xMax = 5;
  Rescale(0);
  EXPECT_EQ(w.xMin, -5);
  EXPECT_EQ(w.yMin, 0);
  EXPECT_EQ(w.yMax, 3);
  EXPECT_EQ(WindowForms[1].txtY2, " 3");

  // Polar: a square around the pole from the larger radius.
  MakeWindow({0, 1, 2}, {{-3, 2, 1}}, 3);
  // The radius -3 counts by its size, so 3 beats 2 and all four bounds become -3 or 3.
  Rescale(1);
  EXPECT_EQ(w.xMin, -3);
  EXPECT_EQ(w.xMax, 3);
  EXPECT_EQ(w.yMin, -3);
  EXPECT_EQ(w.yMax, 3);

  // Mode 2: Y from the marker's signal only.
  MakeWindow({0, 1, 2}, {{0, 1, 2}, {-10, 0, 10}});
  // Signals count from 1, so this picks the second one, running from -10 to 10.
  w.markerSignal = 2;
  Rescale(2);
  EXPECT_EQ(w.yMin, -10);
  EXPECT_EQ(w.yMax, 10);
}

TEST_F(ScalingTest, ScaleViewAreasAndPointMapping) {
  PlotWindow& w = WindowTable[1];
  w.xMin = 0, w.xMax = 10, w.yMin = 0, w.yMax = 10;
  // Fixed character sizes make the margins predictable: the data area runs from 100 to 1760 across
  // and from 60 to 1920 down, in the 2000-unit logical space.
  Draw.charWidth = 20;
  Draw.charHeight = 40;
  ComputeScale();
  // (D - 2) character widths left, L right, 1.5 heights top, 2 bottom.
  EXPECT_EQ(Draw.plotLeft, 5 * 20);
  EXPECT_EQ(Draw.plotRight, 2000 - 12 * 20);
  EXPECT_EQ(Draw.plotTop, 60);
  EXPECT_EQ(Draw.plotBottom, 2000 - 80);

  w.viewArea = 1;
  ApplyViewArea();
  // Area 1 stretches the picture until the 1660 units of data width fill the box, a scale of about
  // 1.205. The origin moves left by about 60 pixels to hide the left margin, and the extent grows
  // from 1000 to 1205 pixels.
  EXPECT_FLOAT_EQ(w.xScale, 2000.0f / (1760 - 100));
  EXPECT_EQ(w.viewOriginX, static_cast<int16_t>(Nearest(-100 / 2000.0 * 1000 * w.xScale)));
  EXPECT_EQ(PictureViewports[1].extentX, static_cast<int>(Nearest(1000 * w.xScale)));
  w.viewArea = 4;
  ApplyViewArea();
  EXPECT_EQ(PictureViewports[1].extentX, 1000);
  EXPECT_EQ(PictureViewports[1].extentY, 800);
  EXPECT_EQ(PictureViewports[1].originX, 0);

  LogicalPoint p = PointToLogical(2, 1);  // (1, 1)
  EXPECT_EQ(p.x, static_cast<int16_t>(Nearest(1 * Draw.xFactor + Draw.xOffset)));
  EXPECT_EQ(p.y, static_cast<int16_t>(Nearest(1 * Draw.yFactor + Draw.yOffset)));
  // With the whole picture in view, the middle of the 1000 x 800 box is the middle of the logical
  // space.
  LogicalPoint m = MouseToLogical(500, 400);
  EXPECT_EQ(m.x, 1000);
  EXPECT_EQ(m.y, 1000);

  // A zero sample on a log axis maps at the floor; the sample stays 0.
  w.yLog = kTrue;
  AxisPoint a = PointToAxis(1, 1);
  EXPECT_NEAR(a.y, -37.47, 0.01);
  EXPECT_EQ(WorkArray.at(1, 1), 0.0f);
  // Beyond 16 bits: the overflow that drawing reports.
  w.yMin = 0, w.yMax = 0.01f;
  // The scale must be computed again for the new range to count. With only 0.01 axis units over
  // the plot's height, a point at -37.47 lands millions of units away, far beyond 32767.
  ComputeScale();
  EXPECT_THROW(PointToLogical(1, 1), Fault);
}

TEST_F(ScalingTest, RangeBoxesShowOverThePlotAndToggle) {
  // Positions are in twips, 15 to a pixel at 96 dpi. The width set here enters them: the first box
  // starts at half of it, 470, and the second ends 20 twips short of the right edge.
  WindowForms[1].rangeBoxWidth = 940;
  ToggleRangeBoxes();
  EXPECT_TRUE(WindowForms[1].rangeBoxesVisible);
  const RangeBoxPlaces& p = RangeBoxLayout[1];
  // 1000 x 800 pixels at 96 dpi are 15000 x 12000 twips.
  EXPECT_EQ(p.left[0], 470);
  EXPECT_EQ(p.top[0], 12000 - 240);
  EXPECT_EQ(p.left[1], 15000 - 940 - 20);
  EXPECT_EQ(p.top[2], 12000 - 430);
  EXPECT_EQ(p.left[3], 70);
  EXPECT_EQ(p.top[3], 70);
  ToggleRangeBoxes();
  EXPECT_FALSE(WindowForms[1].rangeBoxesVisible);
}
