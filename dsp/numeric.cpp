#include "dsp/numeric.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"

namespace {
// The samples 1..count that both the window and the matrix hold.
int SampleCount(const SampleMatrix& m) {
  int n = CurrentWindow >= 1 && CurrentWindow <= kMaxSlots ? WindowTable[CurrentWindow].numSamples : 0;
  return std::min(n, m.samples);
}
}  // namespace

namespace {
// The greatest (More = greater) or least of col[1..n] and start, NaN passed
// over, in eight lanes the compiler can keep in one vector register. Every
// value but a zero has one representation, so the lanes give what one pass
// in order gives; only +0 against -0 depends on which came first, and a
// zero result is taken again in order.
template <bool More>
float Extreme(const float* col, int n, float start) {
  auto better = [](float v, float best) { return More ? v > best : v < best; };
  float lane[8];
  for (float& l : lane) l = start;
  int k = 1;
  for (; k + 7 <= n; k += 8)
    for (int i = 0; i < 8; ++i) lane[i] = better(col[k + i], lane[i]) ? col[k + i] : lane[i];
  float best = start;
  for (float l : lane) best = better(l, best) ? l : best;
  for (; k <= n; ++k) best = better(col[k], best) ? col[k] : best;
  if (best == 0) {
    best = start;
    for (k = 1; k <= n; ++k) best = better(col[k], best) ? col[k] : best;
  }
  return best;
}
}  // namespace

float SignalMaximum(const SampleMatrix& m, int signal) {
  if (signal < 0 || signal > m.signals) return -kUnsetRange;
  return Extreme<true>(m.column(signal), SampleCount(m), -kUnsetRange);
}

float SignalMinimum(const SampleMatrix& m, int signal) {
  if (signal < 0 || signal > m.signals) return kUnsetRange;
  return Extreme<false>(m.column(signal), SampleCount(m), kUnsetRange);
}

double PolarAngle(float x, float y) {
  if (x == 0 && y == 0) return 0;
  // y / x has no value on the Y axis; the angle there is still plain.
  if (x == 0) return y > 0 ? kPi / 2 : 3 * kPi / 2;
  double a = std::atan(static_cast<double>(y) / x);
  if (x < 0) return a + kPi;
  if (y < 0) return a + kTwoPi;
  return a;
}
