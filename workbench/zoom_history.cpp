#include "workbench/zoom_history.h"

#include <optional>
#include <vector>

#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "workbench/main_commands.h"
#include "core/status.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "workbench/draw_plot.h"
#include "workbench/replay.h"
#include "plot/scaling.h"
#include "workbench/context.h"

const char* const kNoPreviousZoomText = "No previous zoom";
const char* const kNoNextZoomText = "No next zoom";

namespace {
// Far more steps than anyone walks back; the oldest go first.
constexpr size_t kMaxSteps = 200;

struct History {
  std::vector<ZoomState> back, forward;
  std::optional<ZoomState> pendingEdit;  // state before the range boxes were shown
};
std::array<History, kMaxSlots + 1> g_history;
int g_depth = 0;  // ZoomSteps open (nested zooms count once)

bool Valid(int slot) { return slot >= 1 && slot <= kMaxSlots; }

void Push(int slot, const ZoomState& s) {
  History& h = g_history[static_cast<size_t>(slot)];
  if (!h.back.empty() && h.back.back() == s) return;
  h.back.push_back(s);
  if (h.back.size() > kMaxSteps) h.back.erase(h.back.begin());
  h.forward.clear();
}

// A typed range counts as a zoom once it has been drawn (the drawing hides
// the boxes); boxes hidden again without a new range leave no step.
void Settle(int slot) {
  History& h = g_history[static_cast<size_t>(slot)];
  if (!h.pendingEdit || WindowForms[slot].rangeBoxesVisible) return;
  ZoomState before = *h.pendingEdit;
  h.pendingEdit.reset();
  if (CurrentZoomState(slot).boxes != before.boxes) Push(slot, before);
}

// Shows a remembered state: the ranges by a full drawing when they differ,
// then the view when it differs.
void Show(int slot, const ZoomState& s) {
  WindowControls& f = WindowForms[slot];
  if (CurrentZoomState(slot).boxes != s.boxes) {
    f.txtX1 = s.boxes[0];
    f.txtX2 = s.boxes[1];
    f.txtY1 = s.boxes[2];
    f.txtY2 = s.boxes[3];
    DrawPlot();
    FocusActiveWindow();
  }
  PlotWindow& w = WindowTable[slot];
  if (w.xScale != s.xScale || w.yScale != s.yScale || w.viewOriginX != s.viewOriginX ||
      w.viewOriginY != s.viewOriginY) {
    w.xScale = s.xScale;
    w.yScale = s.yScale;
    w.viewOriginX = s.viewOriginX;
    w.viewOriginY = s.viewOriginY;
    CurrentWindow = static_cast<uint8_t>(slot);
    SetPictureViewport();
    ReplayMetafile();
  }
}

// One step from `from` to `to` (back or forward).
void Walk(std::vector<ZoomState> History::*from, std::vector<ZoomState> History::*to, const char* none) {
  int slot = CurrentWindow;
  if (!Valid(slot) || !SlotInUse(slot)) return;
  Settle(slot);
  History& h = g_history[static_cast<size_t>(slot)];
  ZoomState now = CurrentZoomState(slot);
  // A remembered state that is the present one is no step.
  while (!(h.*from).empty() && (h.*from).back() == now) (h.*from).pop_back();
  if ((h.*from).empty()) {
    SetStatusText(none);
    return;
  }
  ZoomState target = (h.*from).back();
  (h.*from).pop_back();
  (h.*to).push_back(now);
  Show(slot, target);
}
}  // namespace

ZoomState CurrentZoomState(int slot) {
  ZoomState s;
  if (!Valid(slot)) return s;
  const WindowControls& f = WindowForms[slot];
  const PlotWindow& w = WindowTable[slot];
  s.boxes = {f.txtX1, f.txtX2, f.txtY1, f.txtY2};
  s.xScale = w.xScale;
  s.yScale = w.yScale;
  s.viewOriginX = w.viewOriginX;
  s.viewOriginY = w.viewOriginY;
  return s;
}

ZoomStep::ZoomStep(int slot) : slot_(slot), outer_(g_depth == 0 && Valid(slot)) {
  ++g_depth;
  if (!outer_) return;
  Settle(slot);
  before_ = CurrentZoomState(slot);
}

ZoomStep::~ZoomStep() {
  --g_depth;
  if (outer_ && CurrentZoomState(slot_) != before_) Push(slot_, before_);
}

void NoteRangeEdit(int slot) {
  if (!Valid(slot)) return;
  History& h = g_history[static_cast<size_t>(slot)];
  if (!h.pendingEdit) h.pendingEdit = CurrentZoomState(slot);
}

namespace {
bool SwitchForKeys(int slot) {
  if (!Valid(slot) || !SlotInUse(slot) || BusyWithWork() || DrawingInProgress()) return false;
  // Activation with a code in busyCode leaves the work array as it is.
  if (CurrentWindow != slot && AppState.busyCode != kBusyIdle) return false;
  if (CurrentWindow != slot) PlotWindowActivated(SlotTag(slot));
  return CurrentWindow == slot;
}
}  // namespace

void ZoomBackIn(int slot) {
  if (SwitchForKeys(slot)) ZoomBack();
}
void ZoomForwardIn(int slot) {
  if (SwitchForKeys(slot)) ZoomForward();
}

void ZoomBack() { Walk(&History::back, &History::forward, kNoPreviousZoomText); }
void ZoomForward() { Walk(&History::forward, &History::back, kNoNextZoomText); }

void ClearZoomHistory(int slot) {
  if (Valid(slot)) g_history[static_cast<size_t>(slot)] = History{};
}

void ResetZoomHistory() {
  g_history.fill(History{});
  g_depth = 0;
}

size_t ZoomBackDepth(int slot) {
  if (!Valid(slot)) return 0;
  Settle(slot);
  return g_history[static_cast<size_t>(slot)].back.size();
}

size_t ZoomForwardDepth(int slot) { return Valid(slot) ? g_history[static_cast<size_t>(slot)].forward.size() : 0; }
