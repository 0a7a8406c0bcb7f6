// Derivative by 4-, 5- and 7-point finite differences.
#include "core/fault.h"
#include "dsp/calculus.h"

void DifferentiateSamples(const float* y, float* out, int n, float h) {
  if (n < 5) throw Fault(FaultCode::SubscriptRange);  // the formulas read sample 5
  if (h == 0) h = 1E-38f;
  const double f = ToSingle(1.0 / (6.0 * h));  // 1 / (6h) as a single
  auto Y = [y](int i) { return static_cast<double>(y[i - 1]); };  // sample i, from 1
  auto put = [out](int k, double v) { out[k - 1] = static_cast<float>(v); };
  // Written in this order on purpose: for n = 5 and 6 a later row writes a
  // sample that an earlier row wrote already, and the later one stands.
  put(1, (2 * Y(4) - 9 * Y(3) + 18 * Y(2) - 11 * Y(1)) * f);
  put(2, (2 * Y(5) - 9 * Y(4) + 18 * Y(3) - 11 * Y(2)) * f);
  put(3, 0.5 * (8 * Y(4) - Y(5) - 8 * Y(2) + Y(1)) * f);
  for (int k = 4; k <= n - 3; ++k)
    put(k, 0.1 * (Y(k + 3) - 9 * Y(k + 2) + 45 * Y(k + 1) - 45 * Y(k - 1) + 9 * Y(k - 2) - Y(k - 3)) * f);
  put(n - 2, 0.5 * (8 * Y(n - 1) - Y(n) - 8 * Y(n - 3) + Y(n - 4)) * f);
  put(n - 1, (11 * Y(n - 1) - 18 * Y(n - 2) + 9 * Y(n - 3) - 2 * Y(n - 4)) * f);
  put(n, (11 * Y(n) - 18 * Y(n - 1) + 9 * Y(n - 2) - 2 * Y(n - 3)) * f);
}
