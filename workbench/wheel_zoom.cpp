#include "workbench/wheel_zoom.h"

#include <cmath>
#include <optional>

#include "core/fault.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "core/numbers.h"
#include "workbench/main_commands.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "platform/platform.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "workbench/interaction.h"
#include "plot/range_boxes.h"
#include "plot/recording.h"
#include "workbench/replay.h"
#include "plot/scaling.h"
#include "workbench/zoom_history.h"
#include "core/commands.h"
#include "workbench/context.h"

namespace {
// Thrown inside a wheel step that would leave the zoom limits.
struct AtLimit {};

// Axis-unit ranges a redraw-mode wheel aimed at, before the drawing snapped
// them to whole ticks. Further wheel steps go on from the aim while the
// boxes still show what that drawing made of it: without it, a small step
// snapped back to the same ticks would never get anywhere.
struct Aim {
  double xMin, xMax, yMin, yMax;
  std::array<std::string, 4> boxes;
};
std::array<std::optional<Aim>, kMaxSlots + 1> g_aim;

void ShowLimit() { PUi().MessageBox(kZoomLimitText, MsgIcon::Exclamation, MsgButtons::Ok, ""); }

bool Ready(int slot) {
  if (slot < 1 || slot > kMaxSlots || !SlotInUse(slot) || !WindowMetafiles[static_cast<size_t>(slot)]) return false;
  const PlotWindow& w = WindowTable[slot];
  if (w.numSignals == 0 || w.numSamples < 1 || w.xMin == kUnsetRange) return false;
  return !WindowForms[slot].rangeBoxesVisible && !DrawingInProgress() && !BusyWithWork();
}

// The window under the pointer becomes the working context, as when it
// is activated. Not while busyCode holds a code (a drag, a stale abort):
// activation then leaves the work array as it is, so the wheel must not act.
bool SwitchTo(int slot) {
  if (CurrentWindow == slot) return true;
  if (AppState.busyCode != kBusyIdle) return false;
  PlotWindowActivated(SlotTag(slot));
  return CurrentWindow == slot;
}

std::array<std::string, 4> Boxes(int slot) {
  const WindowControls& f = WindowForms[slot];
  return {f.txtX1, f.txtX2, f.txtY1, f.txtY2};
}

// The window's ranges in axis units to go on from.
Aim Base(int slot) {
  const PlotWindow& w = WindowTable[slot];
  if (g_aim[static_cast<size_t>(slot)] && g_aim[static_cast<size_t>(slot)]->boxes == Boxes(slot))
    return *g_aim[static_cast<size_t>(slot)];
  return Aim{w.xMin, w.xMax, w.yMin, w.yMax, {}};
}

// A range in axis units that the boxes and a drawing can still take.
void CheckRange(double lo, double hi, bool logAxis) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) throw AtLimit{};
  double size = std::max({std::fabs(lo), std::fabs(hi), 1e-30});
  if (hi - lo <= size * 1e-6) throw AtLimit{};  // beyond the digits of a single
  if (logAxis ? (lo < -37 || hi > 38 || hi - lo > 10) : size > 1e30) throw AtLimit{};
}

// Every sample of the window must map into the 16-bit logical space under
// the new ranges, or the drawing would fail with "too small view". The
// drawing snaps the ranges outwards, which only brings points nearer.
void CheckPointsFit(const Aim& aim) {
  const PlotWindow& w = WindowTable[CurrentWindow];
  const double d = AppOptions.numDigits, l = AppOptions.legendChars;
  const double cw = Draw.charWidth, ch = Draw.charHeight;
  const double xf = (kLogicalSize - (d + l - 2) * cw) / (aim.xMax - aim.xMin);
  const double xo = -xf * aim.xMin + (d - 2) * cw;
  const double yf = -(kLogicalSize - 3.5 * ch) / (aim.yMax - aim.yMin);
  const double yo = -yf * aim.yMax + 1.5 * ch;
  constexpr double kFit = 32000;  // a little room for symbols and rounding
  for (int s = 1; s <= w.numSignals; ++s)
    for (int j = 1; j <= w.numSamples; ++j) {
      AxisPoint p;
      try {
        p = PointToAxis(j, s);
      } catch (const Fault&) {
        continue;  // a point the drawing reports on its own
      }
      if (std::fabs(p.x * xf + xo) > kFit || std::fabs(p.y * yf + yo) > kFit) throw AtLimit{};
    }
}

float Stored(double axisValue, bool logAxis) { return ToSingle(logAxis ? std::pow(10.0, axisValue) : axisValue); }

// Redraw mode: the new ranges go to the boxes and are drawn. Ranges whose
// boxes read as before are at the limit of the boxes' digits.
void DrawAim(int slot, const Aim& aim) {
  PlotWindow& w = WindowTable[slot];
  CheckRange(aim.xMin, aim.xMax, w.xLog);
  CheckRange(aim.yMin, aim.yMax, w.yLog);
  CheckPointsFit(aim);
  const PlotWindow saved = w;
  const std::array<std::string, 4> before = Boxes(slot);
  try {
    w.xMin = Stored(aim.xMin, w.xLog);
    w.xMax = Stored(aim.xMax, w.xLog);
    w.yMin = Stored(aim.yMin, w.yLog);
    w.yMax = Stored(aim.yMax, w.yLog);
  } catch (const Fault&) {
    w = saved;
    throw AtLimit{};
  }
  WriteRangeBoxes();
  const auto written = Boxes(slot);
  bool readable = LeadingNumber(written[0]) < LeadingNumber(written[1]) &&
                  LeadingNumber(written[2]) < LeadingNumber(written[3]);
  if (written == before || !readable) {
    w = saved;
    WindowControls& f = WindowForms[slot];
    f.txtX1 = before[0];
    f.txtX2 = before[1];
    f.txtY1 = before[2];
    f.txtY2 = before[3];
    throw AtLimit{};
  }
  DrawPlot();
  FocusActiveWindow();
  Aim kept = aim;
  kept.boxes = Boxes(slot);
  g_aim[static_cast<size_t>(slot)] = kept;
}

// View mode: the new magnification and origin, replayed.
void ShowView(int slot, double xScale, double yScale, double originX, double originY) {
  PlotWindow& w = WindowTable[slot];
  const double eps = 1e-9;
  if (xScale != w.xScale && (xScale < kWheelMinScale - eps || xScale > kWheelMaxScale + eps)) throw AtLimit{};
  if (yScale != w.yScale && (yScale < kWheelMinScale - eps || yScale > kWheelMaxScale + eps)) throw AtLimit{};
  float xs, ys;
  int16_t ox, oy;
  try {
    const WindowControls& f = WindowForms[slot];
    xs = ToSingle(xScale);
    ys = ToSingle(yScale);
    ox = ToShort(originX);
    oy = ToShort(originY);
    // The device takes its viewport extent as a 32-bit value.
    ToLong(static_cast<double>(f.picWidth) * xs);
    ToLong(static_cast<double>(f.picHeight) * ys);
  } catch (const Fault&) {
    throw AtLimit{};
  }
  ShowWindowView(xs, ys, ox, oy);
}
}  // namespace

WheelAxes WheelAxesOf(int shift) {
  if (shift & kCtrlMask) return WheelAxes::Both;
  if (shift & kShiftMask) return WheelAxes::Y;
  return WheelAxes::X;
}

void PlotWheelZoom(int slot, int steps, int shift, double px, double py) {
  if (steps == 0 || !Ready(slot) || !SwitchTo(slot)) return;
  ZoomStep step(slot);
  const WheelAxes axes = WheelAxesOf(shift);
  const bool alongX = axes != WheelAxes::Y, alongY = axes != WheelAxes::X;
  const double factor = std::pow(kWheelZoomFactor, steps);
  PlotWindow& w = WindowTable[slot];
  const WindowControls& f = WindowForms[slot];
  try {
    if (f.picWidth <= 0 || f.picHeight <= 0) return;
    // The logical point under the pointer, unrounded.
    const double lx = (px - w.viewOriginX) / f.picWidth * kLogicalSize / w.xScale;
    const double ly = (py - w.viewOriginY) / f.picHeight * kLogicalSize / w.yScale;
    if (!Commands.viewRedraw) {
      double xs = alongX ? w.xScale * factor : w.xScale, ys = alongY ? w.yScale * factor : w.yScale;
      // The same logical point stays under the pointer.
      ShowView(slot, xs, ys, Nearest(px - lx / kLogicalSize * f.picWidth * xs),
               Nearest(py - ly / kLogicalSize * f.picHeight * ys));
      return;
    }
    if (Draw.xFactor == 0 || Draw.yFactor == 0) return;
    const double ax = (lx - Draw.xOffset) / Draw.xFactor, ay = (ly - Draw.yOffset) / Draw.yFactor;
    Aim aim = Base(slot);
    if (alongX) {
      aim.xMin = ax - (ax - aim.xMin) / factor;
      aim.xMax = ax + (aim.xMax - ax) / factor;
    }
    if (alongY) {
      aim.yMin = ay - (ay - aim.yMin) / factor;
      aim.yMax = ay + (aim.yMax - ay) / factor;
    }
    DrawAim(slot, aim);
  } catch (const AtLimit&) {
    ShowLimit();
  }
}

void PlotWheelPan(int slot, int steps) {
  if (steps == 0 || !Ready(slot) || !SwitchTo(slot)) return;
  ZoomStep step(slot);
  PlotWindow& w = WindowTable[slot];
  const WindowControls& f = WindowForms[slot];
  try {
    if (!Commands.viewRedraw) {
      ShowView(slot, w.xScale, w.yScale, w.viewOriginX + Nearest(steps * f.picWidth * kWheelPanShare),
               w.viewOriginY);
      return;
    }
    Aim aim = Base(slot);
    const double shift = (aim.xMax - aim.xMin) * kWheelPanShare * steps;
    aim.xMin -= shift;
    aim.xMax -= shift;
    DrawAim(slot, aim);
  } catch (const AtLimit&) {
    ShowLimit();
  }
}

void ResetWheelZoom() { g_aim.fill(std::nullopt); }
