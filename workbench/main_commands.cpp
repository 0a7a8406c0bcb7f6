#include "workbench/main_commands.h"

#include "core/commands.h"
#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "workbench/signal_panel.h"
#include "workbench/startup.h"
#include "core/status.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "workbench/links.h"
#include "workbench/draw_plot.h"
#include "plot/scaling.h"
#include "workbench/zoom_history.h"
#include "platform/platform.h"
#include "workbench/context.h"

const char* const kWaitForDataText =
    "You need to generate a data set for the current window before creating a new one.";
const char* const kFocusErrorText = "Error getting Focus. Remove window before continuning.";

namespace {
// A command on the plot works on the window that has the focus, with its
// own samples, and not while other long work runs.
bool HaveWindow() {
  if (!WorkMayStart()) return false;
  UseFocusedWindow();
  return SlotInUse(CurrentWindow);
}
// A window made by Window, Add holds no samples before its first Evaluate:
// drawing it says so once instead of failing on its empty ranges.
bool NoSamplesYet() {
  if (!WindowLacksData(CurrentWindow)) return false;
  PUi().MessageBox(kNoSamplesYetText, MsgIcon::Information, MsgButtons::Ok, "");
  return true;
}
// A menu item that toggles its own check mark on a click gets it put back
// when the command does nothing, so the checks keep showing the record.
void KeepChecks() { PMdi().CommandsChanged(); }
}  // namespace

void CmdSetPlotType(int type) {
  if (!HaveWindow() || type < 1 || type > 3) return KeepChecks();
  WindowTable[CurrentWindow].plotType = static_cast<uint8_t>(type);
  Rescale(1);
  SyncTypeMenus();
  DrawPlot();
  FocusActiveWindow();
}

void CmdSetConnType(int type) {
  if (!HaveWindow() || type < 1 || type > 3) return KeepChecks();
  WindowTable[CurrentWindow].connType = static_cast<uint8_t>(type);
  SyncTypeMenus();
  DrawPlot();
  FocusActiveWindow();
}

void CmdToggleXLog() {
  if (!HaveWindow() || !Commands.xLogEnabled) return KeepChecks();
  Commands.xLog = !Commands.xLog;
  WindowTable[CurrentWindow].xLog = ToFlag(Commands.xLog);
  PMdi().CommandsChanged();  // the Polar item follows X - Log
  DrawPlot();
  FocusActiveWindow();
}

void CmdToggleYLog() {
  if (!HaveWindow()) return KeepChecks();
  Commands.yLog = !Commands.yLog;
  WindowTable[CurrentWindow].yLog = ToFlag(Commands.yLog);
  PMdi().CommandsChanged();
  DrawPlot();
  FocusActiveWindow();
}

void CmdRedrawNow() {
  if (!HaveWindow() || NoSamplesYet()) return;
  DrawPlot();
  FocusActiveWindow();
}

void CmdRescaleNow() {
  if (!HaveWindow() || NoSamplesYet()) return;
  ClearZoomHistory(CurrentWindow);
  if (Commands.viewRedraw) {
    Rescale(1);
    ApplyViewArea();
    DrawPlot();
    FocusActiveWindow();
  } else {
    CmdSetViewArea(WindowTable[CurrentWindow].viewArea);
  }
}

void SetRedrawMode(bool redraw) {
  Commands.viewRedraw = redraw;
  Commands.redrawModeTag = redraw ? "Redraw Mode (on)" : "Redraw Mode (off)";
  Commands.viewModeTag = redraw ? "View Mode (off)" : "View Mode (on)";
  PMdi().CommandsChanged();
}

void CmdToggleViewRedraw() { SetRedrawMode(!Commands.viewRedraw); }

void CmdViewAreaNext() {
  if (!HaveWindow()) return;
  int v = WindowTable[CurrentWindow].viewArea;
  CmdSetViewArea(v == 1 ? 2 : v == 2 ? 3 : 1);
}

void CmdSetViewArea(int area) {
  if (!HaveWindow() || area < 1 || area > 4) return KeepChecks();
  WindowTable[CurrentWindow].viewArea = static_cast<int16_t>(area);
  SyncViewMenu();
  ApplyViewArea();
  PMdi().RepaintPlot(CurrentWindow);
}

void CmdToggleToolBar() {
  Commands.toolBar = !Commands.toolBar;
  PMdi().CommandsChanged();
}

bool CmdWindowAddAllowed() {
  if (!WorkMayStart()) return false;
  if (AppState.newWindowState != 0) {
    PUi().MessageBox(kWaitForDataText, MsgIcon::Information, MsgButtons::Ok, "");
    return false;
  }
  return true;
}

std::string ShortenPath(const std::string& path, int width) {
  // Linux paths shorten at "/" as DOS paths do at "\".
  char sep = path.find('\\') != std::string::npos ? '\\' : '/';
  if (path.find(sep) == std::string::npos) return path;
  size_t head = 0;           // head = path[0, head), ends with a separator
  size_t tail = path.size(); // tail = path[tail, end), starts with a separator
  for (;;) {
    size_t nextHead = path.find(sep, head);
    size_t nextTail = tail == 0 ? std::string::npos : path.rfind(sep, tail - 1);
    if (nextHead == std::string::npos || nextTail == std::string::npos || nextHead >= nextTail)
      return path;  // head and tail met: nothing to leave out
    head = nextHead + 1;
    tail = nextTail;
    if (static_cast<int>(head + 3 + (path.size() - tail)) >= width) break;
  }
  return path.substr(0, head) + "..." + path.substr(tail);
}

void PlotWindowActivated(const std::string& tag) {
  double v = 0;
  try {
    v = LeadingNumber(tag);
  } catch (const Fault&) {
    v = 0;
  }
  if (v < 1 || v > kMaxSlots) {
    PUi().MessageBox(std::string(kFocusErrorText) + "\n" + FaultText(FaultCode::SubscriptRange),
                     MsgIcon::Critical, MsgButtons::Ok, "");
    return;
  }
  CurrentWindow = static_cast<uint8_t>(v);
  // Running work keeps its own context (the switch follows when it ends);
  // so does a window being defined.
  if (BusyWithWork() || AppState.newWindowState != 0) {
    NoteDeferredFocus();
    return;
  }
  // An abort request or a failed load's code that no work is left to
  // read must not keep this window from becoming the working context.
  ClearStaleBusyCode();
  if (!SlotInUse(CurrentWindow)) return;
  PUi().SetBusyPointer(true);
  SwitchContext();
  FocusActiveWindow();
  PUi().SetBusyPointer(false);
}

void PlotWindowKey(int slot, int character) {
  if (slot >= 1 && slot <= kMaxSlots) CurrentWindow = static_cast<uint8_t>(slot);
  if (character == 27) {
    // The abort request is for running work (a read, a drawing); with none
    // running it would stop the next drawing at its first point and keep
    // focus changes from switching context.
    if (WorkRunning()) AppState.busyCode = kBusyAbort;
    PUi().Beep();
  } else if (character == 92) {
    ToggleCaptionHold();
  }
}

void ToggleCaptionHold() {
  Commands.captionHold = !Commands.captionHold;
  if (SlotInUse(CurrentWindow)) {
    if (Commands.captionHold)
      PMdi().SetPlotCaption(CurrentWindow, PUi().StatusCaption());
    else
      PMdi().SetPlotCaption(CurrentWindow, std::to_string(CurrentWindow) + ": " +
                                               WindowTable[CurrentWindow].dataSetName);
  }
  PMdi().CommandsChanged();
}

bool QueryUnloadPlotWindow(int slot) {
  if (slot < 1 || slot > kMaxSlots) return true;
  uint8_t before = CurrentWindow;
  CurrentWindow = static_cast<uint8_t>(slot);
  if (!AppOptions.confirmDelete) return true;
  MsgAnswer a = PUi().MessageBox("Delete Window #" + std::to_string(slot) + " >" + WindowTable[slot].dataSetName,
                                 MsgIcon::Critical, MsgButtons::OkCancel, "");
  if (a != MsgAnswer::Cancel) return true;
  // The window stays: the window whose samples the WorkArray holds stays
  // current too, or the next command would act on one window's record with
  // another window's samples.
  CurrentWindow = before;
  return false;
}

void UnloadPlotWindow(int slot) {
  if (slot < 1 || slot > kMaxSlots) return;
  CurrentWindow = static_cast<uint8_t>(slot);
  SetStatusText("Unloading window # " + std::to_string(slot) + " and all of its resources");
  DeleteWindowMetafile(slot);
  ClearZoomHistory(slot);
  if (PMdi().HasPlotWindow(slot)) PMdi().ReleasePlotWindow(slot);
  LinkSlotReleased(slot);  // a link feeding this window ends with it
  if (Commands.commentSlot == slot) {
    AppState.comment.clear();
    Commands.commentSlot = 0;
    PMdi().SetMainCaption("Vantorel");
  }
  PlotWindow& w = WindowTable[slot];
  w.dataSetName.clear();
  w.numSignals = 0;
  w.numSamples = 0;
  for (auto& e : w.equations) e.clear();
  SlotSamples[slot].Redim(0, 0);
  WindowForms[slot] = WindowControls{};
  int active = PMdi().ActiveSlot();
  CurrentWindow = static_cast<uint8_t>(SlotInUse(active) ? active : 0);
  if (!AnySlotInUse()) EnableWindowCommands(false);
  SetStatusText("");
}

bool ExitProgram() {
  for (int s = 1; s <= kMaxSlots; ++s) {
    if (!SlotInUse(s) && !PMdi().HasPlotWindow(s)) continue;
    if (!QueryUnloadPlotWindow(s)) return false;
    UnloadPlotWindow(s);
  }
  ShutDown();
  return true;
}

void DdeSourceOpened() {
  LinkState = 2;
  PUi().SetStatusCaption("Sucessful DDE Source Connection");
  Commands.pasteLinkEnabled = false;
  PMdi().CommandsChanged();
}

void DdeSourceClosed() {
  LinkState = 0;
  Commands.pasteLinkEnabled = true;
  PMdi().CommandsChanged();
  PUi().SetStatusCaption("DDE Source Connection closed");
}

void DdeSourceError() {
  LinkState = 0;
  Commands.pasteLinkEnabled = true;
  PMdi().CommandsChanged();
  PUi().SetStatusCaption("DDE Source Link error");
}
