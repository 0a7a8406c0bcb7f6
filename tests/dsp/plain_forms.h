// The plain forms of the transform, the running integral and the statistics
// of a signal, written the
// way their definitions read: the oracles that the fast forms are checked
// against (tests) and timed against (benchmarks).
#pragma once
#include <cmath>
#include <cstdint>

#include "core/records.h"
#include "dsp/statistics.h"

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC optimize("fp-contract=off")
#endif

namespace plain {

// The transform as its loops are written, on the same layout as
// FourierTransform: data[2k], data[2k + 1] = point k + 1. The loops count
// from 1 like the definition; a(i) is element i of the 1-based vector.
inline void FourierTransform(float* data, int32_t n, int d) {
  auto a = [data](int64_t i) -> float& { return data[i - 1]; };
  const int64_t L = 2 * static_cast<int64_t>(n);
  int64_t j = 1;
  for (int64_t i = 1; i <= L - 1; i += 2) {
    if (j > i) {
      float t = a(j);
      a(j) = a(i);
      a(i) = t;
      t = a(j + 1);
      a(j + 1) = a(i + 1);
      a(i + 1) = t;
    }
    int64_t m = L / 2;
    while (m >= 2 && j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
  int64_t mmax = 2;
  while (L > mmax) {
    int64_t istep = 2 * mmax;
    double theta = 6.28318530717958 / static_cast<double>(mmax * d);
    double s = std::sin(theta / 2);
    double wpr = -2 * s * s;
    double wpi = std::sin(theta);
    double wr = 1, wi = 0;
    for (int64_t m = 1; m <= mmax - 1; m += 2) {
      for (int64_t i = m; i <= L; i += istep) {
        int64_t jj = i + mmax;
        double tempr = wr * a(jj) - wi * a(jj + 1);
        double tempi = wr * a(jj + 1) + wi * a(jj);
        a(jj) = static_cast<float>(a(i) - tempr);
        a(jj + 1) = static_cast<float>(a(i + 1) - tempi);
        a(i) = static_cast<float>(a(i) + tempr);
        a(i + 1) = static_cast<float>(a(i + 1) + tempi);
      }
      double old = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + old * wpi + wi;
    }
    mmax = istep;
  }
}

// The running integral with every output computed afresh from sample 1:
// y[0..n-1] are samples 1..n, out[k - 1] the integral from 1 to k.
inline void IntegrateSamples(const float* y, float* out, int n, float h) {
  auto Y = [y](int i) { return static_cast<double>(y[i - 1]); };
  // Composite 1/3 rule from b to k (k - b even), summed left to right.
  auto simpson = [&](int b, int k) {
    double sum = Y(b);
    for (int i = b + 1; i < k; ++i) sum += ((i - b) % 2 == 1 ? 4 : 2) * Y(i);
    return sum + Y(k);
  };
  if (n >= 1) out[0] = 0;
  for (int k = 2; k <= n; ++k) {
    double v;
    if (k <= 4) {
      double sum = 0;
      for (int jj = 1; jj <= k - 1; ++jj) sum += Y(jj) + (Y(jj + 1) - Y(jj)) / 2;
      v = h * sum;
    } else if ((k - 1) % 2 == 1) {
      v = 3.0 * h / 8 * (Y(1) + 3 * Y(2) + 3 * Y(3) + Y(4)) + h / 3.0 * simpson(4, k);
    } else {
      v = h / 3.0 * simpson(1, k);
    }
    out[k - 1] = static_cast<float>(v);
  }
}

// The statistics of one signal over a span as one loop over its samples:
// extremes, sum, zero crossings and local extremes side by side.
inline SignalStatistics SignalStatistics(const SampleMatrix& m, int signal, SampleSpan span) {
  auto sign = [](double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  ::SignalStatistics st;
  if (signal < 0 || signal > m.signals) return st;
  const int first = span.first > 1 ? span.first : 1;
  const int last = span.last < m.samples ? span.last : m.samples;
  const float* y = m.column(signal);
  for (int l = first; l <= last; ++l) {
    const float v = y[l];
    if (v > st.maximum) {
      st.maximum = v;
      st.maxIndex = l;
    }
    if (v < st.minimum) {
      st.minimum = v;
      st.minIndex = l;
    }
    st.sum += v;
    if (l > 1 && l < last - 1) {
      if (st.crossings.size() < kMaxZeroCrossings && sign(y[l + 1]) != sign(y[l]) &&
          (st.crossings.empty() || st.crossings.back() != l))
        st.crossings.push_back(l + 1);
      if (st.extremes.size() < kMaxLocalExtremes &&
          sign(static_cast<double>(y[l + 1]) - y[l]) != sign(static_cast<double>(y[l]) - y[l - 1]))
        st.extremes.push_back(l);
    }
  }
  return st;
}

}  // namespace plain

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif
