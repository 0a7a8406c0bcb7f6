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

#include <bit>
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

// The recurrence constants of the stage whose blocks have `half` butterflies.
void StageConstants(std::ptrdiff_t half, int direction, double& wpr, double& wpi) {
  double theta = kTwoPi / static_cast<double>(2 * half * direction);
  double s = std::sin(theta / 2);
  wpr = -2 * s * s;
  wpi = std::sin(theta);
}

// The twiddles of that stage: w[2q] and w[2q + 1] are (wr, wi) of butterfly
// q of a block, from the recurrence of the stage.
void StageTwiddles(std::ptrdiff_t half, int direction, double* w) {
  double wpr, wpi;
  StageConstants(half, direction, wpr, wpi);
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

// Exchanges every point with the point at its bit-reversed index. The
// reversed index is counted along (adding 1 to i flips its trailing ones and
// the zero above them, so the reversed index flips the same number of its
// top bits), and the exchange is written without a branch: a point whose
// partner lies below it stores back what it holds.
void BitReverse(float* a, std::ptrdiff_t n) {
  std::ptrdiff_t r = 0;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    uint64_t vi, vr;
    std::memcpy(&vi, a + 2 * i, sizeof vi);
    std::memcpy(&vr, a + 2 * r, sizeof vr);
    const bool exchange = r > i;
    const uint64_t toI = exchange ? vr : vi;
    const uint64_t toR = exchange ? vi : vr;
    std::memcpy(a + 2 * i, &toI, sizeof toI);
    std::memcpy(a + 2 * r, &toR, sizeof toR);
    r ^= n - (n >> (std::countr_zero(static_cast<uint64_t>(i + 1)) + 1));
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

// The twiddles of up to four stages side by side, one stage per lane: the
// chains of the recurrence are independent, and running them together hides
// the latency of each step. Lane k has half[k] butterflies, half[0] the most
// (0 for an unused lane); its values go to out[k]. Lane by lane these are
// the operations of StageTwiddles.
__attribute__((target("avx"))) void FourStageTwiddlesAvx(const std::ptrdiff_t* half,
                                                         int direction, double* const* out) {
  alignas(32) double wprLanes[4], wpiLanes[4];
  for (int k = 0; k < 4; ++k)
    StageConstants(half[k] > 0 ? half[k] : 1, direction, wprLanes[k], wpiLanes[k]);
  const __m256d wpr = _mm256_load_pd(wprLanes);
  const __m256d wpi = _mm256_load_pd(wpiLanes);
  __m256d wr = _mm256_set1_pd(1.0);
  __m256d wi = _mm256_setzero_pd();
  for (std::ptrdiff_t t = 0; t < half[0]; ++t) {
    __m256d lo = _mm256_unpacklo_pd(wr, wi);  // lanes 0 and 2 as (wr, wi)
    __m256d hi = _mm256_unpackhi_pd(wr, wi);  // lanes 1 and 3
    _mm_storeu_pd(out[0] + 2 * t, _mm256_castpd256_pd128(lo));
    if (t < half[1]) _mm_storeu_pd(out[1] + 2 * t, _mm256_castpd256_pd128(hi));
    if (t < half[2]) _mm_storeu_pd(out[2] + 2 * t, _mm256_extractf128_pd(lo, 1));
    if (t < half[3]) _mm_storeu_pd(out[3] + 2 * t, _mm256_extractf128_pd(hi, 1));
    __m256d old = wr;
    wr = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(wr, wpr), _mm256_mul_pd(wi, wpi)), wr);
    wi = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(wi, wpr), _mm256_mul_pd(old, wpi)), wi);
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

// Fills the twiddle table of every stage of an n-point transform.
void AllTwiddles(std::ptrdiff_t n, int direction, double* table) {
#ifdef VT_FFT_X86
  if (HasAvx()) {
    // Groups of four stages, widest first.
    for (std::ptrdiff_t top = n / 2; top >= 1; top /= 16) {
      std::ptrdiff_t half[4];
      double* out[4];
      for (int k = 0; k < 4; ++k) {
        half[k] = top >> k;
        out[k] = table + 2 * (half[k] > 0 ? half[k] - 1 : 0);
      }
      FourStageTwiddlesAvx(half, direction, out);
    }
    return;
  }
#endif
  for (std::ptrdiff_t half = 1; half < n; half *= 2)
    StageTwiddles(half, direction, table + 2 * (half - 1));
}

}  // namespace

void FourierTransform(float* data, int32_t n, int direction) {
  if ((direction != 1 && direction != -1) || n < 1 || (n & (n - 1)) != 0)
    throw Fault(FaultCode::InvalidCall);
  if (n == 1) return;
  const std::ptrdiff_t points = n;
  BitReverse(data, points);
  std::vector<double>& table = TwiddleScratch(points);
  AllTwiddles(points, direction, table.data());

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
