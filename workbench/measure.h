// The Measure panel's contents: with a reference set on the current
// window, the distance from the reference to the marker (dx, 1/dx with the
// reciprocal of the X unit, so that a period reads as a frequency) and for
// every signal of the window dy, dy/dx and the statistics of its samples
// from the reference to the marker. Values are data values, also on log
// axes.
#pragma once
#include <string>
#include <vector>

#include "dsp/span_measure.h"

struct MeasureRow {
  int signal = 0;
  std::string label;      // legend label of the signal
  double dy = 0;          // Y(marker) - Y(reference)
  double dydx = 0;
  bool dydxValid = false;  // dx is not 0
  SpanMeasure span;       // samples from the reference to the marker
};

struct MeasureReport {
  bool ready = false;     // false: `note` says why nothing is measured
  std::string note;
  int slot = 0;
  int refSample = 0, markerSample = 0;
  double dx = 0, inverseDx = 0;
  bool inverseValid = false;  // dx is not 0
  std::string xUnit;          // unit of X ("" none)
  std::string inverseUnit;    // unit of 1/dx: "Hz" for "s", "1/m" for "m", ...
  std::vector<MeasureRow> rows;
};

extern const char* const kMeasureNoWindowText;     // "No plot window"
extern const char* const kMeasureNoReferenceText;
extern const char* const kMeasureBusyText;  // "Measuring after the work in progress"  // "Set a reference (Action menu, Set Marker) to measure from it."

// The unit of 1/x for a unit of x: "Hz" for "s", "kHz" for "ms", "1/m" for
// "m", "1/(Cycles/s)" for "Cycles/s", "" for none.
std::string InverseUnit(const std::string& unit);
// The report for the current window (its record, its WorkArray samples).
MeasureReport ComputeMeasure();
// The report as text with tab-separated columns, one line per signal, for
// the panel and the clipboard.
std::string MeasureText(const MeasureReport& report);
// A value as the panel shows it: the general number text without its blank.
std::string MeasureNumber(double v);
