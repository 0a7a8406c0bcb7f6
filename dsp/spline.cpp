/*
 * Solves a tridiagonal system for the second derivatives of a cubic spline through one signal,
 * with column 0 as x and zero slope at both ends. WindowSplineMatrix repeats the solve over the
 * current window's signals and stores each result in the matching column. SplineValue evaluates
 * one interval from its end points and their second derivatives.
 */
#include "dsp/spline.h"

#include <algorithm>
#include <cstring>

#include "core/fault.h"
#include "core/globals.h"
#include "core/status.h"
#include "platform/platform.h"

const char* const kSplinePointsText = " Spline Matrix Error: # OF POINTS MUST BE > 3 ";

void SplineSecondDerivatives(const SampleMatrix& m, int s, int n, std::vector<float>& y2) {
  SetStatusText("Calculating Spline Matrix ");
  // Never read beyond what the matrix holds, whatever count was asked for.
  n = std::min(n, m.samples);
  if (s < 0 || s > m.signals) return;
  if (n <= 3) {
    PUi().MessageBox(kSplinePointsText, MsgIcon::None, MsgButtons::Ok, "");
    return;
  }
  // Samples count from 1, hence n + 1 entries; a longer vector keeps its values beyond n.
  if (static_cast<int>(y2.size()) < n + 1) y2.resize(static_cast<size_t>(n) + 1, 0.0f);
  const float* x = m.column(0);
  const float* y = m.column(s);
  std::vector<float> u(static_cast<size_t>(n) + 1, 0.0f);
  auto slope = [&](int a, int b) {  // (y[b] - y[a]) / (x[b] - x[a])
    return CheckedDivide(static_cast<double>(y[b]) - y[a], static_cast<double>(x[b]) - x[a]);
  };
  // Tridiagonal sweep down, with the zero end slope at sample 1 ...
  y2[1] = -0.5f;
  u[1] = static_cast<float>(CheckedDivide(3.0, static_cast<double>(x[2]) - x[1]) * slope(1, 2));
  for (int i = 2; i <= n - 1; ++i) {
    // With even spacing sig is 0.5, so at i = 2 p is 0.5 * -0.5 + 2 = 1.75 and y2[2] about -0.286.
    double sig = static_cast<float>(
        CheckedDivide(static_cast<double>(x[i]) - x[i - 1], static_cast<double>(x[i + 1]) - x[i - 1]));
    double p = static_cast<float>(sig * y2[static_cast<size_t>(i) - 1] + 2.0);
    y2[static_cast<size_t>(i)] = static_cast<float>(CheckedDivide(sig - 1.0, p));
    double d = 6.0 * (slope(i, i + 1) - slope(i - 1, i));
    u[static_cast<size_t>(i)] = static_cast<float>(
        CheckedDivide(CheckedDivide(d, static_cast<double>(x[i + 1]) - x[i - 1]) - sig * u[static_cast<size_t>(i) - 1], p));
  }
  // ... and at sample n, then back substitution.
  double qn = 0.5;
  double un = CheckedDivide(3.0, static_cast<double>(x[n]) - x[n - 1]) * (0.0 - slope(n - 1, n));
  y2[static_cast<size_t>(n)] = static_cast<float>(
      CheckedDivide(un - qn * u[static_cast<size_t>(n) - 1], qn * y2[static_cast<size_t>(n) - 1] + 1.0));
  // Until overwritten here, y2[k] holds the sweep's multiplier; going downwards makes y2[k + 1]
  // final before it is used.
  for (int k = n - 1; k >= 1; --k)
    y2[static_cast<size_t>(k)] =
        static_cast<float>(static_cast<double>(y2[static_cast<size_t>(k)]) * y2[static_cast<size_t>(k) + 1] +
                           u[static_cast<size_t>(k)]);
}

void WindowSplineMatrix(SampleMatrix& spline) {
  const PlotWindow& w = WindowTable[CurrentWindow];
  int n = std::min<int>(w.numSamples, WorkArray.samples);
  int signals = std::min<int>(w.numSignals, WorkArray.signals);
  spline.Redim(w.numSamples, w.numSignals);
  std::vector<float> y2;
  for (int s = 1; s <= signals; ++s) {
    // Zeroed per signal: the solver writes nothing for n <= 3 and leaves entries past n alone, so
    // the previous signal's values would be copied.
    y2.assign(static_cast<size_t>(spline.samples) + 1, 0.0f);
    SplineSecondDerivatives(WorkArray, s, n, y2);
    std::memcpy(spline.column(s), y2.data(), static_cast<size_t>(spline.samples + 1) * sizeof(float));
  }
}

// At x = x0, a is 1 and b is 0, so the cubic terms vanish and y0 remains.
double SplineValue(double x, double x0, double x1, double y0, double y1, double d0, double d1) {
  double h = x1 - x0;
  double a = CheckedDivide(x1 - x, h);
  double b = CheckedDivide(x - x0, h);
  return a * y0 + b * y1 + ((a * a * a - a) * d0 + (b * b * b - b) * d1) * h * h / 6.0;
}
