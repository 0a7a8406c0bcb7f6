#include "workbench/work_guard.h"

#include "core/commands.h"
#include "core/globals.h"
#include "core/status.h"
#include "core/window_data.h"
#include "platform/platform.h"
#include "workbench/replay.h"
#include "workbench/context.h"

namespace {
int g_depth = 0;
WorkKind g_outer = WorkKind::Load;
bool g_focusDeferred = false;  // a plot window gained the focus while work ran

void Mirror() {
  Commands.workRunning = g_depth > 0;
  // A drawing from inside a paint lets no events run: no command can
  // arrive, and the menus need not flicker with every paint.
  if (!PaintInProgress()) PMdi().CommandsChanged();
}
}  // namespace

WorkScope::WorkScope(WorkKind kind) {
  if (g_depth++ == 0) {
    g_outer = kind;
    Mirror();
  }
}

WorkScope::~WorkScope() {
  if (--g_depth != 0) return;
  Mirror();
  // A window clicked into while the work ran becomes the working context
  // now, so that its marker works without another click.
  if (g_focusDeferred && !PaintInProgress()) {  // no focus changes from inside a paint
    g_focusDeferred = false;
    const int active = PMdi().ActiveSlot();
    if (SlotInUse(active) && !BusyWithWork() && AppState.newWindowState == 0 &&
        (active != CurrentWindow || WorkArraySlot != active)) {
      CurrentWindow = static_cast<uint8_t>(active);
      SwitchContext();
      FocusActiveWindow();
    }
  }
  // Windows resized or exposed while the work ran were shown as they
  // were; now they follow the paint rules at their present size.
  ShowStalePictures();
}

bool WorkRunning() { return g_depth > 0; }

std::string WorkRefusalText() {
  switch (g_outer) {
    case WorkKind::Load: return "Please wait: a file is being loaded (Esc stops it)";
    case WorkKind::Drawing: return "Please wait: a plot is being drawn (Esc stops it)";
    case WorkKind::Evaluation: return "Please wait: equations are being evaluated";
    case WorkKind::Printing: return "Please wait: windows are being printed";
    case WorkKind::Saving: return "Please wait: a file is being written";
  }
  return "Please wait";
}

bool WorkMayStart() {
  if (!WorkRunning()) return true;
  SetStatusText(WorkRefusalText());
  PUi().Beep();
  return false;
}

void ClearStaleBusyCode() {
  if (!WorkRunning() && AppState.busyCode != kBusyLoading && AppState.busyCode != kBusyDrawing)
    AppState.busyCode = kBusyIdle;
}

bool BusyWithWork() {
  const int16_t b = AppState.busyCode;
  return WorkRunning() || b == kBusyLoading || b == kBusyDrawing || b == kBusySizing;
}

void NoteDeferredFocus() {
  if (WorkRunning()) g_focusDeferred = true;
}

void ResetWorkGuard() {
  g_depth = 0;
  g_focusDeferred = false;
  Commands.workRunning = false;
}
