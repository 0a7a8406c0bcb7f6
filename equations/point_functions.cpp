/*
 * Computes the value of one operator or function at one sample. Arguments without a finite result
 * are refused before the math call, and results that may overflow are checked after it. The wave
 * generators work from the sample number alone; the running functions and RandomValue carry state
 * between calls, so samples must arrive in order from 1.
 */
#include "equations/point_functions.h"

#include <cmath>
#include <cstdint>

#include "core/fault.h"
#include "equations/running_state.h"

namespace {
constexpr double kTwoPi = 6.28318530717958;
constexpr double kLn10 = 2.30258509299405;
constexpr double kDb20Floor = 3.402823E-38;    // smallest input DB20 takes
constexpr double kHammingDefault = 0.54;
}  // namespace

double CheckedPower(double base, double exponent) {
  // (-2)^3 gives -8, but (-8)^0.5 faults, having no real result. Both tests come before pow, which
  // would return NaN or infinity instead.
  if (base < 0 && exponent != std::trunc(exponent)) throw Fault(FaultCode::InvalidCall);
  if (base == 0 && exponent < 0) throw Fault(FaultCode::DivisionByZero);
  return CheckedDouble(std::pow(base, exponent));
}

double TimesTenTo(double left, double exponent) {
  // 10^exponent overflows even when left is 0, as the power is formed first.
  return CheckedDouble(left * CheckedDouble(std::pow(10.0, exponent)));
}

double CheckedExp(double x) { return CheckedDouble(std::exp(x)); }

double CheckedLog(double x) {
  if (x <= 0) throw Fault(FaultCode::InvalidCall);
  return std::log(x);
}

double CheckedSqrt(double x) {
  if (x < 0) throw Fault(FaultCode::InvalidCall);
  return std::sqrt(x);
}

double Db20(double x) {
  // Zero and negative inputs are raised to the floor, so they read about -749 dB instead of
  // faulting as in CheckedLog.
  if (x < kDb20Floor) x = kDb20Floor;
  return 20.0 * std::log(x) / kLn10;
}

double Degrees(double radians) { return CheckedDouble(radians * 180.0 / kProgramPi); }

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(x) / x; }

double Sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

double SquareWave(int p, double period, double width) {
  int64_t P = ToLong(period);
  int64_t W = ToLong(width);
  // Tested after rounding, so a period of 0.4 faults too. Period 4 and width 2 give 1, 1, 0, 0 for
  // samples 1 to 4.
  if (P == 0) throw Fault(FaultCode::DivisionByZero);
  return (static_cast<int64_t>(p) - 1) % P < W ? 1.0 : 0.0;
}

float TriangleWave(int p, double period, double rise) {
  int64_t P = ToLong(period);
  int64_t R = ToLong(rise);
  if (R <= 0) R = 1;
  if (P == 0) throw Fault(FaultCode::DivisionByZero);
  // Period 10 and rise 4: sample 4 gives 1, sample 7 gives 1 - 3/6 = 0.5, sample 10 gives 0. If
  // the rise reaches a positive period, m never exceeds R and the division by P - R is not
  // reached.
  int64_t m = static_cast<int64_t>(p) % P;
  double v = m <= R ? static_cast<double>(m) / static_cast<double>(R)
                    : 1.0 - CheckedDivide(static_cast<double>(m - R), static_cast<double>(P - R));
  return ToSingle(v);
}

float HammingWindow(int p, double a, double length) {
  if (a == 0) a = kHammingDefault;
  int64_t L = ToLong(length);
  float af = ToSingle(a);
  int64_t i = static_cast<int64_t>(p) - 1;
  if (i > L) return 0.0f;
  double angle = CheckedDivide(kTwoPi * static_cast<double>(i), static_cast<double>(L - 1));
  return ToSingle(af - (1.0 - af) * std::cos(angle));
}

float RandomValue(int p, double seed) {
  if (p == 1) {
    if (seed > 0) SeedRandom(seed);
    else SeedRandomFromClock();
  }
  return NextRandom();
}

double RunningSum(int p, double x) {
  if (p == 1) RunningState.runningSum = 0;
  RunningState.runningSum = CheckedDouble(RunningState.runningSum + x);
  return RunningState.runningSum;
}

double RunningDifference(int p, double x) {
  if (p == 1) RunningState.previousValue = 0;
  double r = CheckedDouble(x - RunningState.previousValue);
  RunningState.previousValue = ToSingle(x);
  return r;
}

double RunningAverage(int p, double x, double length) {
  // The window length indexes the buffer: a whole number 1..255.
  if (length == 0) throw Fault(FaultCode::DivisionByZero);
  if (!(length >= 1 && length <= kMaxAverageLength) || length != std::trunc(length))
    throw Fault(FaultCode::SubscriptRange);
  auto& cells = RunningState.averageBuffer;
  const int n = static_cast<int>(length);
  if (p == 1) cells.fill(0.0);
  double sum = 0;
  // Moves the window down one cell, dropping the oldest value. Cells not filled yet hold 0 and
  // still count: length 4 with a first value of 8 gives 2.
  for (int k = 1; k < n; ++k) {
    cells[k] = cells[k + 1];
    sum += cells[k];
  }
  cells[n] = x;
  sum += x;
  return CheckedDouble(sum) / n;
}
