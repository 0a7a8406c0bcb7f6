// The driver of a full drawing: the steps in their order, the failure
// report, and the end steps that always store the recording.
#include "workbench/draw_plot.h"

#include <cmath>
#include <memory>
#include <new>

#include "core/fault.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "core/numbers.h"
#include "core/report.h"
#include "core/status.h"
#include "workbench/work_guard.h"
#include "dsp/spline.h"
#include "plot/draw_context.h"
#include "plot/draw_parts.h"
#include "plot/fonts.h"
#include "workbench/replay.h"
#include "plot/scaling.h"
#include "platform/platform.h"
#include "plot/legend.h"

const char* const kLogValuesText = "Error - negative values for LOG funtion. Only positive (>0) values allowed.";
const char* const kTooSmallViewText = "Error - too small view for data. Rescale the display please";

namespace {
bool g_drawing = false;

void UpdateCaptionsOf(int slot) {
  std::string main = "Vantorel - " + (AppState.comment.empty() ? AppState.ddeTopic : AppState.comment);
  PMdi().SetMainCaption(main);
  std::string caption = SlotTag(slot) + ": " + WindowTable[slot].dataSetName;
  if (LinkState == -1) caption += " (DDE)";
  PMdi().SetPlotCaption(slot, caption);
}

// Steps 1 to 18. Returns normally also after a user stop.
void DrawSteps(int slot) {
  PlotWindow& w = WindowTable[slot];
  WindowControls& f = WindowForms[slot];
  f.plotEnabled = false;
  if (w.connType == 3) WindowSplineMatrix(DrawSpline);
  UpdateCaptionsOf(slot);
  SetStatusText("Setting Plots .... ");
  w.cursorX = w.cursorY = kNoPosition;
  Draw.boxCornerY = kNoPosition;
  ReadRangeBoxes();
  if (!ComputeTicks()) {
    // The ranges are still in data units: a picture from them would mean nothing.
    SetStatusText("Error - Plot not complete.");
    return;
  }
  BuildLegendLabels();
  f.rangeBoxesVisible = false;
  SetPictureViewport();
  Draw.metafileDC->SetRop(kRopCopyPen);
  SetupFonts();
  ComputeScale();
  ApplyViewArea();
  DrawFrame();
  ComputeTickPositions();
  if (AppOptions.showGrid) DrawGrid();
  DrawLegend();
  DrawAxes();
  int sw = Lg(Draw.charWidth * AppOptions.symbolSize / 8.0);
  int sh = sw;
  AppState.symbolRadius = Lg(std::sqrt(static_cast<double>(sw) * sw + static_cast<double>(sh) * sh));
  sh = Printing() ? Lg(sh / Draw.aspect / 2) : Lg(sh * Draw.aspect);
  PUi().SetProgressColor(8454016);  // light green
  PUi().SetProgress(0, true);
  for (int i = 1; i <= w.numSignals; ++i) {
    // A signal added in the Signal Panel has no samples until its equation
    // is evaluated: there is nothing to draw for it yet.
    if (i > WorkArray.signals) continue;
    if (!DrawSignal(i, sw, sh)) return;
  }
  SetStatusText("Plots complete.   " + IntText(static_cast<long long>(w.numSignals) * w.numSamples) +
                " points drawn");
}

void ReportDrawingFault(const std::string& text, FaultCode code) {
  const PlotWindow& w = WindowTable[CurrentWindow];
  std::string head = "[" + text + "]  ";
  if (code == FaultCode::InvalidCall && (w.xLog || w.yLog)) {
    PUi().MessageBox(head + kLogValuesText, MsgIcon::Information, MsgButtons::Ok, "");
  } else if (code == FaultCode::Overflow) {
    PUi().MessageBox(head + kTooSmallViewText, MsgIcon::Information, MsgButtons::Ok, "");
  } else {
    ReportOperationError(text, "Drawing plot");
    PUi().MessageBox(head, MsgIcon::Information, MsgButtons::Ok, "");
  }
  SetStatusText("Error - Plot not complete.");
}
}  // namespace

bool DrawingInProgress() { return g_drawing; }

void UpdateCaptions() {
  if (SlotInUse(CurrentWindow)) UpdateCaptionsOf(CurrentWindow);
}

void DrawPlot() {
  int slot = CurrentWindow;
  // A drawing asked for while one runs (from events it let run) is dropped.
  if (g_drawing || !SlotInUse(slot)) return;
  PUi().SetBusyPointer(true);
  const PlotWindow& w = WindowTable[slot];
  const WindowControls& f = WindowForms[slot];
  // No signals, or a minimized form (no picture area): the picture stays.
  if (w.numSignals == 0 || f.picWidth <= 0 || f.picHeight <= 0) {
    if (!Printing()) {
      ReplayMetafile();
      PUi().SetBusyPointer(false);
    }
    return;
  }
  g_drawing = true;
  WorkScope work(WorkKind::Drawing);
  // The picture box is disabled for the drawing only: afterwards it reacts
  // to the mouse as before. A drawing that a paint or a load runs is not
  // followed by FocusActiveWindow, and must not leave the marker dead.
  const bool enabledBefore = f.plotEnabled;
  int16_t busyBefore = AppState.busyCode;
  auto rec = std::make_unique<Recording>();
  rec->Reserve(static_cast<size_t>(w.numSignals) * static_cast<size_t>(w.numSamples) *
                   (w.connType == 3 && w.plotType != 2 ? AppOptions.splinePoints + 1u : 1u) +
               1024);
  Draw.metafileDC = rec.get();
  try {
    DrawSteps(slot);
  } catch (const Fault& e) {
    ReportDrawingFault(e.text(), e.code());
  } catch (const std::bad_alloc&) {
    ReportDrawingFault(FaultText(FaultCode::OutOfMemory), FaultCode::OutOfMemory);
  }
  // End steps, after a user stop and after an error too.
  if (AppState.busyCode == kBusyAbort)
    // The stop is honoured; later drawings and context switches must not see it again.
    AppState.busyCode = busyBefore == kBusyAbort ? kBusyIdle : busyBefore;
  if (Draw.currentFont != 0) rec->DeleteObject(Draw.currentFont);
  Draw.currentFont = 0;
  DropPen();
  Draw.metafileDC = nullptr;
  DeleteWindowMetafile(slot);
  WindowMetafiles[static_cast<size_t>(slot)] = std::move(rec);
  PUi().SetProgress(0, false);
  g_drawing = false;
  WindowForms[slot].plotEnabled = enabledBefore;
  CurrentWindow = static_cast<uint8_t>(slot);
  if (!Printing()) {
    ReplayMetafile();
    PUi().SetBusyPointer(false);
  }
}

void ReleaseDrawingPens() { Draw.currentPen = 0; }
