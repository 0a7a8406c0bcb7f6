#include "plot/scaling.h"

#include <cmath>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "dsp/numeric.h"
#include "plot/draw_context.h"

std::array<DeviceViewport, kMaxSlots + 1> PictureViewports;
std::array<BoxSize, kMaxSlots + 1> PictureViewportSizes;

namespace {
PlotWindow& Win() { return WindowTable[CurrentWindow]; }

// Width / height of the device the current window's picture is (being)
// drawn for: the target of a running drawing, else the one of its last.
double DrawnAspect() {
  if (Draw.metafileDC) return Draw.deviceAspect;
  const WindowControls& f = WindowForms[CurrentWindow];
  if (f.drawnAspect > 0) return f.drawnAspect;
  return f.picWidth > 0 && f.picHeight > 0 ? static_cast<double>(f.picWidth) / f.picHeight : 1.0;
}

// A polar plot keeps its circles round: one axis unit spans as many device
// pixels across as up, so the data area is the largest of that shape in the
// space the margins leave, centred there.
void MakeRound(const PlotWindow& w, double aspect) {
  const double d = AppOptions.numDigits, l = AppOptions.legendChars;
  const double cw = Draw.charWidth, ch = Draw.charHeight;
  const double wide = kLogicalSize - (d + l - 2) * cw, high = kLogicalSize - 3.5 * ch;
  const double xr = static_cast<double>(w.xMax) - w.xMin, yr = static_cast<double>(w.yMax) - w.yMin;
  // Logical y units are aspect times as many per pixel as logical x units.
  const double xf = std::min(CheckedDivide(wide, xr), CheckedDivide(high, yr * aspect));
  const double yf = xf * aspect;
  Draw.xFactor = ToSingle(xf);
  Draw.xOffset = ToSingle((d - 2) * cw + (wide - xf * xr) / 2 - xf * w.xMin);
  Draw.yFactor = ToSingle(-yf);
  Draw.yOffset = ToSingle(1.5 * ch + (high - yf * yr) / 2 + yf * w.yMax);
}

// The view of a polar plot keeps one pixel per pixel: the magnifications
// that the view area asked for shrink to the ratio that leaves the
// picture's circles round on the present picture box, around the centre of
// what the view area shows.
void KeepRound(PlotWindow& w, double sw, double sh) {
  if (sw <= 0 || sh <= 0) return;
  const double ratio = DrawnAspect() / (sw / sh);  // xScale / yScale that keeps circles round
  const double x0 = -w.viewOriginX / sw * kLogicalSize / w.xScale;
  const double y0 = -w.viewOriginY / sh * kLogicalSize / w.yScale;
  const double cx = x0 + kLogicalSize / 2.0 / w.xScale, cy = y0 + kLogicalSize / 2.0 / w.yScale;
  const double xs = std::min<double>(w.xScale, w.yScale * ratio), ys = xs / ratio;
  w.xScale = ToSingle(xs);
  w.yScale = ToSingle(ys);
  w.viewOriginX = ToShort(sw / 2 - cx / kLogicalSize * sw * xs);
  w.viewOriginY = ToShort(sh / 2 - cy / kLogicalSize * sh * ys);
}
}  // namespace

double CheckedLog10(double v) {
  if (!(v > 0)) throw Fault(FaultCode::InvalidCall);
  return std::log10(v);
}

void ComputeScale() {
  PlotWindow& w = Win();
  double d = AppOptions.numDigits, l = AppOptions.legendChars;
  double cw = Draw.charWidth, ch = Draw.charHeight;
  if (w.yMax == w.yMin) w.yMax = w.yMin + 0.00001f;
  Draw.xFactor = ToSingle(CheckedDivide(kLogicalSize - (d + l - 2) * cw, static_cast<double>(w.xMax) - w.xMin));
  Draw.xOffset = ToSingle(-static_cast<double>(Draw.xFactor) * w.xMin + (d - 2) * cw);
  Draw.yFactor = ToSingle(-CheckedDivide(kLogicalSize - 3.5 * ch, static_cast<double>(w.yMax) - w.yMin));
  Draw.yOffset = ToSingle(-static_cast<double>(Draw.yFactor) * w.yMax + 1.5 * ch);
  if (w.plotType == 3) MakeRound(w, DrawnAspect());
  Draw.plotLeft = ToShort(static_cast<double>(w.xMin) * Draw.xFactor + Draw.xOffset);
  Draw.plotRight = ToShort(static_cast<double>(w.xMax) * Draw.xFactor + Draw.xOffset);
  Draw.plotBottom = ToShort(static_cast<double>(w.yMin) * Draw.yFactor + Draw.yOffset);
  Draw.plotTop = ToShort(static_cast<double>(w.yMax) * Draw.yFactor + Draw.yOffset);
}

void ApplyViewArea() {
  PlotWindow& w = Win();
  const WindowControls& f = WindowForms[CurrentWindow];
  double sw = f.picWidth, sh = f.picHeight;
  double d = AppOptions.numDigits, l = AppOptions.legendChars;
  double cw = Draw.charWidth, ch = Draw.charHeight;
  double left = Draw.plotLeft, right = Draw.plotRight, top = Draw.plotTop, bottom = Draw.plotBottom;
  w.zoomSpan = 1000;
  switch (w.viewArea) {
    case 1:  // data only
      w.xScale = ToSingle(CheckedDivide(kLogicalSize, right - left));
      w.viewOriginX = ToShort(-left / kLogicalSize * sw * w.xScale);
      w.yScale = ToSingle(CheckedDivide(kLogicalSize, bottom - top));
      w.viewOriginY = ToShort(-top / kLogicalSize * sh * w.yScale);
      break;
    case 2:  // data and axis
    case 3:  // data, axis and legend
      if (w.viewArea == 2) {
        w.xScale = ToSingle(CheckedDivide(kLogicalSize, right - left + 1.5 * (d - 2) * cw));
        w.yScale = ToSingle(CheckedDivide(kLogicalSize, bottom - top + 1.85 * ch));
      } else {
        w.xScale = ToSingle(CheckedDivide(kLogicalSize, right - left + (d + l - 2) * cw));
        w.yScale = ToSingle(CheckedDivide(kLogicalSize, bottom - top + 2.75 * ch));
      }
      w.viewOriginX = ToShort(((d - 2) * cw - left) / kLogicalSize * sw * w.xScale);
      w.viewOriginY = ToShort((top - 0.5 * ch) / -kLogicalSize * sh * w.yScale);
      break;
    case 4:  // full
      w.xScale = 1;
      w.yScale = 1;
      w.viewOriginX = 0;
      w.viewOriginY = 0;
      break;
    default:  // no view area chosen: the magnification stays
      break;
  }
  if (w.plotType == 3 && w.viewArea >= 1 && w.viewArea <= 4) KeepRound(w, sw, sh);
  SetPictureViewport();
}

void SetViewport(DeviceViewport& device, int scaleWidth, int scaleHeight) {
  const PlotWindow& w = Win();
  device.extentX = ToLong(static_cast<double>(scaleWidth) * w.xScale);
  device.extentY = ToLong(static_cast<double>(scaleHeight) * w.yScale);
  device.originX = w.viewOriginX;
  device.originY = w.viewOriginY;
}

void SetPictureViewport() {
  const WindowControls& f = WindowForms[CurrentWindow];
  SetViewport(PictureViewports[CurrentWindow], f.picWidth, f.picHeight);
  PictureViewportSizes[CurrentWindow] = {f.picWidth, f.picHeight};
}

void Rescale(int mode) {
  if (!SlotInUse(CurrentWindow)) return;
  PlotWindow& w = Win();
  bool set = false;
  bool fill[4] = {true, true, true, true};  // xMin, xMax, yMin, yMax
  if (mode == 0) {
    float* fields[4] = {&w.xMin, &w.xMax, &w.yMin, &w.yMax};
    for (int k = 0; k < 4; ++k) {
      fill[k] = *fields[k] == kUnsetRange;
      if (!fill[k]) set = true;
    }
  }
  if (fill[0]) w.xMin = SignalMinimum(WorkArray, 0);
  if (fill[1]) w.xMax = SignalMaximum(WorkArray, 0);
  if (mode == 2) {
    int s = w.markerSignal;
    if (s < 1) s = 1;
    if (s > w.numSignals) s = w.numSignals;
    w.yMin = SignalMinimum(WorkArray, s);
    w.yMax = SignalMaximum(WorkArray, s);
  } else {
    float lo = kUnsetRange, hi = -kUnsetRange;
    for (int s = 1; s <= w.numSignals; ++s) {
      lo = std::min(lo, SignalMinimum(WorkArray, s));
      hi = std::max(hi, SignalMaximum(WorkArray, s));
    }
    if (fill[2]) w.yMin = lo;
    if (fill[3]) w.yMax = hi;
  }
  if (w.plotType == 3 && !set) {
    float r = std::fabs(w.yMax) > std::fabs(w.yMin) ? w.yMax : w.yMin;
    r = std::fabs(r);
    w.xMin = w.yMin = -r;
    w.xMax = w.yMax = r;
  }
  WriteRangeBoxes();
}

double AxisValue(double v, bool logAxis) {
  if (!logAxis) return v;
  return std::log10(v < kLogFloor ? kLogFloor : v);
}

AxisPoint PointToAxis(int sample, int signal) {
  if (sample < 0 || sample > WorkArray.samples || signal < 0 || signal > WorkArray.signals)
    throw Fault(FaultCode::SubscriptRange);
  const PlotWindow& w = Win();
  double xv = WorkArray.at(sample, 0), yv = WorkArray.at(sample, signal);
  if (w.plotType == 3) {
    // Polar: X is the angle in radians, Y the radius.
    double x = yv * std::cos(xv);
    double y = w.yLog ? CheckedLog10(yv) * std::sin(xv) : yv * std::sin(xv);
    return {x, y};
  }
  return {AxisValue(xv, w.xLog), AxisValue(yv, w.yLog)};
}

LogicalPoint PointToLogical(int sample, int signal) {
  AxisPoint a = PointToAxis(sample, signal);
  return {ToShort(a.x * Draw.xFactor + Draw.xOffset), ToShort(a.y * Draw.yFactor + Draw.yOffset)};
}

LogicalPoint MouseToLogical(double px, double py) {
  const PlotWindow& w = Win();
  const WindowControls& f = WindowForms[CurrentWindow];
  double lx = CheckedDivide(CheckedDivide(px - w.viewOriginX, f.picWidth) * kLogicalSize, w.xScale);
  double ly = CheckedDivide(CheckedDivide(py - w.viewOriginY, f.picHeight) * kLogicalSize, w.yScale);
  return {ToShort(lx), ToShort(ly)};
}
