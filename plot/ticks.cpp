#include "plot/ticks.h"

#include <cmath>
#include <string>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "plot/draw_context.h"
#include "plot/scaling.h"
#include "platform/platform.h"

const char* const kXDecadesText = "Number of decades (10) for X LOG plot exceeded - Please rescale.";
const char* const kYDecadesText = "Number of decades (10) for Y LOG plot exceeded - Please rescale.";

int DecadeExponent(double value) {
  std::string t = FormatNumber(value, "0.0e+00");
  return static_cast<int>(LeadingNumber(t.substr(t.size() - 3)));
}

double DecadeUnit(double value) { return std::pow(10.0, DecadeExponent(value)) / 10.0; }

namespace {
using TickTable = std::array<float, kMaxTicks + 1>;

// Ticks at whole steps of 1, 2 or 5 times a power of ten, from the first at
// or below lo to the first at or above hi, with at most gridDivisions steps.
int LinearTicks(float lo, float hi, TickTable& ticks) {
  // The span is a single like the bounds: the double difference of two
  // singles keeps their binary residue (1.1 - 0.1 = 1.00000002), which can
  // push span / step just past gridDivisions and pick a coarser step.
  double span = ToSingle(static_cast<double>(hi) - lo);
  double unit = DecadeUnit(span);
  double step = unit * 100;
  for (double m : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0})
    if (span / (unit * m) <= AppOptions.gridDivisions) {
      step = unit * m;
      break;
    }
  double v = std::floor((lo + 0.0001 * step) / step) * step;
  int n = 0;
  while (ticks[static_cast<size_t>(n)] < hi) {
    if (++n > kMaxTicks) throw Fault(FaultCode::SubscriptRange);
    float& t = ticks[static_cast<size_t>(n)];
    t = static_cast<float>(v);
    v += step;
    // Repeated addition leaves a rounding residue where zero belongs.
    if (std::fabs(step / 10) > std::fabs(t)) t = 0;
  }
  return n;
}

// Ticks d, 2d, ..., 9d, 10d of every decade from the power of ten of lo to
// the first multiple of d above hi; a decade end is stored again as the
// first tick of the next decade. Returns -1 when 100 ticks do not suffice.
int LogTicks(const std::string& loText, const std::string& hiText, TickTable& ticks) {
  double v = LeadingNumber(loText);
  double hi = LeadingNumber(hiText);
  int n = 0;
  while (hi > v) {
    double d = DecadeUnit(v) * 10;
    double limit = hi + d;
    v = d;
    while (v <= limit) {
      if (++n >= kMaxTicks) return -1;
      ticks[static_cast<size_t>(n)] = static_cast<float>(v);
      if (DecadeUnit(v) * 10 != d) break;  // reached the next power of ten
      v += d;
    }
  }
  return n;
}

// The last entry of the non-decreasing run of ticks that starts at entry 1.
float RunEnd(const TickTable& ticks) {
  size_t k = 1;
  while (k < kMaxTicks && !(ticks[k + 1] < ticks[k])) ++k;
  return ticks[k];
}
}  // namespace

bool ComputeTicks() {
  PlotWindow& w = WindowTable[CurrentWindow];
  const WindowControls& f = WindowForms[CurrentWindow];
  Draw.xTicks.fill(-kUnsetRange);
  Draw.yTicks.fill(-kUnsetRange);
  if (w.xLog) {
    int n = LogTicks(f.txtX1, f.txtX2, Draw.xTicks);
    if (n < 0) {
      PUi().MessageBox(kXDecadesText, MsgIcon::Information, MsgButtons::Ok, "");
      Draw.xTickCount = kMaxTicks;
      return false;
    }
    Draw.xTickCount = static_cast<int16_t>(n);
  } else {
    Draw.xTickCount = static_cast<int16_t>(LinearTicks(w.xMin, w.xMax, Draw.xTicks));
  }
  if (w.yLog) {
    int n = LogTicks(f.txtY1, f.txtY2, Draw.yTicks);
    if (n < 0) {
      PUi().MessageBox(kYDecadesText, MsgIcon::Information, MsgButtons::Ok, "");
      Draw.yTickCount = kMaxTicks;
      return false;
    }
    Draw.yTickCount = static_cast<int16_t>(n);
  } else {
    Draw.yTickCount = static_cast<int16_t>(LinearTicks(w.yMin, w.yMax, Draw.yTicks));
  }
  w.xMin = Draw.xTicks[1];
  w.xMax = RunEnd(Draw.xTicks);
  w.yMin = Draw.yTicks[1];
  w.yMax = RunEnd(Draw.yTicks);
  WriteRangeBoxes();
  if (w.xLog) {
    w.xMin = static_cast<float>(CheckedLog10(w.xMin));
    w.xMax = static_cast<float>(CheckedLog10(w.xMax));
  }
  if (w.yLog) {
    w.yMin = static_cast<float>(CheckedLog10(w.yMin));
    w.yMax = static_cast<float>(CheckedLog10(w.yMax));
  }
  return true;
}
