// The statistics of a signal over the samples a window's X range covers:
// the maximum, average and minimum with their sample positions, the zero
// crossings and the local extremes (workbench/statistics_report.h makes
// the report of them).
#pragma once
#include <string>
#include <vector>

#include "core/records.h"

// Samples first..last of a window that its X range covers (1..N for the
// full range). An unset end of the range, X[N] equal to X[1] or a range
// that does not read as a number give that end of the full range. The span
// is empty (last < first) when the range holds no sample.
struct SampleSpan {
  int first = 1;
  int last = 0;
  int count() const { return last >= first ? last - first + 1 : 0; }
};
// A log-X window's range is taken from its range boxes (`boxes`), which
// hold data values; its own xMin and xMax hold decades once it is drawn.
// Without box values they are read as data values (a window not drawn yet).
SampleSpan StatisticsSampleRange(const PlotWindow& w, const SampleMatrix& m, const WindowControls& boxes);

constexpr int kMaxZeroCrossings = 100;
constexpr int kMaxLocalExtremes = 200;

// What the report keeps of one signal over a span.
struct SignalStatistics {
  float maximum = -3.4028230E+38f;
  int maxIndex = 0;
  float minimum = 3.4028230E+38f;
  int minIndex = 0;
  double sum = 0;
  std::vector<int> crossings;  // the sample after each change of sign
  std::vector<int> extremes;   // local maxima and minima, in order
};
SignalStatistics ComputeSignalStatistics(const SampleMatrix& m, int signal, SampleSpan span);
