// The clamped cubic spline, the extremes of a signal and the polar angle.
#include <bit>
#include <cstdint>
#include <limits>
#include <cmath>

#include "core/fault.h"
#include "core/globals.h"
#include "dsp/numeric.h"
#include "dsp/spline.h"
#include "support/fixture.h"

// WindowSplineMatrix takes its input from globals: the samples in WorkArray and the counts in the
// current window's record. Window() fills both and so has to run first. Curve() reads WorkArray
// again, which must therefore stay unchanged between the two.
class SplineTest : public VtTest {
 protected:
  // The current window 1 holding X = xs and Y signals ys in the WorkArray.
  void Window(const std::vector<float>& xs, const std::vector<std::vector<float>>& ys) {
    CurrentWindow = 1;
    WindowTable[1].numSamples = static_cast<int16_t>(xs.size());
    WindowTable[1].numSignals = static_cast<uint8_t>(ys.size());
    WorkArray.Redim(static_cast<int>(xs.size()), static_cast<int>(ys.size()));
    for (size_t j = 0; j < xs.size(); ++j) {
      WorkArray.at(static_cast<int>(j) + 1, 0) = xs[j];
      // Element j goes to row j + 1, since samples count from 1. Every vector in ys must be at
      // least as long as xs, or this reads past its end.
      for (size_t s = 0; s < ys.size(); ++s) WorkArray.at(static_cast<int>(j) + 1, static_cast<int>(s) + 1) = ys[s][j];
    }
  }
  // The curve between samples j - 1 and j at x.
  double Curve(const SampleMatrix& y2, int j, double x) {
    // j starts at 2, because row 0 holds no sample that could be the left end.
    return SplineValue(x, WorkArray.at(j - 1, 0), WorkArray.at(j, 0), WorkArray.at(j - 1, 1), WorkArray.at(j, 1),
                       y2.at(j - 1, 1), y2.at(j, 1));
  }
};

TEST_F(SplineTest, CurveLeavesAndReachesItsEndsHorizontallyThroughEverySample) {
  Window({0, 1, 2, 3}, {{0, 1, 0, 1}});
  SampleMatrix y2;
  WindowSplineMatrix(y2);
  EXPECT_EQ(platform->status, " Calculating Spline Matrix ");
  // Sample j lies at x = j - 1, so for j = 3 the piece runs from x = 1 to 2. Testing both ends of
  // each piece also shows that neighbours meet.
  for (int j = 2; j <= 4; ++j) {
    EXPECT_NEAR(Curve(y2, j, j - 2), WorkArray.at(j - 1, 1), 1e-6);
    EXPECT_NEAR(Curve(y2, j, j - 1), WorkArray.at(j, 1), 1e-6);
  }
  const double h = 1e-5;  // one-sided difference quotients at both ends
  // With a slope of 0 at the end, the quotient is only about h / 2 times the second derivative,
  // far below the tolerance of 1e-3.
  EXPECT_NEAR((Curve(y2, 2, h) - Curve(y2, 2, 0)) / h, 0, 1e-3);
  EXPECT_NEAR((Curve(y2, 4, 3) - Curve(y2, 4, 3 - h)) / h, 0, 1e-3);
}

TEST_F(SplineTest, StraightLineStillBendsAtTheEnds) {
  Window({0, 1, 2, 3, 4}, {{0, 2, 4, 6, 8}});
  SampleMatrix y2;
  WindowSplineMatrix(y2);
  // The samples rise by 2 per step but the curve must be level at both ends, so it cannot be the
  // line itself. A spline with free ends would give zeros throughout here.
  bool anyNonZero = false;
  for (int k = 1; k <= 5; ++k) anyNonZero = anyNonZero || y2.at(k, 1) != 0;
  EXPECT_TRUE(anyNonZero);
}

TEST_F(SplineTest, ThreeSamplesAreTooFewOncePerSignal) {
  Window({0, 1, 2}, {{0, 1, 0}, {1, 2, 3}});
  // Each signal raises its own message box, so two answers are queued. The matrix still gets its
  // full shape, filled with zeros.
  platform->QueueAnswer(MsgAnswer::Ok);
  platform->QueueAnswer(MsgAnswer::Ok);
  SampleMatrix y2;
  WindowSplineMatrix(y2);
  ASSERT_EQ(platform->boxes.size(), 2u);
  EXPECT_EQ(platform->boxes[0].text, " Spline Matrix Error: # OF POINTS MUST BE > 3 ");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::None);
  for (int s = 1; s <= 2; ++s)
    for (int k = 0; k <= 3; ++k) EXPECT_EQ(y2.at(k, s), 0.0f);
}

TEST_F(SplineTest, RepeatedXRaisesDivisionByZero) {
  // Samples 2 and 3 share X = 1, which makes the step between them 0.
  Window({0, 1, 1, 2}, {{0, 1, 2, 3}});
  SampleMatrix y2;
  EXPECT_THROW(WindowSplineMatrix(y2), Fault);
}

TEST_F(SplineTest, SignalExtremes) {
  Window({0, 1, 2}, {{-kUnsetRange, -kUnsetRange, -kUnsetRange}, {3, -2, 7}});
  EXPECT_EQ(SignalMaximum(WorkArray, 1), -kUnsetRange);
  EXPECT_EQ(SignalMaximum(WorkArray, 2), 7);
  EXPECT_EQ(SignalMinimum(WorkArray, 2), -2);
  EXPECT_EQ(SignalMinimum(WorkArray, 0), 0);
  EXPECT_EQ(SignalMaximum(WorkArray, 9), -kUnsetRange);  // a signal the matrix lacks
  // The number of samples comes from the window record, not from the matrix. With 0 there the
  // search sees no sample and returns its start value, although WorkArray still holds three rows.
  WindowTable[1].numSamples = 0;
  EXPECT_EQ(SignalMinimum(WorkArray, 2), kUnsetRange);
}

TEST_F(SplineTest, SignalExtremesOfLongSignalsEqualOnePassInOrder) {
  // The extremes are taken in lanes: NaN, infinities and the sign of a zero
  // must still come out as one pass in order gives them.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // The lengths, 10 to 19, are no multiples of 4 or 8, so lanes of either width leave samples over
  // at the end.
  const std::vector<std::vector<float>> cases = {
      {0.0f, -0.0f, -1, -2, -3, -4, -5, -6, -7, -8, -0.0f, 0.0f, -9},  // a zero comes first
      {-0.0f, -1, -2, -3, -4, -5, -6, -7, -8, 0.0f, -9, -10, -11},
      {-1, 0.0f, -2, -3, -4, -5, -6, -7, -0.0f, -8, -9, -10, -11, -12, -13, -14, -15},  // +0 before -0, other lanes
      {1, -0.0f, 2, 3, 4, 5, 6, 7, 0.0f, 8, 9, 10, 11, 12, 13, 14, 15},
      {nan, 1, 2, nan, 3, 4, 5, 6, 7, 8, 9, nan, 10, -inf, inf, 11, 12, 13},
      {nan, nan, nan, nan, nan, nan, nan, nan, nan, nan},
      {5, 4, 3, 2, 1, 0, -1, -2, -3, -4, -5, -6, -7, 42, -43, 7, 7, 7, 7},
  };
  for (const std::vector<float>& ys : cases) {
    std::vector<float> xs(ys.size());
    for (size_t k = 0; k < xs.size(); ++k) xs[k] = static_cast<float>(k);
    Window(xs, {ys});
    // The strict comparisons set the rules: NaN compares false and is skipped, and of two equal
    // zeros the first one stays. A signal of nothing but NaN leaves both start values.
    float hi = -kUnsetRange, lo = kUnsetRange;
    for (float v : ys) {
      if (v > hi) hi = v;
      if (v < lo) lo = v;
    }
    // Compared as bits because 0.0f == -0.0f would hide a wrong sign. In the second case the
    // maximum has to be -0, as it comes before +0.
    EXPECT_EQ(std::bit_cast<uint32_t>(SignalMaximum(WorkArray, 1)), std::bit_cast<uint32_t>(hi));
    EXPECT_EQ(std::bit_cast<uint32_t>(SignalMinimum(WorkArray, 1)), std::bit_cast<uint32_t>(lo));
  }
}

TEST(PolarAngle, QuadrantsAxesAndOrigin) {
  struct Case {
    float x, y;
    double angle;
  } cases[] = {
      {1, 1, kPi / 4},      {-1, 1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4},
      {0, 2, kPi / 2},      {0, -2, 3 * kPi / 2}, {0, 0, 0},             {-3, 0, kPi},
      {3, 0, 0},
  };
  // Angles run from 0 up to 2 pi, unlike the signed result of atan2: (1, -1) gives 7 pi / 4, not
  // -pi / 4. The origin, which has no direction, gives 0.
  for (const auto& c : cases) EXPECT_NEAR(PolarAngle(c.x, c.y), c.angle, 1e-12) << c.x << "," << c.y;
}
