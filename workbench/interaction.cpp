#include "workbench/interaction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/commands.h"
#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "platform/platform.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "workbench/overlay.h"
#include "plot/range_boxes.h"
#include "workbench/replay.h"
#include "plot/scaling.h"
#include "workbench/zoom_history.h"
#include "workbench/context.h"
#include "workbench/range_edit.h"

const char* const kMouseMoveErrorText = "Error During MouseMove: Please rescale";
const char* const kMouseUpErrorText = "Error during MouseUp: Please rescale";
const char* const kZoomLimitText = "Error: Zoom at Limit. Please rescale";

namespace {
constexpr int32_t kBoxColor = 65535;  // yellow

// True from a left button down that took AppState.busyCode as its drag
// counter until the button comes up.
bool g_dragCounting = false;

bool Dragging() { return g_dragCounting && AppState.busyCode > kDragMoves; }

// The window of a picture box becomes the working context when it is not
// (also when it is current but the WorkArray holds another window's samples).
void SwitchTo(int slot) {
  if (CurrentWindow == slot && WorkArraySlot == slot) return;
  PUi().SetBusyPointer(true);
  CurrentWindow = static_cast<uint8_t>(slot);
  SwitchContext();
  FocusActiveWindow();
  PUi().SetBusyPointer(false);
}

// The mouse and the keys of a plot act while it is enabled (active mode)
// and no long work runs: a load's event pass must not see the marker read
// the rows it is filling into the WorkArray.
bool Usable(int slot) {
  return slot >= 1 && slot <= kMaxSlots && SlotInUse(slot) && WindowForms[slot].plotEnabled && !WorkRunning();
}

// The marker sample and signal within the window's samples and signals.
void ClampMarker(PlotWindow& w) {
  w.markerSample = static_cast<int16_t>(std::clamp<int>(w.markerSample, 1, std::max<int>(w.numSamples, 1)));
  w.markerSignal = static_cast<uint8_t>(std::clamp<int>(w.markerSignal, 1, std::max<int>(w.numSignals, 1)));
}

// A bound found in axis units, as the window's range keeps it for the
// range boxes: a data value (10 to its power) on a log axis.
float StoredBound(double axisValue, bool logAxis) {
  return ToSingle(logAxis ? std::pow(10.0, axisValue) : axisValue);
}

void XorBox(int slot, int x1, int y1, int x2, int y2) {
  OverlayItem box;
  box.shape = OverlayShape::Box;
  box.x1 = static_cast<int16_t>(x1);
  box.y1 = static_cast<int16_t>(y1);
  box.x2 = static_cast<int16_t>(x2);
  box.y2 = static_cast<int16_t>(y2);
  box.color = kBoxColor;
  box.width = 1;
  box.dashed = true;
  XorDraw(slot, box);
}

// The viewport that shows the logical box from (x1, y1) to (x2, y2) over
// the whole picture box; nothing changes when the box has no width or height.
void ViewBox(int x1, int y1, int x2, int y2) {
  const WindowControls& f = WindowForms[CurrentWindow];
  float xScale = ToSingle(std::fabs(CheckedDivide(kLogicalSize, x1 - x2)));
  float yScale = ToSingle(std::fabs(CheckedDivide(kLogicalSize, y2 - y1)));
  int16_t originX = ToShort(-static_cast<double>(std::min(x1, x2)) / kLogicalSize * f.picWidth * xScale);
  int16_t originY = ToShort(-static_cast<double>(std::min(y1, y2)) / kLogicalSize * f.picHeight * yScale);
  ShowWindowView(xScale, yScale, originX, originY);
}

// New data ranges (axis units) written to the boxes and drawn.
void DrawRanges(double xMin, double xMax, double yMin, double yMax) {
  PlotWindow& w = WindowTable[CurrentWindow];
  float x1 = StoredBound(xMin, w.xLog), x2 = StoredBound(xMax, w.xLog);
  float y1 = StoredBound(yMin, w.yLog), y2 = StoredBound(yMax, w.yLog);
  w.xMin = x1;
  w.xMax = x2;
  w.yMin = y1;
  w.yMax = y2;
  WriteRangeBoxes();
  DrawPlot();
  FocusActiveWindow();
}

// The zoom box of a drag from the anchor to the corner last drawn.
void ZoomToBox(int lx, int ly) {
  PlotWindow& w = WindowTable[CurrentWindow];
  const int ax = Draw.boxAnchorX, ay = Draw.boxAnchorY, kx = Draw.boxCornerX, ky = Draw.boxCornerY;
  if (!Commands.viewRedraw) {
    ViewBox(ax, ay, kx, ky);
    return;
  }
  auto axisX = [](double v) { return CheckedDivide(v - Draw.xOffset, Draw.xFactor); };
  auto axisY = [](double v) { return CheckedDivide(v - Draw.yOffset, Draw.yFactor); };
  // The ranges hold axis units since the last drawing; an axis the mouse
  // did not move along keeps its range.
  double xMin = w.xMin, xMax = w.xMax, yMin = w.yMin, yMax = w.yMax;
  if (lx < ax) {
    xMin = axisX(kx);
    xMax = axisX(ax);
  } else if (ax < lx) {
    xMin = axisX(ax);
    xMax = axisX(kx);
  }
  if (ay < ly) {
    yMin = axisY(ky);
    yMax = axisY(ay);
  } else if (ly < ay) {
    yMin = axisY(ay);
    yMax = axisY(ky);
  }
  // A box without width or height would make a range without extent.
  if (xMin == xMax || yMin == yMax) throw Fault(FaultCode::DivisionByZero);
  DrawRanges(xMin, xMax, yMin, yMax);
}

// The marker sample under logical x.
int16_t SampleAt(const PlotWindow& w, double lx) {
  if (w.xLog) lx = Nearest(std::pow(10.0, (lx - Draw.xOffset) / Draw.xFactor) * Draw.xFactor + Draw.xOffset);
  if (w.plotType == 3)
    return ToShort(CheckedDivide(w.numSamples, Draw.plotRight - Draw.plotLeft) * (lx - Draw.plotLeft));
  double x1 = WorkArray.at(1, 0), xn = WorkArray.at(w.numSamples, 0);
  // All samples at one X (a single sample, say): the first is under the mouse.
  if (xn == x1) return 1;
  return ToShort(0.5 + w.numSamples / (xn - x1) * (CheckedDivide(lx - Draw.xOffset, Draw.xFactor) - x1));
}

int16_t Saturated(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
}  // namespace

void ResetInteraction() { g_dragCounting = false; }

void ActionZoom(bool zoomIn) {
  if (!WorkMayStart()) return;
  UseFocusedWindow();
  ZoomAtMarker(zoomIn);
}

void ZoomAtMarker(bool zoomIn) {
  int slot = CurrentWindow;
  if (!SlotInUse(slot) || WindowTable[slot].numSignals == 0 || WindowTable[slot].numSamples < 1) return;
  PlotWindow& w = WindowTable[slot];
  ZoomStep step(slot);
  try {
    ClampMarker(w);
    AxisPoint p = PointToAxis(w.markerSample, w.markerSignal);
    if (Commands.viewRedraw) {
      double a = (static_cast<double>(w.xMax) - w.xMin) * (zoomIn ? 0.1 : 2.0);
      double b = (static_cast<double>(w.yMax) - w.yMin) * (zoomIn ? 0.1 : 2.0);
      DrawRanges(p.x - a, p.x + a, p.y - b, p.y + b);
      return;
    }
    double X = p.x * Draw.xFactor + Draw.xOffset, Y = p.y * Draw.yFactor + Draw.yOffset;
    // The span reached is kept even when the zoom then fails.
    w.zoomSpan = ToShort(zoomIn ? Nearest(w.zoomSpan / 2.0) : w.zoomSpan * 2.0);
    Draw.boxAnchorX = ToShort(X - w.zoomSpan);
    Draw.boxCornerX = ToShort(X + w.zoomSpan);
    Draw.boxAnchorY = ToShort(Y - w.zoomSpan);
    Draw.boxCornerY = ToShort(Y + w.zoomSpan);
    float xScale = ToSingle(std::fabs(CheckedDivide(kLogicalSize, Draw.boxAnchorX - Draw.boxCornerX)));
    float yScale = ToSingle(std::fabs(CheckedDivide(kLogicalSize, Draw.boxCornerY - Draw.boxAnchorY)));
    const WindowControls& f = WindowForms[slot];
    int16_t originX = ToShort(-static_cast<double>(Draw.boxAnchorX) / kLogicalSize * f.picWidth * xScale);
    int16_t originY = ToShort(-static_cast<double>(Draw.boxAnchorY) / kLogicalSize * f.picHeight * yScale);
    w.xScale = xScale;
    w.yScale = yScale;
    w.viewOriginX = originX;
    w.viewOriginY = originY;
    SetPictureViewport();
    ReplayMetafile();
  } catch (const Fault&) {
    PUi().MessageBox(kZoomLimitText, MsgIcon::Exclamation, MsgButtons::Ok, "");
  }
}

void ToggleReference() {
  Commands.setMarker = !Commands.setMarker;
  PMdi().CommandsChanged();
  int slot = CurrentWindow;
  if (!SlotInUse(slot) || WindowTable[slot].numSignals == 0 || WindowTable[slot].numSamples < 1) return;
  PlotWindow& w = WindowTable[slot];
  if (Commands.setMarker) {
    ClampMarker(w);
    Draw.refSignal = w.markerSignal;
    Draw.refSample = w.markerSample;
    try {
      AxisPoint a = PointToAxis(w.markerSample, w.markerSignal);
      LogicalPoint p = PointToLogical(w.markerSample, w.markerSignal);
      Draw.refAxisX = static_cast<float>(a.x);
      Draw.refAxisY = static_cast<float>(a.y);
      Draw.refX = p.x;
      Draw.refY = p.y;
      // A marker on the picture stays there as the reference mark. Its
      // figure lies at the marker's truncated position, not the rounded
      // one: the reference takes that one, so that unsetting it removes
      // the very figure and connector drawn.
      if (w.cursorX != kNoPosition && w.cursorY != kNoPosition) {
        Draw.refX = w.cursorX;
        Draw.refY = w.cursorY;
      }
    } catch (const Fault&) {
      Draw.refX = kNoPosition;  // a point off the logical space gives no reference position
    }
    w.cursorX = w.cursorY = kNoPosition;
    // The marker moves off the reference.
    if (w.numSignals < 2) {
      if (w.markerSample + 1 < w.numSamples)
        ++w.markerSample;
      else if (w.markerSample >= 2)
        --w.markerSample;
    } else if (w.markerSignal < w.numSignals) {
      ++w.markerSignal;
    } else {
      --w.markerSignal;
    }
    return;
  }
  Draw.refSignal = 0;
  w.cursorX = Draw.refX;
  w.cursorY = Draw.refY;
  DrawMarker();  // removes the reference mark, the connector and the marker
  w.cursorX = w.cursorY = kNoPosition;
  Draw.refX = kNoPosition;
}

void ToggleActive() {
  Commands.active = !Commands.active;
  PMdi().CommandsChanged();
  if (Commands.active) {
    int slot = PMdi().ActiveSlot();
    if (SlotInUse(slot) && slot != CurrentWindow) {
      // The marker is placed on the samples of the window it is drawn in.
      CurrentWindow = static_cast<uint8_t>(slot);
      SwitchContext();
    }
    if (!SlotInUse(CurrentWindow)) return;
    PlotWindow& w = WindowTable[CurrentWindow];
    w.cursorX = w.cursorY = kNoPosition;
    WindowForms[CurrentWindow].plotEnabled = true;
    DrawMarker();
    return;
  }
  SetStatusText("");
  if (!SlotInUse(CurrentWindow)) return;
  PlotWindow& w = WindowTable[CurrentWindow];
  w.cursorX = w.cursorY = kNoPosition;
  DrawMarker();  // drawn once more, the marker goes
  // It is no longer on the picture: a later drawing must not remove it again.
  w.cursorX = w.cursorY = kNoPosition;
  WindowForms[CurrentWindow].plotEnabled = false;
}

void ActionRescale() {
  if (!WorkMayStart()) return;
  UseFocusedWindow();
  if (!SlotInUse(CurrentWindow)) return;
  Rescale(2);
  DrawPlot();
  FocusActiveWindow();
}

PlotMouseAction PlotMouseDown(int slot, int button, double px, double py) {
  if (!Usable(slot)) return PlotMouseAction::None;
  try {
    SwitchTo(slot);
    PUi().SetBusyPointer(false);
    PlotWindow& w = WindowTable[slot];
    LogicalPoint at = MouseToLogical(px, py);
    if (button == kLeftButton) {
      Draw.boxAnchorX = at.x;
      Draw.boxAnchorY = at.y;
      // The drag counter shares busyCode: a running operation keeps its code.
      if (AppState.busyCode == kBusyIdle || g_dragCounting) {
        AppState.busyCode = 0;
        g_dragCounting = true;
      }
      if (w.numSignals > 0 && w.numSamples > 0) {
        int sample = std::clamp<int>(w.markerSample, 1, w.numSamples);
        int best = 0;
        double bestDistance = 0;
        for (int i = 1; i <= w.numSignals; ++i) {
          try {
            double d = std::abs(PointToLogical(sample, i).y - at.y);
            if (best == 0 || d < bestDistance) {
              best = i;
              bestDistance = d;
            }
          } catch (const Fault&) {
            // A point off the logical space is never the nearest.
          }
        }
        if (best > 0) w.markerSignal = static_cast<uint8_t>(best);
      }
      return PlotMouseAction::None;
    }
    if (button == kRightButton && at.x > Draw.plotLeft && at.y < Draw.plotBottom)
      return PlotMouseAction::ShowActionMenu;
  } catch (const Fault&) {
    // A picture without a usable scale: the click does nothing.
  }
  return PlotMouseAction::None;
}

void PlotMouseMove(int slot, int buttons, double px, double py) {
  if (!Usable(slot)) return;
  // Caption Hold keeps a readout in the caption: the marker stays with it.
  if (PMdi().PlotCaption(slot).find('[') != std::string::npos) return;
  try {
    SwitchTo(slot);
    PlotWindow& w = WindowTable[slot];
    if (w.markerSignal == 0) w.markerSignal = 1;
    LogicalPoint at = MouseToLogical(px, py);
    if (w.numSignals == 0 || w.numSamples < 1) return;
    if ((buttons & kLeftButton) && g_dragCounting) {
      if (Draw.boxCornerY != kNoPosition && Dragging())
        XorBox(slot, Draw.boxAnchorX, Draw.boxAnchorY, Draw.boxCornerX, Draw.boxCornerY);
      if (AppState.busyCode <= kDragMoves) ++AppState.busyCode;
      if (Dragging()) XorBox(slot, Draw.boxAnchorX, Draw.boxAnchorY, at.x, at.y);
      Draw.boxCornerX = at.x;
      Draw.boxCornerY = at.y;
    }
    w.markerSample = SampleAt(w, at.x);
    DrawMarker();
  } catch (const Fault&) {
    PUi().MessageBox(kMouseMoveErrorText, MsgIcon::None, MsgButtons::Ok, "");
  }
}

void PlotMouseUp(int slot, int button, double px, double py) {
  if (button != kLeftButton || !g_dragCounting) return;
  bool dragged = Dragging();
  // The drag is over: busyCode is free for the operations again.
  g_dragCounting = false;
  AppState.busyCode = kBusyIdle;
  if (!dragged || !Usable(slot)) return;
  CurrentWindow = static_cast<uint8_t>(slot);
  ZoomStep step(slot);
  try {
    LogicalPoint at = MouseToLogical(px, py);
    ZoomToBox(at.x, at.y);
  } catch (const Fault&) {
    // The failed box does not stay on the picture.
    if (Draw.boxCornerY != kNoPosition)
      XorBox(slot, Draw.boxAnchorX, Draw.boxAnchorY, Draw.boxCornerX, Draw.boxCornerY);
    Draw.boxCornerY = kNoPosition;
    PUi().MessageBox(kMouseUpErrorText, MsgIcon::None, MsgButtons::Ok, "");
    return;
  }
  Draw.boxCornerY = kNoPosition;
}

void PlotKeyDown(int slot, int keyCode, int shift) {
  if (!Usable(slot)) return;
  SwitchTo(slot);
  PlotWindow& w = WindowTable[slot];
  const WindowControls& f = WindowForms[slot];
  const bool ctrl = shift == kCtrlMask, alt = shift == kAltMask;
  ZoomStep step(slot);
  try {
    bool viewport = true;
    float xScale = w.xScale, yScale = w.yScale;
    int16_t originX = w.viewOriginX, originY = w.viewOriginY;
    if (ctrl && keyCode == kKeyUp)
      yScale = ToSingle(yScale + 0.1);
    else if (ctrl && keyCode == kKeyDown)
      yScale = ToSingle(yScale - 0.1);
    else if (ctrl && keyCode == kKeyRight)
      xScale = ToSingle(xScale + 0.1);
    else if (ctrl && keyCode == kKeyLeft)
      xScale = ToSingle(xScale - 0.1);
    else if (ctrl && keyCode == kKeyHome)
      xScale = yScale = 0.1f;
    else if (alt && keyCode == kKeyUp)
      originY = ToShort(originY + f.picHeight / 10.0);
    else if (alt && keyCode == kKeyDown)
      originY = ToShort(originY - f.picHeight / 10.0);
    else if (alt && keyCode == kKeyRight)
      originX = ToShort(originX + f.picWidth / 10.0);
    else if (alt && keyCode == kKeyLeft)
      originX = ToShort(originX - f.picWidth / 10.0);
    else if (alt && keyCode == kKeyHome)
      originX = originY = 0;
    else
      viewport = false;
    if (viewport) {
      w.xScale = xScale < 0.1 ? 0.1f : xScale;
      w.yScale = yScale < 0.1 ? 0.1f : yScale;
      w.viewOriginX = originX;
      w.viewOriginY = originY;
      SetPictureViewport();
      ReplayMetafile();
    }
  } catch (const Fault&) {
    // A viewport beyond the device's range: the key leaves it as it was.
  }
  const int tenth = static_cast<int>(Nearest(w.numSamples / 10.0));
  switch (keyCode) {
    case kKeyUp: w.markerSignal = static_cast<uint8_t>(std::clamp(w.markerSignal + 1, 1, std::max<int>(w.numSignals, 1))); break;
    case kKeyDown: w.markerSignal = static_cast<uint8_t>(std::clamp(w.markerSignal - 1, 1, std::max<int>(w.numSignals, 1))); break;
    case kKeyRight: w.markerSample = Saturated(w.markerSample + 1); break;
    case kKeyLeft: w.markerSample = Saturated(w.markerSample - 1); break;
    case kKeyHome: w.markerSample = 1; break;
    case kKeyEnd: w.markerSample = w.numSamples; break;
    case kKeyPageDown: w.markerSample = Saturated(w.markerSample + tenth); break;
    case kKeyPageUp: w.markerSample = Saturated(w.markerSample - tenth); break;
    default: break;
  }
  if (AppOptions.markerKeyCode != 0 && keyCode == AppOptions.markerKeyCode) ToggleReference();
  DrawMarker();
  if (keyCode == kKeyInsert)
    ZoomAtMarker(true);
  else if (keyCode == kKeyDelete)
    ZoomAtMarker(false);
  else if (keyCode == kKeyRangeBoxes)
    ShowRangeBoxes(!WindowForms[slot].rangeBoxesVisible);
}
