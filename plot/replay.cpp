#include "plot/replay.h"

#include <algorithm>

#include "core/commands.h"
#include "core/globals.h"
#include "core/status.h"
#include "core/window_data.h"
#include "plot/draw_context.h"
#include "plot/draw_plot.h"
#include "plot/interaction.h"
#include "plot/overlay.h"
#include "platform/platform.h"

std::array<ReplayView, kMaxSlots + 1> PictureViews;

namespace {
std::array<bool, kMaxSlots + 1> g_replayPending{};
int g_paintingSlot = 0;  // the slot whose paint handler runs, 0 none

// Sets g_paintingSlot for the time of a paint.
class PaintScope {
 public:
  explicit PaintScope(int slot) : saved_(g_paintingSlot) { g_paintingSlot = slot; }
  ~PaintScope() { g_paintingSlot = saved_; }
 private:
  int saved_;
};
}  // namespace

bool PaintInProgress() { return g_paintingSlot != 0; }

void ResetPictureViews() {
  PictureViews.fill(ReplayView{});
  g_replayPending.fill(false);
  g_paintingSlot = 0;
  ResetOverlays();
  ResetInteraction();
}

bool ReplayPending(int slot) { return slot >= 1 && slot <= kMaxSlots && g_replayPending[static_cast<size_t>(slot)]; }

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
  if (g_paintingSlot != slot) {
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
    return;
  }
  // A paint that arrives while a drawing lets events run shows the picture
  // as it was; drawing again from inside the drawing would tangle both.
  if (DrawingInProgress()) return;
  if (activeForm != "frmChild" && activeForm != "frmMain" && activeForm != "frmControl") return;
  if (WindowForms[slot].rangeBoxesVisible) return;
  // While a load or another long operation runs, a paint shows the picture
  // as it is: a drawing from here would run ahead of the operation's own
  // steps (a window drawn before its ranges are settled shows wrong axes).
  if (AppState.busyCode == kBusyLoading || AppState.busyCode == kBusyDrawing ||
      AppState.busyCode == kBusySizing || AppState.busyCode == kBusyLoadFailed)
    return;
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
