#include "dsp/statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/fault.h"
#include "core/numbers.h"

namespace {
int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// One end of the sample range: the rounded value, or `fallback` when the
// arithmetic has no answer. Kept within 0..N+1 before it becomes an int.
int RangeEnd(double v, int n, int fallback) {
  if (!std::isfinite(v)) return fallback;
  return static_cast<int>(Nearest(std::clamp(v, -1.0, static_cast<double>(n) + 1)));
}

// A data value typed or written into a range box; none when the box is
// empty or holds no positive number.
bool BoxValue(const std::string& text, double& value) {
  if (text.find_first_not_of(' ') == std::string::npos) return false;
  try {
    value = LeadingNumber(text);
  } catch (const Fault&) {
    return false;
  }
  return value > 0 && std::isfinite(value);
}
}  // namespace

SampleSpan StatisticsSampleRange(const PlotWindow& w, const SampleMatrix& m, const WindowControls& boxes) {
  const int n = std::min(static_cast<int>(w.numSamples), m.samples);
  SampleSpan span;
  if (n < 1) return span;
  span.first = 1;
  span.last = n;
  const double x1 = m.at(1, 0), xn = m.at(n, 0);
  const double width = xn - x1;
  if (width == 0 || !std::isfinite(width)) return span;
  if (w.xLog) {
    // Samples on a log axis are spaced evenly in decades, not in X: the
    // samples shown are those whose X lies between the range's data values.
    double lo = -HUGE_VAL, hi = HUGE_VAL;
    if (!BoxValue(boxes.txtX1, lo)) lo = w.xMin == kUnsetRange ? -HUGE_VAL : w.xMin;
    if (!BoxValue(boxes.txtX2, hi)) hi = w.xMax == kUnsetRange ? HUGE_VAL : w.xMax;
    const double slack = 1e-6;  // the boxes hold rounded values
    int first = 0, last = 0;
    for (int i = 1; i <= n; ++i) {
      const double x = m.at(i, 0);
      if (x >= lo * (1 - slack) && x <= hi * (1 + slack)) {
        if (first == 0) first = i;
        last = i;
      }
    }
    span.first = first == 0 ? 1 : first;
    span.last = first == 0 ? 0 : last;
    return span;
  }
  if (w.xMin != kUnsetRange)
    span.first = std::max(1, RangeEnd(0.1 + n * (static_cast<double>(w.xMin) - x1) / width, n, 1));
  if (w.xMax != kUnsetRange)
    span.last = std::min(n, RangeEnd(n * (static_cast<double>(w.xMax) - x1) / width - 0.1, n, n));
  return span;
}

namespace {

// The sign class of a sample (NaN counts as 0) and of a step between two:
// for singles, the sign of their difference formed in double is the order
// of the two (a difference of two different singles never rounds to 0, and
// infinity minus infinity is NaN, as the comparisons say "neither").
inline int Order(float later, float earlier) { return (later > earlier) - (later < earlier); }

#ifdef __SSE2__
// Bit k of the result: whether the class of a[k] differs from that of b[k],
// classes being (x > 0, x < 0) for crossings, or the order of c[k] against
// a[k] and of a[k] against b[k] for extremes.
inline unsigned SignChanges(const float* a, const float* b) {
  const __m128 zero = _mm_setzero_ps();
  __m128 x = _mm_loadu_ps(a), y = _mm_loadu_ps(b);
  __m128 differ = _mm_or_ps(_mm_xor_ps(_mm_cmpgt_ps(x, zero), _mm_cmpgt_ps(y, zero)),
                            _mm_xor_ps(_mm_cmplt_ps(x, zero), _mm_cmplt_ps(y, zero)));
  return static_cast<unsigned>(_mm_movemask_ps(differ));
}
inline unsigned OrderChanges(const float* before, const float* at, const float* after) {
  __m128 p = _mm_loadu_ps(before), c = _mm_loadu_ps(at), n = _mm_loadu_ps(after);
  __m128 differ = _mm_or_ps(_mm_xor_ps(_mm_cmpgt_ps(n, c), _mm_cmpgt_ps(c, p)),
                            _mm_xor_ps(_mm_cmplt_ps(n, c), _mm_cmplt_ps(c, p)));
  return static_cast<unsigned>(_mm_movemask_ps(differ));
}
#endif

// One pass over samples first..last: the sum, added in sample order in
// double (its rounding depends on the order), sets the pace; beside it, four
// samples at a time, the largest and smallest sample that is not NaN, and
// which samples may start a zero crossing or be a local extreme (a byte of
// bit masks per block, crossings low; the blocks at the ends of the
// examined range are looked at whole). The pass calls nothing, so the sum
// stays in a register. The candidates are then taken one by one, in order,
// by the rules, until their limits. Crossings and extremes look one sample
// either side; the last two samples of the span are not examined.
void Scan(const float* y, int first, int last, SignalStatistics& st) {
  const int from = std::max(first, 2), to = last - 2;
  // The extremes start from the report's starting values; a sample replaces
  // one when it lies beyond it (NaN never does), so each keeps its first
  // sample. Per lane the same holds, and of lanes with equal extremes the
  // one with the first sample wins.
  float hi = st.maximum, lo = st.minimum;
  int hiAt = 0, loAt = 0;
  double sum = 0;
  int l = first;
  thread_local std::vector<uint8_t> masks;
  masks.resize(static_cast<size_t>((last - first + 1) / 4));
  uint8_t* mask = masks.data();
#ifdef __SSE2__
  // max(v, acc) and min(v, acc) give acc when v is NaN.
  __m128 vhi = _mm_set1_ps(hi), vlo = _mm_set1_ps(lo);
  __m128i vhiAt = _mm_setzero_si128(), vloAt = _mm_setzero_si128();
  __m128i at = _mm_setr_epi32(l, l + 1, l + 2, l + 3);
  const __m128i four = _mm_set1_epi32(4);
  for (; l + 3 <= last; l += 4, ++mask) {
    __m128 v = _mm_loadu_ps(y + l);
    const __m128i above = _mm_castps_si128(_mm_cmpgt_ps(v, vhi));
    const __m128i below = _mm_castps_si128(_mm_cmplt_ps(v, vlo));
    vhi = _mm_max_ps(v, vhi);  // v where above, else vhi (also for NaN)
    vlo = _mm_min_ps(v, vlo);
    vhiAt = _mm_or_si128(_mm_and_si128(above, at), _mm_andnot_si128(above, vhiAt));
    vloAt = _mm_or_si128(_mm_and_si128(below, at), _mm_andnot_si128(below, vloAt));
    at = _mm_add_epi32(at, four);
    sum += y[l];
    sum += y[l + 1];
    sum += y[l + 2];
    sum += y[l + 3];
    const bool inside = l >= from && l + 3 <= to;
    *mask = static_cast<uint8_t>(inside ? SignChanges(y + l, y + l + 1) | OrderChanges(y + l - 1, y + l, y + l + 1) << 4
                                        : 0xFFu);
  }
  float his[4], los[4];
  int hisAt[4], losAt[4];
  _mm_storeu_ps(his, vhi);
  _mm_storeu_ps(los, vlo);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hisAt), vhiAt);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(losAt), vloAt);
  for (int t = 0; t < 4; ++t) {
    if (hisAt[t] != 0 && (his[t] > hi || (his[t] == hi && (hiAt == 0 || hisAt[t] < hiAt)))) {
      hi = his[t];
      hiAt = hisAt[t];
    }
    if (losAt[t] != 0 && (los[t] < lo || (los[t] == lo && (loAt == 0 || losAt[t] < loAt)))) {
      lo = los[t];
      loAt = losAt[t];
    }
  }
#endif
  const int tail = l;
  for (; l <= last; ++l) {
    const float v = y[l];
    sum += v;
    if (v > hi) {
      hi = v;
      hiAt = l;
    }
    if (v < lo) {
      lo = v;
      loAt = l;
    }
  }
  st.sum = sum;
  if (hiAt != 0) {
    st.maximum = hi;
    st.maxIndex = hiAt;
  }
  if (loAt != 0) {
    st.minimum = lo;
    st.minIndex = loAt;
  }

  auto crossing = [&](int k) {
    if (k >= from && k <= to && st.crossings.size() < kMaxZeroCrossings && Sign(y[k + 1]) != Sign(y[k]) &&
        (st.crossings.empty() || st.crossings.back() != k))
      st.crossings.push_back(k + 1);
  };
  auto extreme = [&](int k) {
    if (k >= from && k <= to && st.extremes.size() < kMaxLocalExtremes &&
        Order(y[k + 1], y[k]) != Order(y[k], y[k - 1]))
      st.extremes.push_back(k);
  };
  // The kinds still wanted: a full list takes no more candidates.
  auto wanted = [&] {
    return (st.crossings.size() < kMaxZeroCrossings ? 0x0Fu : 0u) | (st.extremes.size() < kMaxLocalExtremes ? 0xF0u : 0u);
  };
  const int blocks = (tail - first) / 4;
  for (int b = 0, want = static_cast<int>(wanted()); b < blocks && want != 0;) {
    if (b + 8 <= blocks) {
      uint64_t eight;
      std::memcpy(&eight, masks.data() + b, sizeof eight);
      if ((eight & (0x0101010101010101ull * static_cast<uint64_t>(want))) == 0) {
        b += 8;  // no wanted candidate in the next 32 samples
        continue;
      }
    }
    const int k = first + 4 * b;
    const unsigned bits = masks[static_cast<size_t>(b)] & static_cast<unsigned>(want);
    for (unsigned c = bits & 0xFu; c; c &= c - 1) crossing(k + std::countr_zero(c));
    for (unsigned e = bits >> 4; e; e &= e - 1) extreme(k + std::countr_zero(e));
    if (bits != 0) want = static_cast<int>(wanted());
    ++b;
  }
  for (int k = tail; k <= last; ++k) {
    crossing(k);
    extreme(k);
  }
}

}  // namespace

SignalStatistics ComputeSignalStatistics(const SampleMatrix& m, int signal, SampleSpan span) {
  SignalStatistics st;
  if (signal < 0 || signal > m.signals) return st;
  const int first = std::max(span.first, 1);
  const int last = std::min(span.last, m.samples);
  if (first > last) return st;
  const float* y = m.column(signal);
  Scan(y, first, last, st);
  return st;
}
