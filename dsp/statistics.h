// The statistics report: for every window in use its name and counts, and
// for every signal the maximum, average and minimum with their sample
// positions; for Y signals also the zero crossings and the local extremes.
// The values cover the samples inside the window's current X range. The
// report is plain text with CR LF line ends; the Statistics window shows,
// copies and prints it.
#pragma once
#include <functional>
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

// Whether the report may load windows into WorkArray now: not while a load
// or a drawing runs (their WorkArray must stay as it is).
bool StatisticsMayRun();

// Builds the report over windows 1..12 (CurrentWindow and WorkArray are left
// at the last window in use). `shown` receives the progress text that the
// window shows while the report is built, each time it grows.
std::string BuildStatisticsReport(const std::function<void(const std::string&)>& shown = {});

// The printed pages of a report: its first line becomes the heading of
// every page and its first two lines are dropped; every page starts with
// the heading, "page: " and the page number, and an empty line. Heights are
// in twips; a new page starts when the position plus 200 twips reaches the
// page height.
std::vector<std::vector<std::string>> PaginateReport(const std::string& report, double pageHeight,
                                                     double lineHeight);

// Report lines end with CR LF.
extern const char* const kReportLineEnd;
