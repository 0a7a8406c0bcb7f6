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

float SignalMaximum(const SampleMatrix& m, int signal) {
  float best = -kUnsetRange;
  if (signal < 0 || signal > m.signals) return best;
  const float* col = m.column(signal);
  for (int k = 1, n = SampleCount(m); k <= n; ++k)
    if (col[k] > best) best = col[k];
  return best;
}

float SignalMinimum(const SampleMatrix& m, int signal) {
  float best = kUnsetRange;
  if (signal < 0 || signal > m.signals) return best;
  const float* col = m.column(signal);
  for (int k = 1, n = SampleCount(m); k <= n; ++k)
    if (col[k] < best) best = col[k];
  return best;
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
