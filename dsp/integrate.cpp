// The running integral in linear time. Every output is the sum that the
// restart-from-sample-1 definition forms, but the sums are carried from one
// output to the next instead of being rebuilt: the trapezoid sum for k = 2..4,
// the composite 1/3 sum from sample 1 (used for an even number of
// intervals) and the composite 1/3 sum from sample 4 (after the 3/8 rule,
// for an odd number). Each carried sum adds its terms in the same order as
// the definition, so the outputs are the definition's values.
#include "dsp/calculus.h"

namespace {
// Weight of sample i inside a composite 1/3 sum that starts at sample b:
// 4, 2, 4, 2, ... after the first sample.
inline double SimpsonWeight(int i, int b) { return (i - b) % 2 == 1 ? 4 : 2; }
}  // namespace

void IntegrateSamples(const float* y, float* out, int n, float h) {
  if (n < 1) return;
  auto Y = [y](int i) { return static_cast<double>(y[i - 1]); };  // sample i, from 1
  out[0] = 0;
  const double h38 = 3.0 * h / 8;
  const double h3 = h / 3.0;
  double trapezoid = 0;  // trapezoid terms of intervals 1..k-1
  double from1 = 0;      // 1/3 sum from sample 1 up to sample k-1 (k-1 as an inner sample)
  double from4 = 0;      // 1/3 sum from sample 4 up to sample k-1, likewise
  double first38 = 0;    // y1 + 3 y2 + 3 y3 + y4
  for (int k = 2; k <= n; ++k) {
    const int i = k - 1;  // the sample that joins the carried sums
    from1 = i == 1 ? Y(1) : from1 + SimpsonWeight(i, 1) * Y(i);
    if (i == 4) {
      from4 = Y(4);
      first38 = Y(1) + 3 * Y(2) + 3 * Y(3) + Y(4);
    } else if (i > 4) {
      from4 += SimpsonWeight(i, 4) * Y(i);
    }
    double v;
    if (k <= 4) {
      trapezoid += Y(i) + (Y(k) - Y(i)) / 2;
      v = h * trapezoid;
    } else if ((k - 1) % 2 == 1) {
      v = h38 * first38 + h3 * (from4 + Y(k));
    } else {
      v = h3 * (from1 + Y(k));
    }
    out[k - 1] = static_cast<float>(v);
  }
}
