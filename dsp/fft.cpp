// The radix-2 transform. Its result is defined by the textbook loops (bit
// reversal, then per stage the butterflies of every block with the twiddle
// factors of a trigonometric recurrence); this file computes exactly the same
// values in a faster order:
//  - the bit reversal swaps each point with its bit-reversed partner found
//    directly, which is the same permutation as the counting loop;
//  - the twiddles of every stage are produced once by the recurrence, in its
//    order, into a scratch table;
//  - within a stage the butterflies are independent, so they are run block
//    by block, and the first stages run on cache-sized pieces before the
//    wide stages run over the whole vector; every point still passes its
//    stages in order;
//  - the double-precision products and sums are vectorised: lane by lane
//    they are the very operations of the loop (wr x - wi y is computed as
//    wr x + (-wi) y, which is the same IEEE value), rounded to single when
//    stored.
// The test suite keeps the plain loops and checks the results bit for bit.
#include "dsp/fft.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "core/fault.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VT_FFT_X86 1
#endif

// Every product and sum is rounded on its own: a fused multiply-add would
// give other values than the transform's definition.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the transform relies on IEEE single and double arithmetic");

namespace {

constexpr double kTwoPi = 6.28318530717958;
// Points of a piece that the first stages finish before the wide stages run:
// 2048 points are 16 KB of singles, which with their twiddles stay in the
// first-level cache.
constexpr std::ptrdiff_t kPiece = 2048;

// The twiddles of the stage whose blocks have `half` butterflies: w[2q] and
// w[2q + 1] are (wr, wi) of butterfly q, from the recurrence of the stage.
void StageTwiddles(std::ptrdiff_t half, int direction, double* w) {
  double theta = kTwoPi / static_cast<double>(2 * half * direction);
  double s = std::sin(theta / 2);
  double wpr = -2 * s * s;
  double wpi = std::sin(theta);
  double wr = 1;
  double wi = 0;
  for (std::ptrdiff_t q = 0; q < half; ++q) {
    w[2 * q] = wr;
    w[2 * q + 1] = wi;
    double old = wr;
    wr = wr * wpr - wi * wpi + wr;
    wi = wi * wpr + old * wpi + wi;
  }
}

uint32_t Reverse32(uint32_t v) {
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
  v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
  return (v >> 16) | (v << 16);
}

// Exchanges every point with the point at its bit-reversed index.
void BitReverse(float* a, std::ptrdiff_t n, int bits) {
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    std::ptrdiff_t r = static_cast<std::ptrdiff_t>(Reverse32(static_cast<uint32_t>(i)) >> (32 - bits));
    if (r > i) {
      float re = a[2 * i], im = a[2 * i + 1];
      a[2 * i] = a[2 * r];
      a[2 * i + 1] = a[2 * r + 1];
      a[2 * r] = re;
      a[2 * r + 1] = im;
    }
  }
}

// The butterflies of one stage over points [begin, end), both multiples of
// the block size 2 half, in plain scalar form.
[[maybe_unused]] void StageScalar(float* a, std::ptrdiff_t begin, std::ptrdiff_t end,
                                  std::ptrdiff_t half, const double* w) {
  for (std::ptrdiff_t b = begin; b < end; b += 2 * half) {
    float* pi = a + 2 * b;
    float* pj = pi + 2 * half;
    for (std::ptrdiff_t q = 0; q < half; ++q) {
      double wr = w[2 * q], wi = w[2 * q + 1];
      double tempr = wr * pj[2 * q] - wi * pj[2 * q + 1];
      double tempi = wr * pj[2 * q + 1] + wi * pj[2 * q];
      pj[2 * q] = static_cast<float>(pi[2 * q] - tempr);
      pj[2 * q + 1] = static_cast<float>(pi[2 * q + 1] - tempi);
      pi[2 * q] = static_cast<float>(pi[2 * q] + tempr);
      pi[2 * q + 1] = static_cast<float>(pi[2 * q + 1] + tempi);
    }
  }
}

#ifdef VT_FFT_X86

// Two singles (one point) to and from a register of two doubles.
inline __m128d LoadPoint(const float* p) {
  return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
inline void StorePoint(float* p, __m128d v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
}

// SSE2 (every x86-64): one butterfly per step, the point as (re, im).
void StageSse2(float* a, std::ptrdiff_t begin, std::ptrdiff_t end, std::ptrdiff_t half,
               const double* w) {
  const __m128d negateRe = _mm_set_pd(0.0, -0.0);
  for (std::ptrdiff_t b = begin; b < end; b += 2 * half) {
    float* pi = a + 2 * b;
    float* pj = pi + 2 * half;
    for (std::ptrdiff_t q = 0; q < half; ++q) {
      __m128d wv = _mm_loadu_pd(w + 2 * q);
      __m128d wrr = _mm_unpacklo_pd(wv, wv);                          // wr wr
      __m128d wii = _mm_xor_pd(_mm_unpackhi_pd(wv, wv), negateRe);    // -wi wi
      __m128d x = LoadPoint(pj + 2 * q);                              // xr xi
      __m128d xs = _mm_shuffle_pd(x, x, 1);                           // xi xr
      __m128d t = _mm_add_pd(_mm_mul_pd(wrr, x), _mm_mul_pd(wii, xs));  // tempr tempi
      __m128d u = LoadPoint(pi + 2 * q);
      StorePoint(pj + 2 * q, _mm_sub_pd(u, t));
      StorePoint(pi + 2 * q, _mm_add_pd(u, t));
    }
  }
}

// AVX: two butterflies per step, two points as (re, im, re, im).
__attribute__((target("avx"))) void StageAvx(float* a, std::ptrdiff_t begin,
                                             std::ptrdiff_t end, std::ptrdiff_t half,
                                             const double* w) {
  const __m256d negateRe = _mm256_set_pd(0.0, -0.0, 0.0, -0.0);
  if (half == 1) {
    // Blocks of two points: take two blocks at a time; the twiddle is (1, 0).
    __m256d wv = _mm256_set_pd(w[1], w[0], w[1], w[0]);
    __m256d wrr = _mm256_unpacklo_pd(wv, wv);
    __m256d wii = _mm256_xor_pd(_mm256_unpackhi_pd(wv, wv), negateRe);
    for (std::ptrdiff_t b = begin; b < end; b += 4) {
      float* p = a + 2 * b;
      __m128 lo = _mm_loadu_ps(p);       // p0 p1
      __m128 hi = _mm_loadu_ps(p + 4);   // p2 p3
      __m256d u = _mm256_cvtps_pd(_mm_movelh_ps(lo, hi));  // p0 p2
      __m256d x = _mm256_cvtps_pd(_mm_movehl_ps(hi, lo));  // p1 p3
      __m256d xs = _mm256_permute_pd(x, 0x5);
      __m256d t = _mm256_add_pd(_mm256_mul_pd(wrr, x), _mm256_mul_pd(wii, xs));
      __m128 ri = _mm256_cvtpd_ps(_mm256_add_pd(u, t));    // p0' p2'
      __m128 rj = _mm256_cvtpd_ps(_mm256_sub_pd(u, t));    // p1' p3'
      _mm_storeu_ps(p, _mm_movelh_ps(ri, rj));
      _mm_storeu_ps(p + 4, _mm_movehl_ps(rj, ri));
    }
    return;
  }
  for (std::ptrdiff_t b = begin; b < end; b += 2 * half) {
    float* pi = a + 2 * b;
    float* pj = pi + 2 * half;
    for (std::ptrdiff_t q = 0; q < half; q += 2) {
      __m256d wv = _mm256_loadu_pd(w + 2 * q);                               // wr0 wi0 wr1 wi1
      __m256d wrr = _mm256_unpacklo_pd(wv, wv);                              // wr0 wr0 wr1 wr1
      __m256d wii = _mm256_xor_pd(_mm256_unpackhi_pd(wv, wv), negateRe);    // -wi0 wi0 -wi1 wi1
      __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(pj + 2 * q));
      __m256d xs = _mm256_permute_pd(x, 0x5);
      __m256d t = _mm256_add_pd(_mm256_mul_pd(wrr, x), _mm256_mul_pd(wii, xs));
      __m256d u = _mm256_cvtps_pd(_mm_loadu_ps(pi + 2 * q));
      _mm_storeu_ps(pj + 2 * q, _mm256_cvtpd_ps(_mm256_sub_pd(u, t)));
      _mm_storeu_ps(pi + 2 * q, _mm256_cvtpd_ps(_mm256_add_pd(u, t)));
    }
  }
}

bool HasAvx() {
  static const bool has = __builtin_cpu_supports("avx");
  return has;
}

#endif  // VT_FFT_X86

void RunStage(float* a, std::ptrdiff_t begin, std::ptrdiff_t end, std::ptrdiff_t half,
              const double* w) {
#ifdef VT_FFT_X86
  // The AVX kernel takes two blocks of two points, or two butterflies of a block.
  if (HasAvx() && end - begin >= 4)
    StageAvx(a, begin, end, half, w);
  else
    StageSse2(a, begin, end, half, w);
#else
  StageScalar(a, begin, end, half, w);
#endif
}

// The twiddle table of all stages; the stage with `half` butterflies per
// block starts at double 2 (half - 1). Kept between calls so that a
// transform allocates only when it is longer than every one before.
std::vector<double>& TwiddleScratch(std::ptrdiff_t n) {
  thread_local std::vector<double> table;
  size_t need = static_cast<size_t>(2 * (n - 1));
  if (table.size() < need) table.resize(need);
  return table;
}

}  // namespace

void FourierTransform(float* data, int32_t n, int direction) {
  if ((direction != 1 && direction != -1) || n < 1 || (n & (n - 1)) != 0)
    throw Fault(FaultCode::InvalidCall);
  if (n == 1) return;
  const std::ptrdiff_t points = n;
  int bits = 0;
  while ((std::ptrdiff_t{1} << bits) < points) ++bits;
  BitReverse(data, points, bits);

  std::vector<double>& table = TwiddleScratch(points);
  for (std::ptrdiff_t half = 1; half < points; half *= 2)
    StageTwiddles(half, direction, table.data() + 2 * (half - 1));

  const std::ptrdiff_t piece = points < kPiece ? points : kPiece;
  for (std::ptrdiff_t start = 0; start < points; start += piece)
    for (std::ptrdiff_t half = 1; half < piece; half *= 2)
      RunStage(data, start, start + piece, half, table.data() + 2 * (half - 1));
  for (std::ptrdiff_t half = piece; half < points; half *= 2)
    RunStage(data, 0, points, half, table.data() + 2 * (half - 1));
}

int32_t NextPowerOfTwo(int32_t n) {
  if (n <= 1) throw Fault(FaultCode::InvalidCall);  // the logarithm of n - 1 fails
  double exponent = std::floor(std::log(static_cast<double>(n) - 1) / std::log(2.0) + 1E-5) + 1;
  if (exponent > 30) throw Fault(FaultCode::Overflow);
  return int32_t{1} << static_cast<int>(exponent);
}
