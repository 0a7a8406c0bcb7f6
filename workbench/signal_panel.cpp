#include "workbench/signal_panel.h"

#include <algorithm>

#include "core/fault.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "workbench/main_commands.h"
#include "core/numbers.h"
#include "core/report.h"
#include "core/status.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "files/name_tables.h"
#include "platform/platform.h"
#include "workbench/draw_plot.h"
#include "plot/scaling.h"
#include "workbench/context.h"

const char* const kPanelCaption = "Vantorel - Signal Panel";
const char* const kPanelLoadingText = "Loading Control form... please wait.";
const char* const kAddingWindowText = "Adding new Window ...";
const char* const kAddWindowTitle = "Vantorel - Add new Window";
const char* const kAllSlotsInUseText =
    "All 12 windows are in use. Delete a window before adding a new one.";
const char* const kNoSamplesYetText =
    "This window has no samples yet: write its equations on the Equations tab and press Evaluate.";
const char* const kAddCaption = "Add ...";
const char* const kDeleteCaption = "Delete";
const char* const kEmptyCaptionText =
    "A window needs a caption: an empty one is not taken. The caption stays \"";

namespace {

const char* const kLogEntries[] = {"", "x", "y", "x,y"};

std::string TwoDigits(int n) {
  std::string text = n < 10 ? "0" : "";
  text += std::to_string(n);
  return text;
}

PlotWindow* Current() {
  return CurrentWindow >= 1 && CurrentWindow <= kMaxSlots ? &WindowTable[CurrentWindow] : nullptr;
}

// The picker row of a colour: its table index - 1; -1 when the colour is
// not one of the table's.
int ColorRow(int32_t color) {
  std::string name = ColorName(color);
  if (name.empty()) return -1;
  int index = ColorValue(name, 2);
  return index >= 1 && index <= kPickerColors ? index - 1 : -1;
}

void FillSymbolGrid(SignalPanelControls& c, const PlotWindow& w) {
  for (int r = 1; r <= kMaxSignals; ++r) {
    const SymbolDef& s = w.symbols[static_cast<size_t>(r)];
    SymbolGridRow& row = c.grdSymbDef[static_cast<size_t>(r)];
    row.name = w.signalNames[static_cast<size_t>(r)];
    row.line = s.lineType < kPickerLines ? s.lineType : -1;
    row.symbol = s.pointType < kPickerSymbols ? s.pointType : -1;
    row.color = ColorRow(s.color);
  }
}

void SyncSignalButtons(SignalPanelControls& c, int signals) {
  c.cmdAddSigEnabled = signals < kMaxSignals;
  c.cmdDelSigEnabled = signals >= 2;
}

// The window list's Tag as a slot number (0 when it holds none).
int TagSlot(const std::string& tag) {
  double v = LeadingNumber(tag);
  return v >= 1 && v <= kMaxSlots ? static_cast<int>(v) : 0;
}

void EnableAddControls(SignalPanelControls& c) {
  c.cmdAddWindowEnabled = true;
  c.cboWindowEnabled = true;
  c.cmdRedrawEnabled = true;
}

// Shows CurrentWindow in every control (what choosing it in the list does).
void ShowWindow(SignalPanelControls& c) {
  int slot = CurrentWindow;
  c.cboWindow = slot - 1;
  c.txtSigVisible = false;
  bool named = slot >= 1 && slot <= kMaxSlots &&
               c.cboWindowItems.size() >= static_cast<size_t>(slot) &&
               c.cboWindowItems[static_cast<size_t>(slot - 1)].size() >= 5;
  if (!named || AppState.newWindowState == 1) {
    c.tab = 0;
    c.tabsEnabled = false;
    c.headerEnabled = false;
    c.grdSig.clear();
    c.grdSigRow = 0;
    c.eqn.grdEqn.clear();
    c.eqn.txtEqnVisible = false;
    c.cmdAddWindowCaption = kAddCaption;
    c.cmdRedrawEnabled = false;
    return;
  }
  PUi().SetBusyPointer(true);
  PlotWindow& w = WindowTable[static_cast<size_t>(slot)];
  c.tabsEnabled = true;
  c.headerEnabled = true;
  // A window shown here can always be redrawn (choosing a free slot
  // disabled the button).
  c.cmdRedrawEnabled = true;
  c.cmdAddWindowCaption = kDeleteCaption;
  c.txtComment = AppState.comment;
  c.txtTime = AppState.time;
  c.txtDate = AppState.date;
  for (int s = 1; s <= kMaxSlots; ++s) {
    const PlotWindow& g = WindowTable[static_cast<size_t>(s)];
    c.grdGlobal[static_cast<size_t>(s)] = {g.dataSetName, IntText(g.numSignals), IntText(g.numSamples)};
  }
  c.txtCaption = w.dataSetName;
  // A count typed for this window waits for Evaluate, also while the panel
  // goes to the back and comes to the front again (a message box, a click
  // into a plot); another window shows its own count.
  if (c.txtNumSampSlot != slot) {
    c.txtNumSamp = std::to_string(w.numSamples);
    c.txtNumSampSlot = 0;
  }
  c.cboPlotType = PlotTypeName(w.plotType);
  c.cboConnType = ConnTypeName(w.connType);
  c.cboLogScale = LogScaleEntry(w.xLog != kFalse, w.yLog != kFalse);
  c.cboViewMode = ViewAreaName(w.viewArea);
  c.grdSigTag = "xx";
  c.grdSig.clear();
  int signals = std::min<int>(w.numSignals, kMaxSignals);
  for (int k = 0; k <= signals; ++k)
    c.grdSig.push_back({k == 0 ? std::string("X 0") : "Y " + std::to_string(k),
                        w.signalNames[static_cast<size_t>(k)], w.signalUnits[static_cast<size_t>(k)]});
  c.grdSigRow = 0;
  c.grdSigTag.clear();
  // The equations grid shows these; a signal without an equation holds
  // loaded data, or waits for one while a new window waits for its data.
  for (int k = 0; k <= signals; ++k) {
    std::string& e = w.equations[static_cast<size_t>(k)];
    if (e.empty()) e = AppState.newWindowState == 2 ? "?" : "Data ";
  }
  EqnShowWindow(c);
  // Nothing is being edited yet: the Data check and the copy buttons wait
  // for the equation editor.
  c.eqn.chkData = false;
  c.eqn.chkDataEnabled = false;
  c.eqn.cmdCopyToEqnEnabled = false;
  c.eqn.cmdCopyToHistEnabled = false;
  c.chkGrid = AppOptions.showGrid != kFalse;
  c.optLarge = AppOptions.symbolSize == 4;
  c.optMedium = AppOptions.symbolSize == 3;
  c.optSmall = AppOptions.symbolSize == 2;
  FillSymbolGrid(c, w);
  SyncSignalButtons(c, signals);
  PUi().SetBusyPointer(false);
}

}  // namespace

std::string LogScaleName(int index) {
  return index >= 1 && index <= 4 ? kLogEntries[index - 1] : "";
}

std::string LogScaleEntry(bool xLog, bool yLog) { return LogScaleName(1 + (xLog ? 1 : 0) + (yLog ? 2 : 0)); }

std::string LogScaleCode(std::string_view entry) {
  if (entry == "x") return "-1,0";
  if (entry == "y") return "0,-1";
  if (entry == "x,y") return "-1,-1";
  return "0,0";
}

int HeaderKeyFilter(int ch) { return ch == ',' || ch == ';' ? '_' : ch; }

std::string HeaderTextFilter(std::string text) {
  for (char& ch : text) ch = static_cast<char>(HeaderKeyFilter(static_cast<unsigned char>(ch)));
  return text;
}

bool PanelListKeySwallowed(int ch) {
  if (ch != 24 && ch != 25) return false;
  PUi().Beep();
  return true;
}

void PanelLoad(SignalPanelControls& c) {
  PUi().SetBusyPointer(true);
  SetStatusText(kPanelLoadingText);
  c.plotTypeItems.clear();
  c.connTypeItems.clear();
  c.logScaleItems.clear();
  c.viewModeItems.clear();
  for (int i = 1; i <= 3; ++i) c.plotTypeItems.push_back(PlotTypeName(i));
  for (int i = 1; i <= 3; ++i) c.connTypeItems.push_back(ConnTypeName(i));
  for (int i = 1; i <= 4; ++i) c.logScaleItems.push_back(LogScaleName(i));
  for (int i = 1; i <= 4; ++i) c.viewModeItems.push_back(ViewAreaName(i));
  PUi().SetBusyPointer(false);
}

void PanelOpen(SignalPanelControls& c, int tab) {
  PUi().SetBusyPointer(true);
  SetStatusText(tab == 2 ? "Edit Symbols ..." : tab == 1 ? "Edit Equations ..." : "Edit Header ...");
  c.tab = tab;
  c.visible = true;
}

void PanelOpenForNewWindow(SignalPanelControls& c) {
  if (!CmdWindowAddAllowed()) return;
  SetStatusText("Adding new Window ... ");
  c.tag = "AddNewWindow";
  AppState.newWindowState = 1;
  c.visible = true;
}

void PanelActivate(SignalPanelControls& c) {
  PUi().SetBusyPointer(true);
  c.txtSigVisible = false;
  PUi().DoEvents();
  c.cboWindowItems.clear();
  for (int s = 1; s <= kMaxSlots; ++s) {
    const std::string& name = WindowTable[static_cast<size_t>(s)].dataSetName;
    std::string entry = TwoDigits(s);
    entry += "> ";
    entry.append(name, name.size() > 30 ? name.size() - 30 : 0);
    c.cboWindowItems.push_back(entry);
  }
  EqnFillHistory(c.eqn);
  int slot = TagSlot(c.cboWindowTag);
  CurrentWindow = static_cast<uint8_t>(slot == 0 ? 1 : slot);
  ShowWindow(c);
  SetStatusText("");
  if (AppState.newWindowState == 1) PanelAddWindow(c);
  PUi().SetBusyPointer(false);
}

void PanelWindowChosen(SignalPanelControls& c, int entry) {
  if (entry < 0 || entry >= kMaxSlots) return;
  CurrentWindow = static_cast<uint8_t>(entry + 1);
  ShowWindow(c);
}

void PanelCaptionChanged(SignalPanelControls& c, const std::string& text) {
  c.txtCaption = text;
  PlotWindow* w = Current();
  if (!w || !c.headerEnabled) return;
  // A slot is in use exactly while its window is shown, and an empty data
  // set name frees the slot: the window keeps its name until a new one is typed.
  if (text.empty()) {
    SetStatusText(std::string(kEmptyCaptionText) + w->dataSetName + "\"");
    return;
  }
  w->dataSetName = text;
}

void PanelCaptionLeft(SignalPanelControls& c) {
  PlotWindow* w = Current();
  if (w && c.headerEnabled && c.txtCaption.empty()) c.txtCaption = w->dataSetName;
}

void PanelSignalCellSelected(SignalPanelControls& c, int row, int col) {
  c.grdSigRow = row;
  c.grdSigCol = col;
  // Column 0 only labels the signals; the editor opens over names and units.
  if (!c.grdSigTag.empty() || row < 1 || row > static_cast<int>(c.grdSig.size()) || col < 1 || col > 2) return;
  c.txtSig = c.grdSig[static_cast<size_t>(row - 1)][static_cast<size_t>(col)];
  c.txtSigVisible = true;
}

void PanelSignalEdited(SignalPanelControls& c, const std::string& text) {
  c.txtSig = text;
  int row = c.grdSigRow;
  int col = c.grdSigCol;
  if (row < 1 || row > static_cast<int>(c.grdSig.size()) || col < 0 || col > 2) return;
  c.grdSig[static_cast<size_t>(row - 1)][static_cast<size_t>(col)] = text;
  PlotWindow* w = Current();
  if (!w || row - 1 > kMaxSignals) return;
  if (col == 1) w->signalNames[static_cast<size_t>(row - 1)] = text;
  if (col == 2) w->signalUnits[static_cast<size_t>(row - 1)] = text;
}

void PanelPlotTypeChosen(SignalPanelControls& c, const std::string& word) {
  c.cboPlotType = word;
  if (PlotWindow* w = Current(); w && PlotTypeCode(word) != 0) w->plotType = static_cast<uint8_t>(PlotTypeCode(word));
}

void PanelConnTypeChosen(SignalPanelControls& c, const std::string& word) {
  c.cboConnType = word;
  if (PlotWindow* w = Current(); w && ConnTypeCode(word) != 0) w->connType = static_cast<uint8_t>(ConnTypeCode(word));
}

void PanelViewModeChosen(SignalPanelControls& c, const std::string& word) {
  c.cboViewMode = word;
  if (PlotWindow* w = Current(); w && ViewAreaCode(word) != 0) w->viewArea = static_cast<int16_t>(ViewAreaCode(word));
}

void PanelLogScaleChosen(SignalPanelControls& c, const std::string& entry) {
  c.cboLogScale = entry;
  PlotWindow* w = Current();
  if (!w) return;
  std::string pair = LogScaleCode(entry);
  size_t comma = pair.find(',');
  w->xLog = ToFlag(LeadingNumber(pair.substr(0, comma)) != 0);
  w->yLog = ToFlag(LeadingNumber(pair.substr(comma + 1)) != 0);
}

void PanelAddSignal(SignalPanelControls& c) {
  PlotWindow* w = Current();
  if (!w || !SlotInUse(CurrentWindow) || w->numSignals >= kMaxSignals) return;
  int n = w->numSignals + 1;
  w->numSignals = static_cast<uint8_t>(n);
  w->equations[static_cast<size_t>(n)].assign(1, '?');
  LoadRequest.numSignals = static_cast<uint8_t>(n);
  MapAllSignals(CurrentWindow);
  ShowWindow(c);
}

void PanelDeleteSignal(SignalPanelControls& c) {
  PlotWindow* w = Current();
  if (!w || !SlotInUse(CurrentWindow) || w->numSignals < 2) return;
  int n = w->numSignals - 1;
  LoadRequest.numSignals = static_cast<uint8_t>(n);
  MapAllSignals(CurrentWindow);
  ShowWindow(c);
}

void PanelSymbolCellChosen(SignalPanelControls& c, int row, int col) {
  c.grdSymbDefRow = row;
  c.grdSymbDefCol = col;
  if (col == kSymbLine) c.grdTempLeftCol = 0;
  if (col == kSymbSymbol) c.grdTempLeftCol = 2;
  if (col == kSymbColor) c.grdTempLeftCol = 4;
}

void PanelPickerChosen(SignalPanelControls& c, int row, int col) {
  int r = c.grdSymbDefRow;
  PlotWindow* w = Current();
  if (!w || r < 1 || r > kMaxSignals || row < 0) return;
  SymbolDef& s = w->symbols[static_cast<size_t>(r)];
  SymbolGridRow& cell = c.grdSymbDef[static_cast<size_t>(r)];
  // An entry counts only in the column pair of the list the grid's column
  // edits: a colour picked for a line style would be no line style at all.
  int pair = col / 2;
  switch (c.grdSymbDefCol) {
    case kSymbLine:
      if (pair != 0 || row >= kPickerLines) return;
      s.lineType = static_cast<uint8_t>(row);
      cell.line = row;
      break;
    case kSymbSymbol:
      if (pair != 1 || row >= kPickerSymbols) return;
      s.pointType = static_cast<uint8_t>(row);
      cell.symbol = row;
      break;
    case kSymbColor:
      if (pair != 2 || row >= kPickerColors) return;
      s.color = ColorValue(ColorName(row + 1), 0);
      cell.color = row;
      break;
    default:
      break;
  }
}

void PanelSymbolSizeChosen(SignalPanelControls& c, int size) {
  if (size < 2 || size > 4) return;
  AppOptions.symbolSize = static_cast<uint8_t>(size);
  c.optLarge = size == 4;
  c.optMedium = size == 3;
  c.optSmall = size == 2;
}

void PanelShowGridChanged(SignalPanelControls& c, bool on) {
  c.chkGrid = on;
  AppOptions.showGrid = ToFlag(on);
}

void PanelCommentChanged(SignalPanelControls& c, const std::string& text) {
  c.txtComment = AppState.comment = text;
}
void PanelDateChanged(SignalPanelControls& c, const std::string& text) { c.txtDate = AppState.date = text; }
void PanelTimeChanged(SignalPanelControls& c, const std::string& text) { c.txtTime = AppState.time = text; }

void PanelAddDeleteWindow(SignalPanelControls& c) {
  if (!WorkMayStart()) return;
  if (c.cmdAddWindowCaption == kAddCaption) PanelAddWindow(c);
  else if (c.cmdAddWindowCaption == kDeleteCaption) PanelDeleteWindow(c);
}

void PanelAddWindow(SignalPanelControls& c) {
  const uint8_t before = CurrentWindow;
  const bool fromMenu = AppState.newWindowState == 1;
  WorkArray.Redim(0, 0);
  SetStatusText(kAddingWindowText);
  c.cmdAddWindowEnabled = false;
  c.cboWindowEnabled = false;
  c.cmdRedrawEnabled = false;
  int slot = 0;
  if (fromMenu) {
    for (int s = 1; s <= kMaxSlots && slot == 0; ++s)
      if (!SlotInUse(s)) slot = s;
  } else if (c.cboWindow >= 0 && c.cboWindow < kMaxSlots && !SlotInUse(c.cboWindow + 1)) {
    slot = c.cboWindow + 1;
  }
  auto giveUp = [&](uint8_t current) {
    EnableAddControls(c);
    CurrentWindow = current;
    c.cboWindowTag = current >= 1 ? std::to_string(current) : "";
    // The WorkArray was emptied for the new window: the current one gets
    // its samples back, or Close would take it for a window without data.
    LoadWorkArray(CurrentWindow);
    SetStatusText("");
    AppState.newWindowState = 0;
  };
  if (slot == 0) {
    // Every slot is in use: there is no place for a new window.
    if (fromMenu) PUi().MessageBox(kAllSlotsInUseText, MsgIcon::Information, MsgButtons::Ok, "");
    giveUp(before);
    return;
  }
  CurrentWindow = static_cast<uint8_t>(slot);
  c.cboWindowTag = std::to_string(slot);
  const PlotWindow record = WindowTable[static_cast<size_t>(slot)];
  const LoadRequestRecord request = LoadRequest;
  const std::string date = AppState.date, time = AppState.time;
  InitWindowRecord(0, slot);
  ResetLoadRequest();
  std::string answer = "Window_" + std::to_string(slot);
  bool ok = PUi().InputBox("Enter caption for new Window #" + IntText(slot), kAddWindowTitle, answer);
  if (!ok || answer.empty()) {
    // Nothing is created: the slot, the pending load and the data set's
    // date and time stay as they were.
    WindowTable[static_cast<size_t>(slot)] = record;
    LoadRequest = request;
    AppState.date = date;
    AppState.time = time;
    giveUp(fromMenu ? static_cast<uint8_t>(slot) : before);
    return;
  }
  PlotWindow& w = WindowTable[static_cast<size_t>(slot)];
  // The caption goes into data file headers as the caption box's text does.
  w.dataSetName = HeaderTextFilter(answer);
  w.numSignals = 1;
  w.numSamples = 100;
  LoadRequest.numSignals = 1;
  AppState.busyCode = kBusySizing;
  MapAllSignals(slot);
  CreatePlotWindow();
  PMdi().TileHorizontal();
  c.tab = 0;
  c.visible = true;
  if (fromMenu) {
    AppState.newWindowState = 2;
    PanelActivate(c);
  }
  AppState.newWindowState = 2;
  // The new window takes the focus and the panel comes back to the front,
  // which shows the new window in it; a tool window that never lost the
  // focus gets no such activation, so it is run here.
  if (!fromMenu) PanelActivate(c);
  PUi().DoEvents();
  c.cmdDelSigEnabled = false;
  AppState.busyCode = kBusyIdle;
}

void PanelDeleteWindow(SignalPanelControls& c) {
  int slot = CurrentWindow;
  if (SlotInUse(slot) && QueryUnloadPlotWindow(slot)) UnloadPlotWindow(slot);
  PanelActivate(c);
}

void PanelRedraw(SignalPanelControls& c) {
  (void)c;
  if (!WorkMayStart()) return;
  if (WindowLacksData(CurrentWindow)) {
    // A new window before its first Evaluate: no ranges, nothing to draw.
    PUi().MessageBox(kNoSamplesYetText, MsgIcon::Information, MsgButtons::Ok, "");
    return;
  }
  AppState.newWindowState = 0;
  EnableWindowCommands(true);
  SwitchContext();
  if (!SlotInUse(CurrentWindow)) return;
  try {
    Rescale(1);
  } catch (const Fault& f) {
    ReportOperationError(f.text(), "Rescale");
    return;
  }
  try {
    ApplyViewArea();
  } catch (const Fault&) {
    // A window never drawn has no plot area to fit yet; the drawing below
    // computes it and fits the view itself (and reports what fails there).
  }
  DrawPlot();
}

bool WindowLacksData(int slot) {
  if (!SlotInUse(slot)) return false;
  // Samples exist when either the WorkArray or the slot's storage holds
  // rows; a loaded window with one or two samples is data all the same.
  int held = std::max(WorkArray.samples, SlotSamples[static_cast<size_t>(slot)].samples);
  return held < 2 && WindowTable[static_cast<size_t>(slot)].numSamples > held;
}

void PanelClose(SignalPanelControls& c) {
  // While work runs the WorkArray holds that work's samples: the window is
  // judged by its own storage only, and the work keeps its busyCode.
  if (WindowLacksData(CurrentWindow) && !WorkRunning()) {
    std::string entry = c.cboWindow >= 0 && c.cboWindow < static_cast<int>(c.cboWindowItems.size())
                            ? c.cboWindowItems[static_cast<size_t>(c.cboWindow)]
                            : std::string();
    PUi().MessageBox("Window:'" + entry + "' does not contain valid data and will be removed.",
                     MsgIcon::Information, MsgButtons::Ok, "");
    AppState.newWindowState = 0;
    UnloadPlotWindow(CurrentWindow);
  }
  // Closing ends the definition of a new window whatever it held.
  AppState.newWindowState = 0;
  ClearStaleBusyCode();
  EnableAddControls(c);
  c.visible = false;
}

void PanelDeactivate(SignalPanelControls& c) {
  c.txtSigVisible = false;
  c.grdSigRow = 0;
  c.eqn.txtEqnVisible = false;
  c.eqn.grdEqnRow = 0;
}
