// Switching the working context between windows: the window record,
// its scale and its samples in the WorkArray.
#include "workbench/context.h"

#include "core/commands.h"
#include "core/fault.h"
#include "core/globals.h"
#include "core/status.h"
#include "core/window_data.h"
#include "platform/platform.h"
#include "plot/draw_context.h"
#include "plot/scaling.h"
#include "workbench/draw_plot.h"
#include "workbench/overlay.h"
#include "plot/legend.h"

void SwitchContext() {
  PUi().SetBusyPointer(true);
  SetStatusText("Changing Context to Window #" + std::to_string(CurrentWindow));
  RestoreContext();
  SetStatusText("");
  PUi().SetBusyPointer(false);
}

void RestoreContext() {
  SyncTypeMenus();
  if (SlotInUse(CurrentWindow)) {
    const PlotWindow& w = WindowTable[CurrentWindow];
    Draw.charHeight = w.charHeight;
    Draw.charWidth = w.charWidth;
    try {
      ComputeScale();
      ApplyViewArea();
    } catch (const Fault&) {
      // A window whose ranges cannot be scaled yet (never drawn, or a
      // degenerate range) keeps the previous scale; its next full drawing
      // reports the problem.
    }
  }
  LoadWorkArray(CurrentWindow);
  if (SlotInUse(CurrentWindow)) BuildLegendLabels();
}

void UseFocusedWindow() {
  int active = PMdi().ActiveSlot();
  if (SlotInUse(active) && active != CurrentWindow) {
    CurrentWindow = static_cast<uint8_t>(active);
    SwitchContext();
  } else if (SlotInUse(CurrentWindow) && WorkArraySlot != CurrentWindow) {
    SwitchContext();
  }
}

void FocusActiveWindow() {
  if (CurrentWindow == 0 || !Commands.active) return;
  for (int s = 1; s <= kMaxSlots; ++s) {
    if (!SlotInUse(s)) continue;
    WindowForms[s].plotEnabled = (s == CurrentWindow);
    // The marker lives in the window that has the focus: one left over in a
    // window that lost it would not move again and would misread as live.
    if (s != CurrentWindow && !OverlayOf(s).empty()) {
      ClearOverlay(s);
      WindowTable[s].cursorX = WindowTable[s].cursorY = kNoPosition;
    }
  }
  PMdi().FocusPlotWindow(CurrentWindow);
  DrawMarker();
}
