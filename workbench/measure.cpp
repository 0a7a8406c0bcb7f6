#include "workbench/measure.h"

#include <algorithm>

#include "core/commands.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"

const char* const kMeasureNoWindowText = "No plot window";
const char* const kMeasureBusyText = "Measuring after the work in progress";
const char* const kMeasureNoReferenceText = "Set a reference (Action menu, Set Marker) to measure from it.";

namespace {
// The legend label of a signal, as the plot shows it (the labels are those
// of the current window, built at its context switch and drawing).
std::string LabelOf(const PlotWindow& w, int signal) {
  const std::string& legend = Draw.legendLabels[static_cast<size_t>(signal)];
  if (!legend.empty()) return legend;
  const std::string& name = w.signalNames[static_cast<size_t>(signal)];
  return name.empty() ? "Signal_" + std::to_string(signal) : name;
}
}  // namespace

std::string InverseUnit(const std::string& unit) {
  static const struct {
    const char* unit;
    const char* inverse;
  } known[] = {{"s", "Hz"},   {"sec", "Hz"}, {"ms", "kHz"}, {"us", "MHz"}, {"\xC2\xB5s", "MHz"},
               {"ns", "GHz"}, {"ps", "THz"}, {"Hz", "s"},   {"kHz", "ms"}, {"MHz", "us"}};
  const std::string u = Trim(unit);
  if (u.empty()) return "";
  for (const auto& k : known)
    if (u == k.unit) return k.inverse;
  // A compound unit is bracketed: 1/(Cycles/s), not 1/Cycles/s.
  if (u.find_first_of("/* ") != std::string::npos) return "1/(" + u + ")";
  return "1/" + u;
}

std::string MeasureNumber(double v) { return Bare(SingleText(static_cast<float>(v))); }

MeasureReport ComputeMeasure() {
  MeasureReport r;
  const int slot = CurrentWindow;
  if (slot < 1 || slot > kMaxSlots || !SlotInUse(slot) || WindowTable[slot].numSignals == 0 ||
      WindowTable[slot].numSamples < 1) {
    r.note = kMeasureNoWindowText;
    return r;
  }
  const PlotWindow& w = WindowTable[slot];
  r.slot = slot;
  // While work runs the work array may hold another window's samples.
  if (BusyWithWork()) {
    r.note = kMeasureBusyText;
    return r;
  }
  if (!Commands.setMarker || Draw.refSignal == 0 || Draw.refSample < 1) {
    r.note = kMeasureNoReferenceText;
    return r;
  }
  const SampleMatrix& m = WorkArray;
  const int n = std::min<int>(w.numSamples, m.samples);
  if (n < 1 || m.signals < w.numSignals) {
    r.note = kMeasureNoWindowText;
    return r;
  }
  r.ready = true;
  r.refSample = std::clamp<int>(Draw.refSample, 1, n);
  r.markerSample = std::clamp<int>(w.markerSample, 1, n);
  r.dx = static_cast<double>(m.at(r.markerSample, 0)) - m.at(r.refSample, 0);
  r.inverseValid = r.dx != 0;
  if (r.inverseValid) r.inverseDx = 1 / r.dx;
  r.xUnit = Trim(w.signalUnits[0]);
  r.inverseUnit = InverseUnit(r.xUnit);
  for (int s = 1; s <= w.numSignals; ++s) {
    MeasureRow row;
    row.signal = s;
    row.label = LabelOf(w, s);
    row.dy = static_cast<double>(m.at(r.markerSample, s)) - m.at(r.refSample, s);
    row.dydxValid = r.dx != 0;
    if (row.dydxValid) row.dydx = row.dy / r.dx;
    row.span = MeasureSpan(m, s, r.refSample, r.markerSample);
    r.rows.push_back(row);
  }
  return r;
}

std::string MeasureText(const MeasureReport& r) {
  if (!r.ready) return r.note + "\n";
  auto withUnit = [](const std::string& v, const std::string& unit) { return unit.empty() ? v : v + " " + unit; };
  std::string t = "Window " + std::to_string(r.slot) + ": reference [" + FormatNumber(r.refSample, "00000") +
                  "] to marker [" + FormatNumber(r.markerSample, "00000") + "]\n";
  t += "dx\t" + withUnit(MeasureNumber(r.dx), r.xUnit) + "\n";
  t += "1/dx\t" + (r.inverseValid ? withUnit(MeasureNumber(r.inverseDx), r.inverseUnit) : std::string("-")) + "\n";
  t += "Signal\tdy\tdy/dx\tMin\tMax\tMean\tRMS\tPeak-peak\tSamples\n";
  for (const MeasureRow& row : r.rows) {
    t += row.label + "\t" + MeasureNumber(row.dy) + "\t" + (row.dydxValid ? MeasureNumber(row.dydx) : "-") + "\t" +
         MeasureNumber(row.span.minimum) + "\t" + MeasureNumber(row.span.maximum) + "\t" +
         MeasureNumber(row.span.mean) + "\t" + MeasureNumber(row.span.rms) + "\t" +
         MeasureNumber(row.span.peakToPeak) + "\t" + std::to_string(row.span.count) + "\n";
  }
  return t;
}
