#include "workbench/load_pipeline.h"

#include "core/globals.h"
#include "workbench/load_rollback.h"
#include "core/numbers.h"
#include "workbench/startup.h"
#include "core/status.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "dsp/calculus.h"
#include "dsp/window_spectrum.h"
#include "files/data_reader.h"
#include "workbench/follow_file.h"
#include "files/load_notices.h"
#include "files/spice_tables.h"
#include "workbench/draw_plot.h"
#include "workbench/printing.h"
#include "plot/scaling.h"
#include "platform/platform.h"
#include "workbench/context.h"
#include "files/load_slots.h"

namespace {

PipelineSteps DefaultSteps() {
  PipelineSteps s;
  s.readDataFile = [] { ReadDataFile(); };
  s.readSpiceListing = [] { ReadSpiceFile(); };
  s.spectrum = [] { WindowSpectrum(); };
  s.calculus = [](bool integrate) { WindowCalculus(integrate); };
  s.convertUnits = [](int conversion) { WindowConvertUnits(conversion); };
  s.rescale = [](int mode) { Rescale(mode); };
  s.drawPlot = [] { DrawPlot(); };
  s.printWindows = [] { PrintWindows(); };
  return s;
}

PipelineSteps g_steps = DefaultSteps();
}  // namespace

PipelineSteps& LoadPipelineSteps() { return g_steps; }
void ResetPipelineSteps() { g_steps = DefaultSteps(); }

std::string SlotTag(int slot) { return IntText(slot); }

void CreatePlotWindow() {
  int w = CurrentWindow;
  if (!SlotInUse(w)) return;
  SetStatusText("Creating Window # " + std::to_string(w));
  std::string tag = SlotTag(w);
  std::string caption = tag + ": " + WindowTable[w].dataSetName;
  if (LinkState == -1) caption += " (DDE)";
  WindowControls& f = WindowForms[w];
  f.plotEnabled = false;
  f.rangeBoxWidth = 940;
  PlotWindow& rec = WindowTable[w];
  rec.cursorX = 32767;
  rec.cursorY = 32767;
  rec.xScale = 1;
  rec.yScale = 1;
  PMdi().ShowPlotWindow(w, tag, caption);
  WriteRangeBoxes();
}

void RunLoadPipeline(const std::string& /*reason*/) {
  // A load asked for from the events that running work lets through (a
  // load's own progress among them) is refused: it would read into the
  // WorkArray that the running work uses.
  if (!WorkMayStart()) return;
  WorkScope work(WorkKind::Load);
  BeginLoadSlots();
  EnableWindowCommands(false);
  AppState.busyCode = kBusyLoading;
  PUi().SetBusyPointer(true);
  AppState.loadWindowCount = 0;
  BeginLoadNotices(LoadRequest.path);
  FollowHeaderRequest.fill(-1);
  LoadSnapshot before(AppState.firstLoadWindow);
  WorkArraySlot = 0;  // the reader fills the WorkArray with the file's rows
  if (LoadSlotAvailable(AppState.firstLoadWindow)) {
    InitWindowRecord(0, AppState.firstLoadWindow);
    if (LoadRequest.fileType == "Spice" || LoadRequest.fileType == "Spice Raw")
      g_steps.readSpiceListing();
    else
      g_steps.readDataFile();
  }
  // Never beyond slot 12, whatever a reader reported.
  int first = AppState.firstLoadWindow;
  int count = AppState.loadWindowCount;
  if (first < 1) first = 1;
  if (first + count - 1 > kMaxSlots) count = first > kMaxSlots ? 0 : kMaxSlots - first + 1;
  AppState.loadWindowCount = static_cast<uint8_t>(count);
  // The windows that were there keep what they had, and no slot stays taken
  // without a complete data set, whichever reader ran and however it ended.
  before.Settle(first, count);
  if (count == 0 && LinkState < 3) {
    // No new window: the window that was current stays the working
    // context, with its own samples rather than the rows of the failed read.
    CurrentWindow = static_cast<uint8_t>(SlotInUse(before.currentBefore()) ? before.currentBefore() : 0);
    if (CurrentWindow != 0) RestoreContext();
  }

  if (LinkState < 3) {
    LoadRequest.scanState = 99;
    for (int w = first; w < first + count; ++w) {
      CurrentWindow = static_cast<uint8_t>(w);
      WindowTable[w].prepared = kFalse;
      CreatePlotWindow();
    }
    PMdi().TileHorizontal();
    AppState.busyCode = kBusyDrawing;
    for (int w = first; w < first + count; ++w) {
      SetStatusText("Writing Window Output # " + std::to_string(w));
      CurrentWindow = static_cast<uint8_t>(w);
      LoadWorkArray(w);
      PlotWindow& rec = WindowTable[w];
      bool ran = false;
      if (rec.loadOperation == 1) {
        g_steps.spectrum();
        ran = true;
      } else if (rec.loadOperation == 3) {
        g_steps.calculus(false);
        ran = true;
      } else if (rec.loadOperation == 2) {
        g_steps.calculus(true);
        ran = true;
      }
      if (rec.loadConversion == 5) {
        g_steps.convertUnits(5);
        ran = true;
      } else if (rec.loadConversion == 4) {
        g_steps.convertUnits(4);
        ran = true;
      }
      if (ran) StoreWorkArray(w);
      FollowNewWindow(w, w - first);
      g_steps.rescale(0);
      g_steps.drawPlot();
      FollowWindowDrawn(w);
    }
  }
  // What the load did without asking stays in the status line.
  if (std::string notices = LoadNoticeSummary(); !notices.empty()) {
    SetStatusText(notices);
    NotePendingLoadSummary(notices, PClock().TickCount());
  }
  // Enabled again whether or not the read succeeded, but never while no
  // window exists: those commands must not run without a current window.
  EnableWindowCommands(AnySlotInUse());
  FocusActiveWindow();
  PUi().DoEvents();
  AppState.busyCode = kBusyIdle;
  AppState.firstLoadWindow = static_cast<uint8_t>(AppState.firstLoadWindow + AppState.loadWindowCount);
  AppState.loadWindowCount = 0;
  if (OutputTarget != 0) {
    OutputTarget = -1;
    g_steps.printWindows();
  }
  if (ExitAfterLoad) ShutDown();
  PUi().SetBusyPointer(false);
}
