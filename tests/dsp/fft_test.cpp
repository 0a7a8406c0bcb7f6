#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/fault.h"
#include "dsp/fft.h"
#include "tests/dsp/plain_forms.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> RandomPoints(int32_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
  std::vector<float> v(2 * static_cast<size_t>(n));
  for (float& x : v) x = dist(gen);
  return v;
}

// Real samples as a complex vector with imaginary parts 0.
std::vector<float> RealPoints(const std::vector<double>& re) {
  std::vector<float> v(2 * re.size(), 0.0f);
  for (size_t k = 0; k < re.size(); ++k) v[2 * k] = static_cast<float>(re[k]);
  return v;
}

}  // namespace

TEST(FourierTransform, FourPointTransforms) {
  struct Row { std::vector<double> in; std::vector<float> out; } rows[] = {
      {{1, 0, 0, 0}, {1, 0, 1, 0, 1, 0, 1, 0}},
      {{1, 1, 1, 1}, {4, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (auto& r : rows) {
    std::vector<float> v = RealPoints(r.in);
    FourierTransform(v.data(), 4, 1);
    for (size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], r.out[k], 1e-6) << k;
  }
}

// cos gives 0.5 n at points 2 and n; sin gives +0.5 n i at point 2 and
// -0.5 n i at point n: the signs of the positive exponent.
TEST(FourierTransform, CosineAndSineFollowThePositiveExponent) {
  const int n = 16;
  std::vector<double> c(n), s(n);
  for (int m = 0; m < n; ++m) {
    c[m] = std::cos(2 * kPi * m / n);
    s[m] = std::sin(2 * kPi * m / n);
  }
  std::vector<float> vc = RealPoints(c), vs = RealPoints(s);
  FourierTransform(vc.data(), n, 1);
  FourierTransform(vs.data(), n, 1);
  for (int k = 0; k < n; ++k) {  // point k + 1
    double cre = (k == 1 || k == n - 1) ? 0.5 * n : 0;
    double sim = k == 1 ? 0.5 * n : (k == n - 1 ? -0.5 * n : 0);
    EXPECT_NEAR(vc[2 * k], cre, 1e-5) << k;
    EXPECT_NEAR(vc[2 * k + 1], 0, 1e-5) << k;
    EXPECT_NEAR(vs[2 * k], 0, 1e-5) << k;
    EXPECT_NEAR(vs[2 * k + 1], sim, 1e-5) << k;
  }
}

TEST(FourierTransform, ForwardThenInverseReturnsTheInput) {
  for (int32_t n : {2, 8, 1024, 32768}) {
    std::vector<float> in = RandomPoints(n, 7), v = in;
    FourierTransform(v.data(), n, 1);
    FourierTransform(v.data(), n, -1);
    for (size_t k = 0; k < v.size(); ++k) ASSERT_NEAR(v[k] / n, in[k], 2e-4) << n << " " << k;
  }
}

// A direct sum in long double, with the exponent's sign of `direction`.
// Tolerance: the rounding of singles grows like log2 n; 1E-5 of the largest
// possible magnitude (n x 100) covers it with room.
TEST(FourierTransform, AgreesWithADirectSum) {
  for (int32_t n : {1, 2, 32, 256}) {
    for (int d : {1, -1}) {
      std::vector<float> in = RandomPoints(n, 11), v = in;
      FourierTransform(v.data(), n, d);
      for (int k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (int m = 0; m < n; ++m)
          sum += std::complex<long double>(in[2 * m], in[2 * m + 1]) *
                 std::polar<long double>(1.0L, d * 2 * kPi * m * k / n);
        ASSERT_NEAR(v[2 * k], static_cast<double>(sum.real()), 1e-5 * 100 * n) << n << " " << k;
        ASSERT_NEAR(v[2 * k + 1], static_cast<double>(sum.imag()), 1e-5 * 100 * n) << n << " " << k;
      }
    }
  }
}

// The fast form must give the plain loops' values bit for bit, at every
// length (the stage order changes at the cache piece of 2048 points).
TEST(FourierTransform, BitForBitEqualToThePlainLoops) {
  for (int32_t n = 1; n <= 65536; n *= 2) {
    for (int d : {1, -1}) {
      std::vector<float> fast = RandomPoints(n, static_cast<unsigned>(n) + d), slow = fast;
      // Signed zeros and tiny values take the same path too.
      fast[0] = slow[0] = -0.0f;
      if (n > 1) fast[3] = slow[3] = 1e-30f;
      FourierTransform(fast.data(), n, d);
      plain::FourierTransform(slow.data(), n, d);
      ASSERT_EQ(0, std::memcmp(fast.data(), slow.data(), fast.size() * sizeof(float)))
          << "n " << n << " direction " << d;
    }
  }
}

// The real-input form must give what the complex transform gives for the
// samples with imaginary parts 0, bit for bit: at every length, for counts
// below the length (zero padding), with signed zeros, tiny values, and with
// infinities and NaN (which take the general path).
TEST(FourierTransform, RealInputEqualsTheComplexTransformBitForBit) {
  const float inf = std::numeric_limits<float>::infinity();
  for (int32_t n = 1; n <= 65536; n *= 2) {
    for (int32_t count : {n, n - 1, n / 2 + 1, 1}) {
      for (float odd : {0.0f, -0.0f, 1e-42f, inf, -inf, std::nanf("")}) {
        if (count < 1 || (n > 1024 && odd != 0.0f && odd != inf)) continue;
        std::vector<float> y = RandomPoints(count, static_cast<unsigned>(n + count));
        y.resize(static_cast<size_t>(count));
        y[0] = -0.0f;
        y[static_cast<size_t>(count) / 2] = odd;
        std::vector<float> complex(2 * static_cast<size_t>(n), 0.0f), real(complex.size(), 7.0f);
        for (int32_t k = 0; k < count; ++k) complex[2 * static_cast<size_t>(k)] = y[static_cast<size_t>(k)];
        FourierTransform(complex.data(), n, 1);
        RealFourierTransform(y.data(), count, real.data(), n);
        ASSERT_EQ(0, std::memcmp(complex.data(), real.data(), real.size() * sizeof(float)))
            << "n " << n << " count " << count << " odd " << odd;
      }
    }
  }
}

// The magnitudes are sqrt(re^2 + im^2) in double, rounded once, at every
// count (the vector steps take four points, the rest one by one).
TEST(FourierTransform, MagnitudesOfThePoints) {
  for (int32_t n : {1, 3, 4, 7, 64, 1001}) {
    std::vector<float> points = RandomPoints(n, static_cast<unsigned>(n));
    points[0] = -0.0f;
    points[1] = 3e38f;  // the square needs the double range
    std::vector<float> out(static_cast<size_t>(n), -1.0f);
    PointMagnitudes(points.data(), n, out.data());
    for (int32_t k = 0; k < n; ++k) {
      double re = points[2 * static_cast<size_t>(k)], im = points[2 * static_cast<size_t>(k) + 1];
      ASSERT_EQ(out[static_cast<size_t>(k)], static_cast<float>(std::sqrt(re * re + im * im))) << n << " " << k;
    }
  }
}

TEST(FourierTransform, RejectsWhatItCannotTransform) {
  std::vector<float> v(64, 1.0f);
  struct Row { int32_t n; int d; } rows[] = {{3, 1}, {0, 1}, {-4, 1}, {12, -1}, {8, 0}, {8, 2}};
  for (auto r : rows) {
    try {
      FourierTransform(v.data(), r.n, r.d);
      ADD_FAILURE() << r.n << " " << r.d;
    } catch (const Fault& f) {
      EXPECT_EQ(f.code(), FaultCode::InvalidCall);
    }
  }
  for (float x : v) EXPECT_EQ(x, 1.0f);
}

TEST(NextPowerOfTwo, SmallestPowerNotBelowTheCount) {
  struct Row { int32_t n, p; } rows[] = {{2, 2},       {3, 4},       {4, 4},         {65, 128},
                                        {128, 128},   {1000, 1024}, {1024, 1024},   {1025, 2048},
                                        {16385, 32768}, {32767, 32768}, {32768, 32768}, {32769, 65536}};
  for (auto r : rows) EXPECT_EQ(NextPowerOfTwo(r.n), r.p) << r.n;
  int32_t p = 2;
  for (int32_t n = 2; n <= 70000; ++n) {
    if (n > p) p *= 2;
    ASSERT_EQ(NextPowerOfTwo(n), p) << n;
  }
  for (int32_t n : {1, 0, -7}) {
    try {
      NextPowerOfTwo(n);
      ADD_FAILURE() << n;
    } catch (const Fault& f) {
      EXPECT_EQ(f.code(), FaultCode::InvalidCall) << n;
    }
  }
}
