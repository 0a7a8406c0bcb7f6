// The arithmetic of the point evaluator: operators and functions whose
// result may fault, the waveform generators and the running functions.
// Every function here either returns a finite value or raises a Fault with
// the system's text; none returns NaN or infinity. `p` is the 1-based sample
// number of the running evaluation.
#pragma once

// The program's pi: this 15-digit value, slightly below the full-precision pi.
constexpr double kProgramPi = 3.14159265358979;

double CheckedPower(double base, double exponent);  // "^"
double TimesTenTo(double left, double exponent);    // "E": left * 10^exponent
double CheckedExp(double x);
double CheckedLog(double x);   // natural logarithm; x <= 0 faults
double CheckedSqrt(double x);  // x < 0 faults (the caller shows its message first)
double Db20(double x);         // 20 log10 x, x floored at 3.402823E-38
double Degrees(double radians);
double Sinc(double x);         // sin(x) / x, exactly 1 at 0
double Sign(double x);         // -1, 0 or 1

// GSQR: 1 when (p - 1) mod period < width, else 0; both rounded to integers.
double SquareWave(int p, double period, double width);
// GTRI: with m = p mod period: m / rise up to the peak, then falling back to
// 0 at the period; rise at or below 0 becomes 1.
float TriangleWave(int p, double period, double rise);
// GHAM: a - (1 - a) cos(2 pi i / (length - 1)) for i = p - 1 up to length,
// 0 beyond; a of 0 means 0.54 (the Hamming window).
float HammingWindow(int p, double a, double length);
// GRND: the next uniform value in [0, 1); at sample 1 the generator is
// seeded with a positive seed, or from the clock otherwise.
float RandomValue(int p, double seed);

// The running functions; sample 1 clears their shared accumulator.
double RunningSum(int p, double x);         // RSUM: x1 + ... + xp
double RunningDifference(int p, double x);  // RDIF: xp - xp-1 (x1 at sample 1)
double RunningAverage(int p, double x, double length);  // RAVG: mean of the last `length` values
