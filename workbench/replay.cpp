#include "workbench/replay.h"

#include <algorithm>

#include "core/commands.h"
#include "core/globals.h"
#include "core/status.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "plot/draw_context.h"
#include "workbench/draw_plot.h"
#include "workbench/interaction.h"
#include "workbench/overlay.h"
#include "platform/platform.h"
#include "workbench/context.h"

std::array<ReplayView, kMaxSlots + 1> PictureViews;

namespace {
std::array<bool, kMaxSlots + 1> g_replayPending{};
std::array<bool, kMaxSlots + 1> g_stale{};

bool ValidSlot(int slot) { return slot >= 1 && slot <= kMaxSlots; }

// A paint while work runs shows the picture as it was recorded, but at
// the box's present size: the viewport follows the size change in
// proportion (origin and extent both scale with the box).
void KeepPictureAtSize(int slot) {
  ReplayView& v = PictureViews[static_cast<size_t>(slot)];
  const WindowControls& f = WindowForms[slot];
  if (!v.shown || v.picWidth <= 0 || v.picHeight <= 0 || f.picWidth <= 0 || f.picHeight <= 0) return;
  if (v.picWidth == f.picWidth && v.picHeight == f.picHeight) return;
  const double sx = static_cast<double>(f.picWidth) / v.picWidth, sy = static_cast<double>(f.picHeight) / v.picHeight;
  v.viewport.originX = static_cast<int>(v.viewport.originX * sx);
  v.viewport.extentX = static_cast<int>(v.viewport.extentX * sx);
  v.viewport.originY = static_cast<int>(v.viewport.originY * sy);
  v.viewport.extentY = static_cast<int>(v.viewport.extentY * sy);
  v.picWidth = f.picWidth;
  v.picHeight = f.picHeight;
}

// Work is running that a paint must not run ahead of: a load, a drawing
// (its own picture is replaced at its end), an evaluation, a sizing.
bool PaintMustWait() {
  return DrawingInProgress() || BusyWithWork() || AppState.busyCode == kBusyLoadFailed;
}

// Sets PaintingSlot for the time of a paint.
class PaintScope {
 public:
  explicit PaintScope(int slot) : saved_(PaintingSlot) { PaintingSlot = slot; }
  ~PaintScope() { PaintingSlot = saved_; }
 private:
  int saved_;
};
}  // namespace

void ResetPictureViews() {
  PictureViews.fill(ReplayView{});
  g_replayPending.fill(false);
  g_stale.fill(false);
  PaintingSlot = 0;
  ResetOverlays();
  ResetInteraction();
}

bool ReplayPending(int slot) { return ValidSlot(slot) && g_replayPending[static_cast<size_t>(slot)]; }

bool PictureStale(int slot) { return ValidSlot(slot) && g_stale[static_cast<size_t>(slot)]; }

bool PictureBoxResized(int slot, int width, int height) {
  if (!ValidSlot(slot)) return false;
  WindowControls& f = WindowForms[slot];
  f.picWidth = width;
  f.picHeight = height;
  if (!PaintMustWait()) return true;
  if (SlotInUse(slot)) g_stale[static_cast<size_t>(slot)] = true;
  return false;
}

void ShowStalePictures() {
  for (int s = 1; s <= kMaxSlots; ++s) {
    if (!g_stale[static_cast<size_t>(s)]) continue;
    g_stale[static_cast<size_t>(s)] = false;
    if (SlotInUse(s) && PMdi().HasPlotWindow(s)) PMdi().RepaintPlot(s);
  }
}

void ReplayMetafile() {
  int slot = CurrentWindow;
  if (!SlotInUse(slot) || WindowTable[slot].numSignals == 0) return;
  PUi().SetBusyPointer(true);
  SetStatusText("Redrawing Metafile ... ");
  PlotWindow& w = WindowTable[slot];
  w.cursorX = w.cursorY = kNoPosition;
  Draw.refX = kNoPosition;
  ClearOverlay(slot);
  ReplayView& v = PictureViews[slot];
  v.shown = true;
  v.viewport = PictureViewports[slot];
  v.picWidth = PictureViewportSizes[slot].width;
  v.picHeight = PictureViewportSizes[slot].height;
  const WindowControls& f = WindowForms[slot];
  if (v.picWidth == f.picWidth && v.picHeight == f.picHeight) {
    // Shown at its present size now: no later repaint is owed for it.
    g_stale[static_cast<size_t>(slot)] = false;
  } else {
    // The box changed size after the viewport was set (during the drawing
    // that ends here): the picture is fitted to it now and drawn anew later.
    KeepPictureAtSize(slot);
    g_stale[static_cast<size_t>(slot)] = true;
  }
  v.backColor = AppOptions.backColor;
  v.coverLegend = w.viewArea == 2;
  if (v.coverLegend) {
    v.coverLeft = static_cast<int16_t>(Draw.plotRight + Draw.charWidth);
    v.coverRight = static_cast<int16_t>(std::clamp(Draw.plotRight + 14 * Draw.charWidth, -32768, 32767));
    v.coverTop = Draw.plotBottom;
    v.coverBottom = Draw.plotTop;
  }
  // Inside the slot's paint the picture is played right after; otherwise
  // the picture box is asked to show it.
  if (PaintingSlot != slot) {
    g_replayPending[slot] = true;
    PMdi().RepaintPlot(slot);
  }
  if (Commands.active)
    DrawMarker();
  else
    PUi().SetStatusCaption("");
  PUi().SetBusyPointer(false);
}

void PaintPlot(int slot, const std::string& activeForm) {
  if (slot < 1 || slot > kMaxSlots) return;
  if (g_replayPending[slot]) {
    g_replayPending[slot] = false;
    // The picture was set up for the box as it is: this paint only shows
    // it. A box resized since then follows the rules below instead.
    const ReplayView& v = PictureViews[static_cast<size_t>(slot)];
    const WindowControls& f = WindowForms[slot];
    if (v.picWidth == f.picWidth && v.picHeight == f.picHeight) return;
  }
  // While a load, a drawing or other long work runs, a paint shows the
  // picture as it is, at the box's present size: drawing again from inside
  // a drawing would tangle both, and a drawing during a load would run ahead
  // of its steps (a window drawn before its ranges are settled shows wrong
  // axes). Once the work has ended the window is shown anew.
  if (PaintMustWait()) {
    KeepPictureAtSize(slot);
    if (SlotInUse(slot)) g_stale[static_cast<size_t>(slot)] = true;
    return;
  }
  if (activeForm != "frmChild" && activeForm != "frmMain" && activeForm != "frmControl") {
    // Another form (a dialog) is active: the picture is shown as it is, and
    // once the main window is active again the window follows the rules.
    KeepPictureAtSize(slot);
    if (SlotInUse(slot)) g_stale[static_cast<size_t>(slot)] = true;
    return;
  }
  if (WindowForms[slot].rangeBoxesVisible) return;
  int previous = CurrentWindow;
  CurrentWindow = static_cast<uint8_t>(slot);
  const PlotWindow& w = WindowTable[slot];
  if (w.xMin == kUnsetRange) return;
  PaintScope scope(slot);
  if (Commands.viewRedraw) {
    try {
      SwitchContext();
    } catch (const Fault&) {
      // The scale of a window with an empty range; the drawing reports it.
      PUi().SetBusyPointer(false);
    }
    DrawPlot();
    // A drawing needs the window's samples, so the paint switched to it;
    // the window that was current (the one with the focus) is the working
    // context again afterwards, or the next command would act on the
    // painted window.
    if (previous != slot && SlotInUse(previous)) {
      CurrentWindow = static_cast<uint8_t>(previous);
      RestoreContext();
    }
  } else {
    Draw.charHeight = w.charHeight;
    Draw.charWidth = w.charWidth;
    try {
      ComputeScale();
      ApplyViewArea();
      ReplayMetafile();
    } catch (const Fault&) {
      // A window whose range cannot be mapped shows its picture unchanged.
    }
    // A replay loads no samples: the window that was current stays the
    // working context, with its own scale, so that the next command acts on
    // the window whose samples the work array holds.
    if (previous != slot && SlotInUse(previous)) {
      CurrentWindow = static_cast<uint8_t>(previous);
      const PlotWindow& p = WindowTable[previous];
      Draw.charHeight = p.charHeight;
      Draw.charWidth = p.charWidth;
      try {
        ComputeScale();
        ApplyViewArea();
      } catch (const Fault&) {
        // Its next drawing reports a range that cannot be mapped.
      }
    }
  }
}

void ShowWindowView(float xScale, float yScale, int16_t originX, int16_t originY) {
  PlotWindow& w = WindowTable[CurrentWindow];
  w.xScale = xScale;
  w.yScale = yScale;
  w.viewOriginX = originX;
  w.viewOriginY = originY;
  SetPictureViewport();
  ReplayMetafile();
}
