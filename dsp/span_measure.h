// Statistics of one signal over a run of consecutive samples, for the
// two-cursor measurement between the reference and the marker.
#pragma once

#include "core/records.h"

struct SpanMeasure {
  int count = 0;         // samples in the run
  double minimum = 0;
  double maximum = 0;
  double mean = 0;
  double rms = 0;        // root of the mean of the squares
  double peakToPeak = 0;  // maximum - minimum
};

// Samples first..last (either order, held within 1..N) of `signal` of m,
// in double precision. No samples (an empty matrix) give count 0.
SpanMeasure MeasureSpan(const SampleMatrix& m, int signal, int first, int last);
