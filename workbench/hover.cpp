#include "workbench/hover.h"

#include <algorithm>
#include <cmath>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "workbench/work_guard.h"
#include "plot/draw_context.h"
#include "plot/range_boxes.h"
#include "plot/recording.h"
#include "plot/scaling.h"

namespace {
struct Pixel {
  double x = 0, y = 0;
};

double SegmentDistance(Pixel p, Pixel a, Pixel b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
}  // namespace

std::string HoverText(int slot, double px, double py) {
  // While work runs the work array may hold another window's samples.
  if (slot != CurrentWindow || slot < 1 || slot > kMaxSlots || !SlotInUse(slot) ||
      !WindowMetafiles[static_cast<size_t>(slot)] || BusyWithWork())
    return "";
  const PlotWindow& w = WindowTable[slot];
  const WindowControls& f = WindowForms[slot];
  const int n = std::min<int>(w.numSamples, WorkArray.samples);
  if (n < 1 || w.numSignals == 0 || w.numSignals > WorkArray.signals || f.picWidth <= 0 || f.picHeight <= 0)
    return "";
  auto toPixel = [&](const AxisPoint& a) {
    const double lx = a.x * Draw.xFactor + Draw.xOffset, ly = a.y * Draw.yFactor + Draw.yOffset;
    return Pixel{w.viewOriginX + lx / kLogicalSize * f.picWidth * w.xScale,
                 w.viewOriginY + ly / kLogicalSize * f.picHeight * w.yScale};
  };
  const Pixel at{px, py};
  int bestSignal = 0;
  double bestCurve = kHoverReach;
  for (int s = 1; s <= w.numSignals; ++s) {
    // Histograms and signals without lines are their points alone.
    const bool lines = w.plotType != 2 && w.symbols[static_cast<size_t>(s)].lineType != 5;
    Pixel prev;
    for (int j = 1; j <= n; ++j) {
      Pixel p;
      try {
        p = toPixel(PointToAxis(j, s));
      } catch (const Fault&) {
        continue;
      }
      const double d = lines && j > 1 ? SegmentDistance(at, prev, p) : std::hypot(at.x - p.x, at.y - p.y);
      if (d <= bestCurve) {
        bestCurve = d;
        bestSignal = s;
      }
      prev = p;
    }
  }
  if (bestSignal == 0) return "";
  int bestSample = 0;
  double bestDistance = 0;
  for (int j = 1; j <= n; ++j) {
    try {
      const Pixel p = toPixel(PointToAxis(j, bestSignal));
      const double d = std::hypot(at.x - p.x, at.y - p.y);
      if (bestSample == 0 || d < bestDistance) {
        bestSample = j;
        bestDistance = d;
      }
    } catch (const Fault&) {
    }
  }
  if (bestSample == 0) return "";
  const int digits = AppOptions.numDigits;
  std::string label = Draw.legendLabels[static_cast<size_t>(bestSignal)];
  if (label.empty()) label = w.signalNames[static_cast<size_t>(bestSignal)];
  std::string text = label + "   [" + FormatNumber(bestSample, "00000") + "]   x =" +
                     FormatAxisNumber(WorkArray.at(bestSample, 0), digits);
  if (!Draw.legendLabels[0].empty()) text += " " + Draw.legendLabels[0];
  text += "   y =" + FormatAxisNumber(WorkArray.at(bestSample, bestSignal), digits);
  return text;
}
