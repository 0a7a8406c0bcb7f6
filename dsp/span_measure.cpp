/*
 * A single pass in double gathers the extremes, the sum and the sum of squares, from which the
 * other statistics follow.
 */
#include "dsp/span_measure.h"

#include <algorithm>
#include <cmath>

SpanMeasure MeasureSpan(const SampleMatrix& m, int signal, int first, int last) {
  SpanMeasure r;
  if (m.samples < 1 || signal < 0 || signal > m.signals) return r;
  if (first > last) std::swap(first, last);
  // A span wholly outside collapses to the nearest end sample, so count is at least 1: 7..9 of 5
  // samples becomes 5..5.
  first = std::clamp(first, 1, m.samples);
  last = std::clamp(last, 1, m.samples);
  const float* v = m.column(signal);
  double sum = 0, squares = 0;
  r.minimum = r.maximum = v[first];
  for (int j = first; j <= last; ++j) {
    const double x = v[j];
    r.minimum = std::min(r.minimum, x);
    r.maximum = std::max(r.maximum, x);
    sum += x;
    squares += x * x;
  }
  r.count = last - first + 1;
  r.mean = sum / r.count;
  r.rms = std::sqrt(squares / r.count);
  r.peakToPeak = r.maximum - r.minimum;
  return r;
}
