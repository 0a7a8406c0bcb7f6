// The radix-2 transform. Its result is defined by the textbook loops (bit
// reversal, then per stage the butterflies of every block with the twiddle
// factors of a trigonometric recurrence in double precision); this file
// computes exactly the same values in a faster order:
//  - The twiddles of every stage are produced by that recurrence, in its
//    order, and kept with the list of bit-reversal exchanges in a plan per
//    length and direction. A transform of the same length as the one before
//    reuses them; their values do not depend on the data.
//  - Within a stage the butterflies are independent, so they run block by
//    block, and the first stages run on cache-sized pieces before the wide
//    stages run over the whole vector; with AVX two stages run in one pass
//    (rounded to single in between, as a store would). Every point still
//    passes its stages in order.
//  - The double-precision products and sums are vectorised: lane by lane they
//    are the very operations of the loop (wr x - wi y is computed as
//    wr x + (-wi) y, which is the same IEEE value), rounded to single when
//    stored.
//  - Real samples (the spectrum) are reordered while they are read, and the
//    first stage is formed from the reals directly (see RealFourierTransform).
// The test suite keeps the plain loops and checks the results bit for bit.
#include "dsp/fft.h"

#include <algorithm>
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

// Twiddle layout. The butterflies q and q + 1 of a stage share a group of 8
// doubles: wr(q) wr(q) wr(q+1) wr(q+1) -wi(q) wi(q) -wi(q+1) wi(q+1), the
// factors as the vector kernels multiply them with (re, im) pairs. The stage
// with `half` butterflies per block starts at double 4 half (half >= 2);
// the single butterfly of the first stage has a group of its own at 0.
std::ptrdiff_t StageOffset(std::ptrdiff_t half) { return half == 1 ? 0 : 4 * half; }
const double* WrPair(const double* stage, std::ptrdiff_t q) { return stage + 8 * (q / 2) + 2 * (q % 2); }

// The twiddles of the stage with `half` butterflies per block, from its
// recurrence, written in the layout above.
void StageTwiddles(std::ptrdiff_t half, int direction, double* stage) {
  double theta = kTwoPi / static_cast<double>(2 * half * direction);
  double s = std::sin(theta / 2);
  double wpr = -2 * s * s;
  double wpi = std::sin(theta);
  double wr = 1;
  double wi = 0;
  for (std::ptrdiff_t q = 0; q < half; ++q) {
    double* p = stage + 8 * (q / 2) + 2 * (q % 2);
    p[0] = p[1] = wr;
    p[4] = -wi;
    p[5] = wi;
    double old = wr;
    wr = wr * wpr - wi * wpi + wr;
    wi = wi * wpr + old * wpi + wi;
  }
}

// What a transform of one length and direction needs besides the data.
struct Plan {
  std::ptrdiff_t n = 0;
  std::vector<uint32_t> swaps;   // bit-reversal exchanges: point pairs (i, r), i < r
  std::vector<double> twiddles;  // every stage, in the layout above
};

void BuildPlan(Plan& plan, std::ptrdiff_t n, int direction) {
  plan.n = n;
  plan.swaps.clear();
  // The reversed index r of i is counted along: adding 1 to i flips its
  // trailing ones and the zero above them, so r flips as many of its top bits.
  for (std::ptrdiff_t i = 0, r = 0; i < n; ++i) {
    if (r > i) {
      plan.swaps.push_back(static_cast<uint32_t>(i));
      plan.swaps.push_back(static_cast<uint32_t>(r));
    }
    r ^= n - (n >> (std::countr_zero(static_cast<uint64_t>(i + 1)) + 1));
  }
  plan.twiddles.assign(static_cast<size_t>(4 * n), 0.0);
  for (std::ptrdiff_t half = 1; half < n; half *= 2)
    StageTwiddles(half, direction, plan.twiddles.data() + StageOffset(half));
}

// One plan per direction, so that alternating forward and inverse
// transforms of one length keep theirs.
const Plan& PlanFor(std::ptrdiff_t n, int direction) {
  thread_local Plan plans[2];
  Plan& plan = plans[direction > 0 ? 0 : 1];
  if (plan.n != n) BuildPlan(plan, n, direction);
  return plan;
}

void BitReverse(float* a, const std::vector<uint32_t>& swaps) {
  for (size_t k = 0; k < swaps.size(); k += 2) {
    float* p = a + 2 * static_cast<std::ptrdiff_t>(swaps[k]);
    float* q = a + 2 * static_cast<std::ptrdiff_t>(swaps[k + 1]);
    float re = p[0], im = p[1];
    p[0] = q[0];
    p[1] = q[1];
    q[0] = re;
    q[1] = im;
  }
}

// The butterflies of one stage over points [begin, end), both multiples of
// the block size 2 half, in plain scalar form.
[[maybe_unused]] void StageScalar(float* a, std::ptrdiff_t begin, std::ptrdiff_t end,
                                  std::ptrdiff_t half, const double* stage) {
  for (std::ptrdiff_t b = begin; b < end; b += 2 * half) {
    float* pi = a + 2 * b;
    float* pj = pi + 2 * half;
    for (std::ptrdiff_t q = 0; q < half; ++q) {
      const double* w = WrPair(stage, q);
      double wr = w[0], wi = w[5];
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
               const double* stage) {
  for (std::ptrdiff_t b = begin; b < end; b += 2 * half) {
    float* pi = a + 2 * b;
    float* pj = pi + 2 * half;
    for (std::ptrdiff_t q = 0; q < half; ++q) {
      const double* w = WrPair(stage, q);
      __m128d wrr = _mm_loadu_pd(w);                 // wr wr
      __m128d wii = _mm_loadu_pd(w + 4);             // -wi wi
      __m128d x = LoadPoint(pj + 2 * q);             // xr xi
      __m128d xs = _mm_shuffle_pd(x, x, 1);          // xi xr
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
                                             const double* stage) {
  if (half == 1) {
    // Blocks of two points: two blocks per step, both with twiddle 0.
    const __m256d wrr = _mm256_set_pd(stage[0], stage[0], stage[0], stage[0]);
    const __m256d wii = _mm256_set_pd(stage[5], stage[4], stage[5], stage[4]);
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
    const double* w = stage;
    for (std::ptrdiff_t q = 0; q < half; q += 2, w += 8) {
      __m256d wrr = _mm256_loadu_pd(w);      // wr0 wr0 wr1 wr1
      __m256d wii = _mm256_loadu_pd(w + 4);  // -wi0 wi0 -wi1 wi1
      __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(pj + 2 * q));
      __m256d xs = _mm256_permute_pd(x, 0x5);
      __m256d t = _mm256_add_pd(_mm256_mul_pd(wrr, x), _mm256_mul_pd(wii, xs));
      __m256d u = _mm256_cvtps_pd(_mm_loadu_ps(pi + 2 * q));
      _mm_storeu_ps(pj + 2 * q, _mm256_cvtpd_ps(_mm256_sub_pd(u, t)));
      _mm_storeu_ps(pi + 2 * q, _mm256_cvtpd_ps(_mm256_add_pd(u, t)));
    }
  }
}

// AVX: the stages with `half` and 2 half butterflies per block in one pass
// (half >= 2), over blocks of 4 half points. Per step the points q, q + half,
// q + 2 half, q + 3 half (and q + 1 of each) pass the first stage, are
// rounded to single as a store would round them, and pass the second;
// each point still passes its stages in order with the same operations.
inline __attribute__((target("avx"))) __m256d Twiddled(const double* w, __m256d x) {
  __m256d wrr = _mm256_loadu_pd(w);      // wr0 wr0 wr1 wr1
  __m256d wii = _mm256_loadu_pd(w + 4);  // -wi0 wi0 -wi1 wi1
  return _mm256_add_pd(_mm256_mul_pd(wrr, x), _mm256_mul_pd(wii, _mm256_permute_pd(x, 0x5)));
}
inline __attribute__((target("avx"))) __m256d RoundedToSingle(__m256d v) {
  return _mm256_cvtps_pd(_mm256_cvtpd_ps(v));
}
__attribute__((target("avx"))) void StagePairAvx(float* a, std::ptrdiff_t begin, std::ptrdiff_t end,
                                                 std::ptrdiff_t half, const double* first,
                                                 const double* second) {
  for (std::ptrdiff_t b = begin; b < end; b += 4 * half) {
    float* p0 = a + 2 * b;
    float* p1 = p0 + 2 * half;
    float* p2 = p1 + 2 * half;
    float* p3 = p2 + 2 * half;
    for (std::ptrdiff_t q = 0; q < half; q += 2) {
      const std::ptrdiff_t f = 2 * q;
      __m256d x0 = _mm256_cvtps_pd(_mm_loadu_ps(p0 + f));
      __m256d x1 = _mm256_cvtps_pd(_mm_loadu_ps(p1 + f));
      __m256d x2 = _mm256_cvtps_pd(_mm_loadu_ps(p2 + f));
      __m256d x3 = _mm256_cvtps_pd(_mm_loadu_ps(p3 + f));
      const double* w1 = first + 4 * q;
      __m256d t1 = Twiddled(w1, x1), t3 = Twiddled(w1, x3);
      __m256d y0 = RoundedToSingle(_mm256_add_pd(x0, t1));
      __m256d y1 = RoundedToSingle(_mm256_sub_pd(x0, t1));
      __m256d y2 = RoundedToSingle(_mm256_add_pd(x2, t3));
      __m256d y3 = RoundedToSingle(_mm256_sub_pd(x2, t3));
      __m256d u2 = Twiddled(second + 4 * q, y2), u3 = Twiddled(second + 4 * (q + half), y3);
      _mm_storeu_ps(p0 + f, _mm256_cvtpd_ps(_mm256_add_pd(y0, u2)));
      _mm_storeu_ps(p2 + f, _mm256_cvtpd_ps(_mm256_sub_pd(y0, u2)));
      _mm_storeu_ps(p1 + f, _mm256_cvtpd_ps(_mm256_add_pd(y1, u3)));
      _mm_storeu_ps(p3 + f, _mm256_cvtpd_ps(_mm256_sub_pd(y1, u3)));
    }
  }
}

bool HasAvx() {
  static const bool has = __builtin_cpu_supports("avx");
  return has;
}

#endif  // VT_FFT_X86

void RunStage(float* a, std::ptrdiff_t begin, std::ptrdiff_t end, std::ptrdiff_t half,
              const double* stage) {
#ifdef VT_FFT_X86
  // The AVX kernel takes two blocks of two points, or two butterflies of a block.
  if (HasAvx() && end - begin >= 4)
    StageAvx(a, begin, end, half, stage);
  else
    StageSse2(a, begin, end, half, stage);
#else
  StageScalar(a, begin, end, half, stage);
#endif
}

// Every stage from the one with `firstHalf` butterflies per block on, the
// first ones piece by piece (see kPiece), then the wide ones.
// The stages from `half` (a power of two) up to below `limit` over points
// [begin, end): in pairs where the kernel has them, the last one alone.
void RunStageRange(float* a, std::ptrdiff_t begin, std::ptrdiff_t end, std::ptrdiff_t half,
                   std::ptrdiff_t limit, const double* twiddles) {
#ifdef VT_FFT_X86
  if (HasAvx())
    for (; half >= 2 && 2 * half < limit; half *= 4)
      StagePairAvx(a, begin, end, half, twiddles + StageOffset(half), twiddles + StageOffset(2 * half));
#endif
  for (; half < limit; half *= 2) RunStage(a, begin, end, half, twiddles + StageOffset(half));
}

// Every stage from the one with `firstHalf` butterflies per block on, the
// first ones piece by piece (see kPiece), then the wide ones.
void RunStages(float* data, std::ptrdiff_t points, const Plan& plan, std::ptrdiff_t firstHalf) {
  const double* twiddles = plan.twiddles.data();
  const std::ptrdiff_t piece = points < kPiece ? points : kPiece;
  if (firstHalf < piece)
    for (std::ptrdiff_t start = 0; start < points; start += piece)
      RunStageRange(data, start, start + piece, firstHalf, piece, twiddles);
  RunStageRange(data, 0, points, std::max(piece, firstHalf), points, twiddles);
}

bool AllFinite(const float* y, std::ptrdiff_t count) {
  // Finite singles have an exponent field below all ones; the loop has no
  // early exit so that it vectorises.
  uint32_t worst = 0;
  for (std::ptrdiff_t k = 0; k < count; ++k) {
    uint32_t bits;
    std::memcpy(&bits, y + k, sizeof bits);
    worst = std::max(worst, bits & 0x7f800000u);
  }
  return worst != 0x7f800000u;
}

// Point j of the first stage's pairs: the butterfly of samples r and r + h
// (zero beyond `used`), written as (a + b, +0), (a - b, +0).
inline void RealPair(const float* y, std::ptrdiff_t used, float* data, std::ptrdiff_t h, std::ptrdiff_t r,
                     std::ptrdiff_t j) {
  double a = r < used ? static_cast<double>(y[r]) : 0.0;
  double b = r + h < used ? static_cast<double>(y[r + h]) : 0.0;
  float* p = data + 4 * j;
  p[0] = static_cast<float>(a + b);
  p[1] = 0.0f;
  p[2] = static_cast<float>(a - b);
  p[3] = 0.0f;
}

#ifdef VT_FFT_X86
// Four samples from r on as doubles, zero from `used` on.
__attribute__((target("avx"))) inline __m256d FourSamples(const float* y, std::ptrdiff_t used, std::ptrdiff_t r) {
  if (r + 3 < used) return _mm256_cvtps_pd(_mm_loadu_ps(y + r));
  float v[4];
  for (std::ptrdiff_t t = 0; t < 4; ++t) v[t] = r + t < used ? y[r + t] : 0.0f;
  return _mm256_cvtps_pd(_mm_loadu_ps(v));
}

// The same in tiles of 4 x 4 pairs (h >= 16, L = log2 h): with r = (A, M, C),
// A the top two bits, C the bottom two and M the L - 4 between, j is
// (rev C, rev M, rev A). For one M the rows A = 0..3 are 4 consecutive
// samples each (r, and r + h for b), and each C gives 4 consecutive pairs,
// one cache line of output, in the order A = 0, 2, 1, 3.
__attribute__((target("avx"))) void FirstRealStageAvx(const float* y, std::ptrdiff_t used, float* data,
                                                      std::ptrdiff_t h) {
  const std::ptrdiff_t middles = h / 16;
  const std::ptrdiff_t quarterH = h / 4;
  const __m128 zero = _mm_setzero_ps();
  for (std::ptrdiff_t m = 0, revM = 0; m < middles; ++m) {
    __m128 sums[4], diffs[4];
    for (std::ptrdiff_t a = 0; a < 4; ++a) {
      const std::ptrdiff_t r = a * quarterH + 4 * m;
      __m256d va = FourSamples(y, used, r), vb = FourSamples(y, used, r + h);
      // Rows in the order of the output: A = 0, 2, 1, 3.
      const std::ptrdiff_t row = (a == 1 ? 2 : (a == 2 ? 1 : a));
      sums[row] = _mm256_cvtpd_ps(_mm256_add_pd(va, vb));
      diffs[row] = _mm256_cvtpd_ps(_mm256_sub_pd(va, vb));
    }
    _MM_TRANSPOSE4_PS(sums[0], sums[1], sums[2], sums[3]);
    _MM_TRANSPOSE4_PS(diffs[0], diffs[1], diffs[2], diffs[3]);
    for (std::ptrdiff_t c = 0; c < 4; ++c) {
      const std::ptrdiff_t revC = (c == 1 ? 2 : (c == 2 ? 1 : c));
      float* p = data + 4 * (revC * quarterH + 4 * revM);
      __m128 lo = _mm_unpacklo_ps(sums[c], diffs[c]);  // s0 d0 s1 d1
      __m128 hi = _mm_unpackhi_ps(sums[c], diffs[c]);  // s2 d2 s3 d3
      _mm_storeu_ps(p, _mm_unpacklo_ps(lo, zero));
      _mm_storeu_ps(p + 4, _mm_unpackhi_ps(lo, zero));
      _mm_storeu_ps(p + 8, _mm_unpacklo_ps(hi, zero));
      _mm_storeu_ps(p + 12, _mm_unpackhi_ps(hi, zero));
    }
    revM ^= middles - (middles >> (std::countr_zero(static_cast<uint64_t>(m + 1)) + 1));
  }
}
#endif

// The reordering and the first stage of real samples. Point p of the
// reordered vector holds sample rev(p) (its bits reversed), so the pair of
// points 2j, 2j + 1 holds samples r = rev(2j) and r + h (h = n/2), where
// j = rev over h of r; the reversed index is counted along as in BuildPlan.
void FirstRealStage(const float* y, std::ptrdiff_t used, float* data, std::ptrdiff_t h) {
#ifdef VT_FFT_X86
  if (h >= 16 && HasAvx()) {
    FirstRealStageAvx(y, used, data, h);
    return;
  }
#endif
  for (std::ptrdiff_t r = 0, j = 0; r < h; ++r) {
    RealPair(y, used, data, h, r, j);
    j ^= h - (h >> (std::countr_zero(static_cast<uint64_t>(r + 1)) + 1));
  }
}

}  // namespace

void FourierTransform(float* data, int32_t n, int direction) {
  if ((direction != 1 && direction != -1) || n < 1 || (n & (n - 1)) != 0)
    throw Fault(FaultCode::InvalidCall);
  if (n == 1) return;
  const Plan& plan = PlanFor(n, direction);
  BitReverse(data, plan.swaps);
  RunStages(data, n, plan, 1);
}

// Point p of the reordered vector holds sample rev(p), rev reversing the
// bits of p. The first stage pairs points 2j and 2j + 1, i.e. samples r and
// r + n/2 with r = rev(2j), under the twiddle 1 + 0i: for a real x and an
// imaginary part +0 its products are exactly x and +0 (finite x), so the
// butterfly gives (a + b, +0) and (a - b, +0), each sum formed in double and
// rounded to single as the loop does. Samples that are not finite take the
// general path, where 0 x infinity makes the imaginary parts NaN.
void RealFourierTransform(const float* y, int32_t count, float* data, int32_t n) {
  if (n < 1 || (n & (n - 1)) != 0 || count < 0) throw Fault(FaultCode::InvalidCall);
  const std::ptrdiff_t points = n;
  const std::ptrdiff_t used = std::min<std::ptrdiff_t>(count, points);
  if (n == 1 || !AllFinite(y, used)) {
    for (std::ptrdiff_t k = 0; k < points; ++k) {
      data[2 * k] = k < used ? y[k] : 0.0f;
      data[2 * k + 1] = 0.0f;
    }
    FourierTransform(data, n, 1);
    return;
  }
  const Plan& plan = PlanFor(points, 1);
  FirstRealStage(y, used, data, points / 2);
  RunStages(data, points, plan, 2);
}

#ifdef VT_FFT_X86
namespace {
// Four points per step: the squares and their sum in double (hadd adds the
// real square and the imaginary one, the same IEEE sum), the correctly
// rounded square root, then the single.
__attribute__((target("avx"))) std::ptrdiff_t MagnitudesAvx(const float* data, std::ptrdiff_t n, float* out) {
  std::ptrdiff_t k = 0;
  for (; k + 4 <= n; k += 4) {
    __m256d v0 = _mm256_cvtps_pd(_mm_loadu_ps(data + 2 * k));      // re0 im0 re1 im1
    __m256d v1 = _mm256_cvtps_pd(_mm_loadu_ps(data + 2 * k + 4));  // re2 im2 re3 im3
    __m256d sum = _mm256_hadd_pd(_mm256_mul_pd(v0, v0), _mm256_mul_pd(v1, v1));  // 0 2 1 3
    __m128 m = _mm256_cvtpd_ps(_mm256_sqrt_pd(sum));
    _mm_storeu_ps(out + k, _mm_shuffle_ps(m, m, _MM_SHUFFLE(3, 1, 2, 0)));
  }
  return k;
}
}  // namespace
#endif

void PointMagnitudes(const float* data, int32_t n, float* out) {
  std::ptrdiff_t k = 0;
#ifdef VT_FFT_X86
  if (HasAvx()) k = MagnitudesAvx(data, n, out);
#endif
  for (; k < n; ++k) {
    double re = data[2 * k], im = data[2 * k + 1];
    out[k] = static_cast<float>(std::sqrt(re * re + im * im));
  }
}

int32_t NextPowerOfTwo(int32_t n) {
  if (n <= 1) throw Fault(FaultCode::InvalidCall);  // the logarithm of n - 1 fails
  double exponent = std::floor(std::log(static_cast<double>(n) - 1) / std::log(2.0) + 1E-5) + 1;
  if (exponent > 30) throw Fault(FaultCode::Overflow);
  return int32_t{1} << static_cast<int>(exponent);
}
