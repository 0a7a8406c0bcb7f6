#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/fault.h"
#include "dsp/calculus.h"
#include "tests/dsp/plain_forms.h"

namespace {

std::vector<float> Integrate(const std::vector<float>& y, float h) {
  std::vector<float> out(y.size(), -99.0f);
  IntegrateSamples(y.data(), out.data(), static_cast<int>(y.size()), h);
  return out;
}

std::vector<float> Differentiate(const std::vector<float>& y, float h) {
  std::vector<float> out(y.size(), -99.0f);
  DifferentiateSamples(y.data(), out.data(), static_cast<int>(y.size()), h);
  return out;
}

}  // namespace

TEST(IntegrateSamples, OnesGiveTheElapsedSteps) {
  std::vector<float> out = Integrate({1, 1, 1, 1, 1, 1}, 1);
  std::vector<float> expected = {0, 1, 2, 3, 4, 5};
  EXPECT_EQ(out, expected);
}

// Simpson's rules are exact for cubics: x^2 sampled at 0..6 integrates to
// x^3 / 3 from the fifth sample on (the first four use trapezoids).
TEST(IntegrateSamples, SquareIsExactFromSampleFive) {
  std::vector<float> y;
  for (int x = 0; x <= 6; ++x) y.push_back(static_cast<float>(x * x));
  std::vector<float> out = Integrate(y, 1);
  EXPECT_EQ(out[0], 0.0f);
  for (int x = 4; x <= 6; ++x) EXPECT_FLOAT_EQ(out[x], x * x * x / 3.0f) << x;
  EXPECT_FLOAT_EQ(out[1], 0.5f);  // trapezoid over [0, 1]
}

TEST(IntegrateSamples, ShortVectors) {
  EXPECT_EQ(Integrate({7}, 1), std::vector<float>{0});
  EXPECT_EQ(Integrate({1, 3}, 0.5f), (std::vector<float>{0, 1}));
  IntegrateSamples(nullptr, nullptr, 0, 1);  // nothing to do, nothing touched
}

// The carried sums against the definition that rebuilds every output from
// sample 1, on random data of every length from 2 to 200. Tolerance: one
// rounding of a single relative to the sum of the magnitudes that enter
// the output (the two forms differ at most in the last bit of the single).
TEST(IntegrateSamples, LinearFormMatchesTheRestartFromOneSums) {
  std::mt19937 gen(42);
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  std::uniform_real_distribution<float> step(0.001f, 10.0f);
  for (int n = 2; n <= 200; ++n) {
    std::vector<float> y(n);
    for (float& v : y) v = value(gen);
    const float h = step(gen);
    std::vector<float> fast(n), slow(n);
    IntegrateSamples(y.data(), fast.data(), n, h);
    plain::IntegrateSamples(y.data(), slow.data(), n, h);
    double magnitude = 0;
    for (int k = 0; k < n; ++k) {
      magnitude += 4 * std::fabs(y[k]) * h;
      ASSERT_NEAR(fast[k], slow[k], 1.2e-7 * magnitude) << "n " << n << " k " << k + 1;
    }
  }
}

TEST(DifferentiateSamples, LineGivesItsSlope) {
  for (int n : {5, 6, 7, 12}) {
    std::vector<float> y;
    for (int k = 0; k < n; ++k) y.push_back(2 + 3 * 0.5f * k);  // slope 3 with h = 0.5
    for (float d : Differentiate(y, 0.5f)) EXPECT_NEAR(d, 3.0f, 1e-5) << n;
  }
}

// Every formula is exact for polynomials up to degree 3; the lengths 5 and 6
// take the paths where later rows write samples that earlier rows wrote.
TEST(DifferentiateSamples, SquareGivesTwiceX) {
  for (int n : {5, 6, 7, 8, 20}) {
    std::vector<float> y;
    for (int x = 0; x < n; ++x) y.push_back(static_cast<float>(x * x));
    std::vector<float> d = Differentiate(y, 1);
    for (int x = 0; x < n; ++x) EXPECT_NEAR(d[x], 2.0f * x, 1e-4) << "n " << n << " x " << x;
  }
}

TEST(DifferentiateSamples, ZeroStepBecomesTheSmallestStep) {
  // 0, 1, 2, 3, 4 per step of 1E-38: a slope of 1E+38.
  std::vector<float> d = Differentiate({0, 1, 2, 3, 4}, 0);
  for (float v : d) EXPECT_NEAR(v / 1e38f, 1.0f, 1e-5);
}

TEST(DifferentiateSamples, FaultsLeaveTheOutputAlone) {
  struct Row { int n; float h; FaultCode code; } rows[] = {
      {4, 1, FaultCode::SubscriptRange},
      {0, 1, FaultCode::SubscriptRange},
      {5, 1e-45f, FaultCode::Overflow},  // 1 / (6h) beyond the single range
  };
  for (auto r : rows) {
    std::vector<float> y(5, 1.0f), out(5, -99.0f);
    try {
      DifferentiateSamples(y.data(), out.data(), r.n, r.h);
      ADD_FAILURE() << r.n;
    } catch (const Fault& f) {
      EXPECT_EQ(f.code(), r.code) << r.n;
    }
    EXPECT_EQ(out, std::vector<float>(5, -99.0f));
  }
}
