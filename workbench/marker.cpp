// The marker of active mode: its figure over the picture (cross-hair or
// circle, and the connector to a reference) and its readout in the status
// line.
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/fault.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "core/numbers.h"
#include "core/status.h"
#include "dsp/numeric.h"
#include "platform/platform.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "workbench/interaction.h"
#include "workbench/overlay.h"
#include "plot/range_boxes.h"
#include "plot/scaling.h"

namespace {
constexpr int32_t kWhite = 0xFFFFFF;

OverlayItem MarkerPen() {
  OverlayItem pen;
  pen.color = kWhite;
  pen.width = AppOptions.markerWidth;
  pen.dashed = AppOptions.markerType != 0;
  return pen;
}

void XorLine(int slot, OverlayItem pen, int x1, int y1, int x2, int y2) {
  pen.shape = OverlayShape::Line;
  pen.x1 = static_cast<int16_t>(x1);
  pen.y1 = static_cast<int16_t>(y1);
  pen.x2 = static_cast<int16_t>(x2);
  pen.y2 = static_cast<int16_t>(y2);
  XorDraw(slot, pen);
}

// The marker's figure at (x, y): the cross spans the whole data area; the
// circle is round on the screen (its height follows the picture's aspect).
void XorMarkerFigure(int slot, int x, int y) {
  OverlayItem pen = MarkerPen();
  if (AppOptions.markerType != 0) {
    XorLine(slot, pen, x, Draw.plotBottom, x, Draw.plotTop);
    XorLine(slot, pen, Draw.plotLeft, y, Draw.plotRight, y);
    return;
  }
  pen.shape = OverlayShape::Ellipse;
  pen.x1 = static_cast<int16_t>(x);
  pen.y1 = static_cast<int16_t>(y);
  pen.rx = 4.0f * AppState.symbolRadius;
  pen.ry = pen.rx * Draw.aspect;
  XorDraw(slot, pen);
}

// A value of the readout; an axis value that cannot be written leaves its
// part of the readout out.
std::string Value(double v) {
  try {
    return FormatAxisNumber(ToSingle(v), AppOptions.numDigits);
  } catch (const Fault&) {
    return "";
  }
}

double DataValue(double axisValue, bool logAxis) { return logAxis ? std::pow(10.0, axisValue) : axisValue; }
}  // namespace

std::string MarkerReadout(int slot, double x, double y) {
  const PlotWindow& w = WindowTable[slot];
  bool ref = Draw.refX != kNoPosition;
  std::string t;
  auto put = [&t](std::initializer_list<std::string_view> parts) {
    for (std::string_view p : parts) t.append(p);
  };
  put({std::to_string(slot), ":", std::to_string(w.markerSignal)});
  if (ref) put({"-", std::to_string(Draw.refSignal)});
  put({"   [", FormatNumber(w.markerSample, "00000"), "]  "});
  const std::string& xLabel = Draw.legendLabels[0];
  if (w.plotType == 3) {
    double angle = PolarAngle(static_cast<float>(x), static_cast<float>(y)) * kDegreesPerRadian;
    put({"  r =", Value(std::sqrt(x * x + y * y)), "   \u00F8 =", FormatNumber(angle, "0.00"), " deg."});
  } else if (!ref) {
    size_t s = w.markerSignal < Draw.legendLabels.size() ? w.markerSignal : 0;
    put({"  x =", Value(DataValue(x, w.xLog)), " ", xLabel, "   y =", Value(DataValue(y, w.yLog)), "   ",
         Draw.legendLabels[s]});
  } else {
    put({" ^x =", Value(DataValue(x, w.xLog) - DataValue(Draw.refAxisX, w.xLog)), " ", xLabel, "  ^y =",
         Value(DataValue(y, w.yLog) - DataValue(Draw.refAxisY, w.yLog))});
  }
  return t;
}

void DrawMarker() {
  int slot = CurrentWindow;
  if (!SlotInUse(slot)) return;
  PlotWindow& w = WindowTable[slot];
  if (w.numSignals == 0 || w.numSamples < 1) return;
  if (w.markerSample < 1) w.markerSample = 1;
  if (w.markerSample > w.numSamples) w.markerSample = w.numSamples;
  if (w.markerSignal < 1) w.markerSignal = 1;
  if (w.markerSignal > w.numSignals) w.markerSignal = w.numSignals;
  AxisPoint a;
  try {
    a = PointToAxis(w.markerSample, w.markerSignal);
  } catch (const Fault&) {
    return;  // a point without a position has no marker
  }
  double X = a.x * Draw.xFactor + Draw.xOffset;
  double Y = a.y * Draw.yFactor + Draw.yOffset;
  if (!(X >= Draw.plotLeft && X <= Draw.plotRight && Y >= Draw.plotTop - 1 && Y <= Draw.plotBottom)) return;
  int fx = static_cast<int>(std::floor(X)), fy = static_cast<int>(std::floor(Y));
  if (w.cursorX != kNoPosition && w.cursorY != kNoPosition) XorMarkerFigure(slot, w.cursorX, w.cursorY);
  XorMarkerFigure(slot, fx, fy);
  if (Draw.refX != kNoPosition) {
    OverlayItem pen = MarkerPen();
    XorLine(slot, pen, Draw.refX, Draw.refY, fx, fy);
    if (w.cursorX != kNoPosition) XorLine(slot, pen, Draw.refX, Draw.refY, w.cursorX, w.cursorY);
  }
  w.cursorX = static_cast<int16_t>(fx);
  w.cursorY = static_cast<int16_t>(fy);
  std::string text = MarkerReadout(slot, a.x, a.y);
  if (PUi().StatusCaption() != " " + text) SetStatusText(text);
}
