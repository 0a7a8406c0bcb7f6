// The program's Fourier transform and the rule that rounds a sample count up
// to a transform length.
#pragma once
#include <cstdint>

// In-place radix-2 complex FFT (decimation in time) of n points.
// `data` holds 2n singles: data[2k] is the real part and data[2k + 1] the
// imaginary part of point k + 1 (k = 0..n-1). On return point k + 1 holds
// the sum over m of x(m) exp(direction 2 pi i m k / n): direction +1 is the
// forward transform with the positive exponent, -1 gives n times the inverse.
// Nothing is scaled. Twiddle factors come from a trigonometric recurrence in
// double precision, butterfly products are formed in double precision and
// every stored value is rounded to single.
// n must be a power of two (1 included) and direction +1 or -1; anything
// else raises the fault "Invalid procedure call or argument".
void FourierTransform(float* data, int32_t n, int direction);

// The forward transform (direction +1) of `count` real samples y[0..count-1]
// zero padded to n points (samples beyond n are not read), into `data`
// (2n singles): bit for bit what FourierTransform gives for those points
// with imaginary parts 0. It reorders the samples while reading them and
// forms the first stage from the reals, instead of exchanging points and
// multiplying zeros. The faults are those of FourierTransform (and a
// negative count).
void RealFourierTransform(const float* y, int32_t count, float* data, int32_t n);

// out[k] = the magnitude of point k + 1 of `data` (as FourierTransform lays
// points out): the square root of re^2 + im^2 formed in double, rounded to
// single.
void PointMagnitudes(const float* data, int32_t n, float* out);

// Smallest power of two not below n: 2 to the power
// Int(ln(n - 1) / ln 2 + 1E-5) + 1 (2 for 2, 4 for 3 and 4, 1024 for 1000 and
// 1024, 2048 for 1025). The 1E-5 keeps an exact power of two from being
// doubled by rounding. A count of 1 or less fails like the logarithm does
// ("Invalid procedure call or argument"). 32 bits wide: 32767 gives 32768.
int32_t NextPowerOfTwo(int32_t n);
