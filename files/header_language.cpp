#include "files/header_language.h"

#include <algorithm>

#include "core/commands.h"
#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "core/window_data.h"
#include "files/data_reader.h"
#include "files/name_tables.h"
#include "files/settings.h"
#include "files/value_split.h"
#include "platform/platform.h"
#include "plot/scaling.h"
#include "core/hooks.h"

std::string LoadStepText;

namespace {
HeaderHooks g_hooks;
}  // namespace

HeaderHooks& HeaderHook() { return g_hooks; }
std::array<bool, 13> EntrySlotsUsed{};

// Does not return. The reason is stored before the throw because the exception itself carries no
// text.
void StopLoad(const std::string& reason) {
  LoadStepText = reason;
  throw LoadStopped();
}

namespace {

// ApplyHeaderLine tests this: a keyword with 15 values passes, a 16th value raises a subscript
// fault.
constexpr int kMaxSimpleTokens = 16;  // keyword included

// substr shortens the count to what is there, so a text shorter than the prefix compares unequal
// and reads nothing past its end.
bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Removes spaces only; a leading tab stays. The result is a view into the caller's text and lives
// no longer than that text.
std::string_view LeadingBlanksRemoved(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return s.substr(b);
}

// The window slot of entry k of a multi-window line; the slot must exist.
int EntrySlot(int k) {
  // Entries count from 1: with firstLoadWindow 3, entry 2 goes to slot 4. With firstLoadWindow 0,
  // entry 1 would be slot 0 and raises the fault below.
  int slot = AppState.firstLoadWindow + k - 1;
  if (slot < 1 || slot > kMaxSlots) throw Fault(FaultCode::SubscriptRange);
  // Marked only after the range test, which also keeps the index inside the array.
  EntrySlotsUsed[static_cast<size_t>(slot)] = true;
  return slot;
}

// Asked wherever a command must behave differently from a header line of a load.
bool InCommand() { return LinkState == 3; }

// A command entry that needs a window while none is open says so (the box
// becomes the command's negative answer).
bool NoWindowForCommand(const std::string& line) {
  if (InCommand())
    PUi().MessageBox("No window is open for the command '" + line + "'", MsgIcon::Exclamation, MsgButtons::Ok, "");
  // True lets a handler return this result directly as "recognised". Outside a command the line is
  // passed over without a box.
  return true;
}

double Number(std::string_view value) { return LeadingNumber(value); }

// A value read as a boolean: "true"/"false" in any case, or a number (true
// when not 0). Anything else is a type mismatch.
bool BooleanValue(std::string_view value) {
  // Trimmed and lower-cased once, so the tests below need only lower-case letters, including the
  // exponent mark.
  std::string t = ToLower(Trim(value));
  if (t == "true") return true;
  if (t == "false") return false;
  // A number as a whole: sign, digits, point, exponent, nothing else.
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, digits = true;
  if (i < t.size() && t[i] == '.') ++i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, digits = true;
  // "d" is taken as an exponent mark as well as "e", so "1d0" has the form of a number.
  if (digits && i < t.size() && (t[i] == 'e' || t[i] == 'd')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool expDigits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, expDigits = true;
    // An exponent mark without digits, as in "1e", spoils the number although digits came before
    // it.
    if (!expDigits) digits = false;
  }
  // Rejects text left over ("1x"), a lone sign or point, and an empty value, so a caller with an
  // optional value must test for empty first.
  if (!digits || i != t.size()) throw Fault(FaultCode::TypeMismatch);
  return LeadingNumber(t) != 0.0;
}

// What one header line offers to the keyword handlers.
struct Entry {
  // Both are references to strings of ApplyHeaderLine, so an Entry must not outlive that call.
  const std::string& line;   // as written
  const std::string& lower;  // lower-case copy for the keyword tests
  // Simple form: the tokens of the whole line (0 is the keyword).
  std::vector<std::string> tokens;
  // Multi form.
  EntryTable table;
  // The number of window entries, and below it the number of values in the longest entry, at most
  // kMaxSignals. Both stay 0 in the other forms.
  int entries = 0;
  int values = 0;

  // A missing token reads as an empty string, so handlers can ask for any position without
  // checking how many there are. The static string gives the returned reference something lasting
  // to point at.
  const std::string& Value(int j) const {
    static const std::string empty;
    return j >= 0 && j < static_cast<int>(tokens.size()) ? tokens[static_cast<size_t>(j)] : empty;
  }
  std::string LowerValue(int j) const { return ToLower(Value(j)); }
  // j is the value and k the window entry, both counted from 1.
  const std::string& Cell(int j, int k) const { return table.at(j, k); }
};

// How the line is split before the handler runs. None splits nothing: the handler has only the
// line and its lower-case copy.
enum class Form { None, Simple, Multi };
// The file types for which a recognised line passes without a question. It does not decide whether
// the handler runs.
enum class Quiet { All, Native, Dadisp };

// A handler returns false when the line is not recognised after all.
using Handler = bool (*)(Entry&);

// One row of the keyword table. The handler is also the row's identity for IsCommandEntry, which
// compares function pointers.
struct Keyword {
  const char* names[2];   // the line begins with one of them
  const char* notName;    // ... but not with this one
  Form form;
  Quiet quiet;
  const char* stepText;   // nullptr: LoadStepText is left alone
  Handler apply;
};

// Handlers that work on the current window test this before they index WindowTable with
// CurrentWindow.
bool HasWindow() { return SlotInUse(CurrentWindow); }

bool ApplyDataSet(Entry& e) {
  for (int k = 1; k <= e.entries; ++k)
    // An empty name would free the slot; the default name stays then.
    if (!e.Cell(1, k).empty()) WindowTable[EntrySlot(k)].dataSetName = e.Cell(1, k);
  return true;
}

// Stores the file column for each signal of each window. Reading an entry stops at its first empty
// cell, so "3,1,,5" maps two signals and ignores the 5.
bool ApplyMap(Entry& e) {
  if (InCommand()) {
    // A map chooses the columns of data being read; an open window has none.
    PUi().MessageBox("A map entry applies to data being loaded, not to open windows: '" + e.line + "'",
                     MsgIcon::Exclamation, MsgButtons::Ok, "");
    return true;
  }
  if (e.entries > 0) LoadRequest.mapGiven = kTrue;
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    int j = 1;
    for (; j <= kMaxEntryValues && !e.Cell(j, k).empty(); ++j) {
      // The map ends with a 0 cell: 6 columns fill it.
      if (j > kMaxSignals) throw Fault(FaultCode::SubscriptRange);
      // Ends as the number of the last entry that named at least one column; an entry without
      // columns does not change it.
      AppState.loadWindowCount = static_cast<uint8_t>(k);
      w.numSignals = static_cast<uint8_t>(j);
      w.signalMap[static_cast<size_t>(j)] = ToByte(Number(e.Cell(j, k)));
    }
    // After two columns j is 3, so the 0 goes into cell 3. An entry without columns gets the 0 in
    // cell 1 and keeps its old signal count.
    w.signalMap[static_cast<size_t>(j)] = 0;
  }
  return true;
}

bool ApplyDate(Entry& e) {
  // A line without a value empties the date.
  AppState.date = e.Value(1);
  return true;
}

bool ApplyTime(Entry& e) {
  AppState.time = e.Value(1);
  return true;
}

// Each of the four values is tested on its own, and a word that matches nothing leaves its field
// as it was, so values may be left empty.
bool ApplyPlotType(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    std::string v1 = ToLower(e.Cell(1, k)), v2 = ToLower(e.Cell(2, k));
    std::string v3 = ToLower(e.Cell(3, k)), v4 = ToLower(e.Cell(4, k));
    if (StartsWith(v1, "rect")) w.plotType = 1;
    if (StartsWith(v1, "hist")) w.plotType = 2;
    if (StartsWith(v1, "polar")) w.plotType = 3;
    if (StartsWith(v2, "step")) w.connType = 1;
    if (StartsWith(v2, "line")) w.connType = 2;
    if (StartsWith(v2, "curve")) w.connType = 3;
    // Later tests override earlier ones: "Data-Axis-Legend" gives 3.
    if (Contains(v3, "data")) w.viewArea = 1;
    if (Contains(v3, "axis")) w.viewArea = 2;
    if (Contains(v3, "legend")) w.viewArea = 3;
    if (Contains(v3, "full")) w.viewArea = 4;
    // The grid is one option for the whole program, not part of a window: with several entries the
    // last one that names it wins.
    if (StartsWith(v4, "nogrid")) AppOptions.showGrid = kFalse;
    if (StartsWith(v4, "grid")) AppOptions.showGrid = kTrue;
  }
  return true;
}

// "deg" and "db20" ask for a conversion after the load.
void ApplyConversion(PlotWindow& w, const std::string& lowerValue) {
  // Shared by operation and set_y. Other words leave the conversion as it was.
  if (StartsWith(lowerValue, "deg")) w.loadConversion = 5;
  if (StartsWith(lowerValue, "db20")) w.loadConversion = 4;
}

bool ApplyOperation(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    std::string v1 = ToLower(e.Cell(1, k));
    if (StartsWith(v1, "spec")) w.loadOperation = 1;
    if (StartsWith(v1, "integ")) w.loadOperation = 2;
    if (StartsWith(v1, "diff")) w.loadOperation = 3;
    // The same word is tested for a conversion, so "operation=deg" sets a conversion and leaves
    // loadOperation alone.
    ApplyConversion(w, v1);
  }
  return true;
}

bool ApplyPrint(Entry& e) {
  OutputTarget = 1;
  // "print" without a value chooses the output target and keeps the page setting. The test is
  // needed because BooleanValue faults on empty text.
  if (!e.Value(1).empty()) PrintSettings.fitPage = ToFlag(BooleanValue(e.Value(1)));
  return true;
}

// set_x and set_y: a given low or high end is stored; the third value
// chooses the log axis.
// follow=on or off: the window follows its file (Display, Follow File).
bool ApplyFollow(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    std::string v = ToLower(Trim(e.Cell(1, k)));
    // Any other word leaves the slot's request unchanged, so a missing value does not count as
    // "off".
    if (v == "on" || v == "off") FollowHeaderRequest[static_cast<size_t>(EntrySlot(k))] = v == "on" ? 1 : 0;
  }
  return true;
}

bool ApplySetX(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    if (!e.Cell(1, k).empty()) w.xMin = ToSingle(Number(e.Cell(1, k)));
    if (!e.Cell(2, k).empty()) w.xMax = ToSingle(Number(e.Cell(2, k)));
    // Unlike the two ends, the log choice is written each time: a line without a third value makes
    // the axis linear.
    w.xLog = ToFlag(StartsWith(ToLower(e.Cell(3, k)), "log"));
  }
  return true;
}

bool ApplySetY(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    if (!e.Cell(1, k).empty()) w.yMin = ToSingle(Number(e.Cell(1, k)));
    if (!e.Cell(2, k).empty()) w.yMax = ToSingle(Number(e.Cell(2, k)));
    std::string v3 = ToLower(e.Cell(3, k));
    w.yLog = ToFlag(StartsWith(v3, "log"));
    // The third value has two uses: "log" sets the log axis, while "db20" or "deg" gives a linear
    // axis and a conversion after the load.
    ApplyConversion(w, v3);
  }
  return true;
}

bool ApplyDisplay(Entry& e) {
  // While the main window is sized its resize handlers must not redraw;
  // afterwards the interlock goes back to what it was (a running load).
  const int16_t busy = AppState.busyCode;
  // The words are looked for in the whole line and in this order, so "max" wins over "min". "icon"
  // minimizes the main window, while "min" gives it its smallest size.
  if (Contains(e.lower, "max")) {
    PMdi().PlaceMainWindow(MainPlacement::Maximized, 0, 0, 0, 0);
  } else if (Contains(e.lower, "icon")) {
    PMdi().PlaceMainWindow(MainPlacement::Minimized, 0, 0, 0, 0);
  } else if (Contains(e.lower, "min")) {
    AppState.busyCode = kBusySizing;
    PMdi().PlaceMainWindow(MainPlacement::Smallest, 0, 0, 0, 0);
    AppState.busyCode = busy;
  } else {
    // The four numbers are converted before the busy code changes, so a fault in one of them
    // leaves the interlock as it was.
    int left = ToLong(Number(e.Value(1)));
    int top = ToLong(Number(e.Value(2)));
    int width = ToLong(Number(e.Value(3)));
    int height = ToLong(Number(e.Value(4)));
    AppState.busyCode = kBusySizing;
    PMdi().PlaceMainWindow(MainPlacement::Bounds, left, top, width > 0 ? width : 0,
                           height > 0 ? height : 0);
    AppState.busyCode = busy;
  }
  return true;
}

bool ApplySample(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    // Index 0 of the names and units belongs to the X axis; the signals start at 1.
    if (!e.Cell(1, k).empty()) w.signalNames[0] = e.Cell(1, k);
    if (!e.Cell(2, k).empty()) w.signalUnits[0] = e.Cell(2, k);
    // The count is taken only while none is known, so an earlier num_samp line or an earlier entry
    // keeps its value.
    if (!e.Cell(3, k).empty() && LoadRequest.numSamples == 0)
      LoadRequest.numSamples = ToShort(Number(e.Cell(3, k)));
  }
  return true;
}

bool ApplySignal(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    // Runs to the longest entry's count, so shorter entries are filled with empty names:
    // "signal=a,b,c;d" gives the second window "d" and clears its names 2 and 3.
    for (int j = 1; j <= e.values; ++j) w.signalNames[static_cast<size_t>(j)] = e.Cell(j, k);
  }
  return true;
}

bool ApplyUnit(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    // As with the names, cells missing from a shorter entry clear the units in their places.
    for (int j = 1; j <= e.values; ++j) w.signalUnits[static_cast<size_t>(j)] = e.Cell(j, k);
  }
  return true;
}

bool ApplySymbPoint(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    for (int j = 1; j <= e.values; ++j)
      w.symbols[static_cast<size_t>(j)].pointType = PointTypeCode(e.Cell(j, k));
  }
  return true;
}

bool ApplySymbLine(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    for (int j = 1; j <= e.values; ++j)
      w.symbols[static_cast<size_t>(j)].lineType = LineTypeCode(e.Cell(j, k));
  }
  return true;
}

bool ApplySymbColor(Entry& e) {
  for (int k = 1; k <= e.entries; ++k) {
    PlotWindow& w = WindowTable[EntrySlot(k)];
    for (int j = 1; j <= e.values; ++j)
      w.symbols[static_cast<size_t>(j)].color = ColorValue(e.Cell(j, k), 0);
  }
  return true;
}

// Accepts a line that needs no action, so that it is recognised and can pass without a question.
bool NoEffect(Entry&) { return true; }

bool ApplyVertUnit(Entry& e) {
  // The line has no window entries; its units go to the first window of the load.
  PlotWindow& w = WindowTable[EntrySlot(1)];
  // Units beyond the 6 signals of a window have no signal to go to.
  int n = std::min(static_cast<int>(e.tokens.size()) - 1, kMaxSignals);
  // Units beyond those given stay as they are. A line without a separator has no tokens, which
  // makes n -1, and the loop does not run.
  for (int j = 1; j <= n; ++j) w.signalUnits[static_cast<size_t>(j)] = e.Value(j);
  return true;
}

bool ApplyHorzUnit(Entry& e) {
  WindowTable[EntrySlot(1)].signalUnits[0] = e.Value(1);
  return true;
}

bool ApplyInterval(Entry& e) {
  // Set even when the number below is not positive and is therefore ignored.
  LoadRequest.intervalGiven = kTrue;
  double n = Number(e.Value(1));
  if (n > 0) {
    bool rate = StartsWith(e.lower, "sample_rate");
    // One handler serves both keywords, so the line's own beginning tells which it is: a
    // sample_rate of 50 is stored as an interval of 0.02.
    LoadRequest.interval = ToSingle(rate ? CheckedDivide(1.0, n) : n);
    LoadRequest.xStart = ToSingle(Number(e.Value(2)));
  }
  return true;
}

bool ApplyFileType(Entry& e) {
  std::string v = e.LowerValue(1);
  if (Contains(v, "ascii")) {
    LoadRequest.binary = kFalse;
    return true;
  }
  if (Contains(v, "binary") || Contains(v, "float")) {
    LoadRequest.binary = kTrue;
    return true;
  }
  // A type that is neither makes the line unrecognised, and the user is asked about it.
  return false;
}

bool ApplyNumSig(Entry& e) {
  double n = Number(e.Value(1));
  // Zero and negative counts are ignored and the request keeps what it had.
  if (n > 0) LoadRequest.numSignals = ToByte(n);
  return true;
}

bool ApplyNumSamp(Entry& e) {
  double n = Number(e.Value(1));
  // Replaces an earlier count, where a sample line only fills in a missing one.
  if (n > 0) LoadRequest.numSamples = ToShort(n);
  return true;
}

bool ApplyExit(Entry&) {
  // Only sets the flag; the lines that follow are still applied.
  ExitAfterLoad = kTrue;
  return true;
}

bool ApplyActive(Entry& e) {
  if (!HasWindow()) return NoWindowForCommand(e.line);
  PlotWindow& w = WindowTable[CurrentWindow];
  w.cursorX = 32767;
  w.cursorY = 32767;
  CallHook(g_hooks.drawMarker);
  if (!Contains(e.lower, "off")) {
    WindowForms[CurrentWindow].plotEnabled = true;
    Commands.active = true;
    PMdi().CommandsChanged();
    PMdi().FocusPlotWindow(CurrentWindow);
  } else {
    SetStatusText("");
    Commands.active = false;
    WindowForms[CurrentWindow].plotEnabled = false;
    PMdi().CommandsChanged();
  }
  return true;
}

bool ApplyRedraw(Entry& e) {
  if (!HasWindow()) return NoWindowForCommand(e.line);
  CallHook(g_hooks.drawPlot);
  return true;
}

bool ApplyRescale(Entry& e) {
  if (!HasWindow()) return NoWindowForCommand(e.line);
  Rescale(1);
  if (Commands.autoRedraw) CallHook(g_hooks.drawPlot);
  return true;
}

bool ApplyOpenFile(Entry& e) {
  // Link data fill the link's own window: they open no other file.
  if (LinkState == -1 || !Contains(e.line, ".")) return true;
  // The path keeps its case: file names on this system are case-sensitive.
  std::string path = Trim(e.line.size() > 10 ? std::string_view(e.line).substr(10) : std::string_view());
  Commands.autoRedraw = true;
  PMdi().CommandsChanged();
  // Leaves command mode before the nested file is read, so its header lines prepare windows as a
  // load does instead of asking for open ones.
  LinkState = 0;
  ReadNestedDataFile(path);
  LinkState = 2;
  return true;
}

bool ApplySave(Entry&) {
  SetStatusText("Saving settings");
  WriteSettings();
  SetStatusText("");
  return true;
}

bool ApplyRestore(Entry&) {
  SetStatusText("Restoring Settings");
  bool autoRedraw = Commands.autoRedraw;
  // Switched off so that nothing redraws automatically while settings are only partly read. The
  // value from before the read is put back afterwards.
  Commands.autoRedraw = false;
  AppState.busyCode = kBusySizing;
  ReadSettings();
  // Brings the current window in line with Commands.active as it stands after the read.
  if (HasWindow()) WindowForms[CurrentWindow].plotEnabled = Commands.active;
  Commands.autoRedraw = autoRedraw;
  PMdi().CommandsChanged();
  return true;
}

bool ApplyReset(Entry&) {
  ResetLoadRequest();
  return true;
}

bool ApplyMarker(Entry& e) {
  if (!HasWindow()) return NoWindowForCommand(e.line);
  PlotWindow& w = WindowTable[CurrentWindow];
  if (e.Value(3).empty()) {
    if (!e.Value(1).empty()) w.markerSample = ToShort(Number(e.Value(1)));
    if (!e.Value(2).empty()) w.markerSignal = ToByte(Number(e.Value(2)));
  }
  if (LinkState == 3) {
    if (!e.Value(3).empty())
      CallHook(g_hooks.toggleReference);
    else
      CallHook(g_hooks.drawMarker);
  }
  return true;
}

bool ApplyZoom(Entry& e) {
  std::string v1 = e.LowerValue(1), v2 = e.LowerValue(2);
  if (Contains(v2, "real")) {
    Commands.viewRedraw = true;
    Commands.autoRedrawEnabled = true;
  }
  if (Contains(v2, "view")) {
    Commands.viewRedraw = false;
    Commands.autoRedrawEnabled = false;
  }
  PMdi().CommandsChanged();
  if (!HasWindow()) return v1.empty() ? true : NoWindowForCommand(e.line);
  if (Contains(v1, "in")) CallHook(g_hooks.zoomAtMarker, true);
  if (Contains(v1, "out")) CallHook(g_hooks.zoomAtMarker, false);
  const struct { const char* word; int16_t area; } areas[] = {
      {"full", 4}, {"data", 1}, {"axis", 2}, {"legend", 3}};
  for (const auto& a : areas) {
    if (!Contains(v1, a.word)) continue;
    WindowTable[CurrentWindow].viewArea = a.area;
    SyncViewMenu();
    ApplyViewArea();
    CallHook(g_hooks.drawPlot);
  }
  if (LinkState == 3) CallHook(g_hooks.drawMarker);
  return true;
}

// The reader handles interlaced data only: a storage declaration of that
// kind is accepted, any other is questioned.
bool ApplyStorageMode(Entry& e) {
  // Starts at 1 to skip the keyword. One matching value anywhere in the line is enough.
  for (size_t j = 1; j < e.tokens.size(); ++j)
    if (ToLower(Trim(e.tokens[j])) == "interlaced") return true;
  return false;
}

// Every keyword, in the order of the tests. Every test that matches acts.
// Entries whose numbers go into fixed-size fields carry a step text, so that
// a value that does not fit is reported with the line it came from.
const Keyword kKeywords[] = {
    {{"dataset", nullptr}, nullptr, Form::Multi, Quiet::All, "Reading DATASET line", ApplyDataSet},
    {{"map", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading MAP_WIN line", ApplyMap},
    {{"date", nullptr}, nullptr, Form::Simple, Quiet::All, "Reading DATE line", ApplyDate},
    {{"time", nullptr}, nullptr, Form::Simple, Quiet::All, "Reading TIME line", ApplyTime},
    {{"plot_type", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading PLOT_TYPE line", ApplyPlotType},
    {{"operation", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading OPERATION line", ApplyOperation},
    {{"print", nullptr}, nullptr, Form::Simple, Quiet::Native, "Reading PRINT line", ApplyPrint},
    {{"set_x", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading SET_X line", ApplySetX},
    {{"set_y", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading SET_Y line", ApplySetY},
    {{"display", nullptr}, nullptr, Form::Simple, Quiet::Native, "Reading DISPLAY line", ApplyDisplay},
    {{"sample", nullptr}, "sample_rate", Form::Multi, Quiet::Native, "Reading SAMPLE line", ApplySample},
    {{"signal", "chan_name"}, nullptr, Form::Multi, Quiet::All, "Reading SIGNAL line", ApplySignal},
    {{"follow", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading FOLLOW line", ApplyFollow},
    {{"unit", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading UNIT line", ApplyUnit},
    {{"symb_point", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading SYMB_POINT line", ApplySymbPoint},
    {{"symb_line", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading SYMB_LINE line", ApplySymbLine},
    {{"symb_color", nullptr}, nullptr, Form::Multi, Quiet::Native, "Reading SYMB_COLOR line", ApplySymbColor},
    {{"version", "data_type"}, nullptr, Form::None, Quiet::Dadisp, nullptr, NoEffect},
    {{"vert_unit", nullptr}, nullptr, Form::Simple, Quiet::All, "Reading VERT_UNIT line", ApplyVertUnit},
    {{"horz_unit", nullptr}, nullptr, Form::Simple, Quiet::All, "Reading HORZ_UNIT line", ApplyHorzUnit},
    {{"interval", "sample_rate"}, nullptr, Form::Simple, Quiet::All, "Reading INTERVAL line", ApplyInterval},
    {{"file_type", nullptr}, nullptr, Form::Simple, Quiet::All, nullptr, ApplyFileType},
    {{"num_sig", nullptr}, nullptr, Form::Simple, Quiet::All, "Reading NUM_SIG line", ApplyNumSig},
    {{"num_samp", nullptr}, nullptr, Form::Simple, Quiet::All, "Reading NUM_SAMP line", ApplyNumSamp},
    {{"exit", nullptr}, nullptr, Form::None, Quiet::Native, nullptr, ApplyExit},
    {{"active", nullptr}, nullptr, Form::None, Quiet::Native, nullptr, ApplyActive},
    {{"redraw", nullptr}, nullptr, Form::None, Quiet::Native, nullptr, ApplyRedraw},
    {{"rescale", nullptr}, nullptr, Form::None, Quiet::Native, nullptr, ApplyRescale},
    {{"open_file", nullptr}, nullptr, Form::None, Quiet::Native, nullptr, ApplyOpenFile},
    {{"save", nullptr}, nullptr, Form::None, Quiet::Native, nullptr, ApplySave},
    {{"restore", nullptr}, nullptr, Form::None, Quiet::Native, nullptr, ApplyRestore},
    {{"reset", nullptr}, nullptr, Form::None, Quiet::Native, nullptr, ApplyReset},
    {{"marker", nullptr}, nullptr, Form::Simple, Quiet::Native, "Reading MARKER line", ApplyMarker},
    {{"zoom", nullptr}, nullptr, Form::Simple, Quiet::Native, nullptr, ApplyZoom},
    {{"auto", nullptr}, nullptr, Form::None, Quiet::Native, nullptr, NoEffect},
    {{"storage_mode", nullptr}, nullptr, Form::Simple, Quiet::Dadisp, nullptr, ApplyStorageMode},
};

// Only the beginning of the line is compared, so longer words match too. That is why "sample" must
// exclude "sample_rate", which has its own row. A line with leading blanks matches nothing.
bool Matches(const Keyword& k, std::string_view lower) {
  if (k.notName && StartsWith(lower, k.notName)) return false;
  for (const char* name : k.names)
    if (name && StartsWith(lower, name)) return true;
  return false;
}

bool QuietFor(Quiet q) {
  switch (q) {
    case Quiet::All: return true;
    // An exact comparison in which case counts.
    case Quiet::Native: return LoadRequest.fileType == "Vantorel";
    case Quiet::Dadisp: return LoadRequest.fileType == "DADiSP";
  }
  return false;
}

void ApplyComment(const std::string& line) {
  LoadStepText = "Reading COMMENT line";
  // "comment" and one separator take 8 characters.
  std::string text = line.size() > 8 ? line.substr(8) : std::string();
  size_t comma = text.find(',');
  // Only the text before the first comma is kept: "comment=Run 4, cold" stores "Run 4". With
  // nothing left, the file's path takes its place below.
  if (comma != std::string::npos) text.erase(comma);
  AppState.comment = text.empty() ? LoadRequest.path : text;
  Commands.commentSlot = AppState.firstLoadWindow;
}

// The question for a line that no keyword accepted quietly. Tab, "/", "#"
// (a comment as other tools write them), "," and double-quote lines and
// empty lines pass silently.
void AskAboutLine(const std::string& line, const std::string& lower) {
  if (line.empty()) return;
  char c = line[0];
  if (c == '\t' || c == '/' || c == '#' || c == ',' || c == '"') return;
  MsgAnswer a = PUi().MessageBox("Unrecognized data header keyword. File type: " + LoadRequest.fileType +
                                     "\n'" + lower + "'\nContinue anyway ?",
                                 MsgIcon::Information, MsgButtons::OkCancel, "");
  // Cancel throws, so neither the rest of this line's handling nor the caller's next line is
  // reached.
  if (a == MsgAnswer::Cancel) StopLoad("User abort");
}

// Tells the entries that act on the screen, the output or the program from those that describe
// data. Handlers are compared, not names, so a new keyword that uses one of them is covered too. A
// new command handler must be added to this list.
bool IsCommandEntry(const Keyword& k) {
  for (Handler h : {ApplyPrint, ApplyDisplay, ApplyExit, ApplyActive, ApplyRedraw, ApplyRescale, ApplySave,
                    ApplyRestore, ApplyMarker, ApplyZoom})
    if (k.apply == h) return true;
  return false;
}

}  // namespace

// While true, ApplyHeaderLine counts command entries as accepted without running them. open_file
// and reset are not among these and still run.
bool HeaderCommandsHeld = false;

// Gives a slot a fresh record before the first entry is stored in it. The prepared flag makes this
// happen once, so later lines do not wipe what earlier ones set.
void PrepareLoadWindow(int slot) {
  InitWindowRecord(0, slot);
  PlotWindow& w = WindowTable[slot];
  for (int k = 1; k <= kMaxSignals; ++k) w.signalUnits[static_cast<size_t>(k)].clear();
  w.prepared = kTrue;
}

// Gives the separator's position counted from 1, or 0 for a line of blanks without "=". Without
// "=" the blank after the keyword separates if it comes before any ";", "," or tab: "zoom in"
// gives 5.
int KeywordSeparator(std::string_view line) {
  if (line.find('=') == std::string_view::npos) {
    // Leading blanks are skipped, or the first of them would be taken for the separator.
    size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0;
    size_t blank = line.find(' ', start);
    size_t other = line.find_first_of(";,\t");
    if (blank != std::string_view::npos && (other == std::string_view::npos || blank < other))
      return static_cast<int>(blank) + 1;
  }
  return FindSeparator(line);
}

std::vector<std::string> HeaderTokens(std::string_view line) {
  std::vector<std::string> tokens;
  int p = KeywordSeparator(line);
  // Without a separator the list is empty and lacks even the keyword.
  if (p == 0) return tokens;
  // The position counts from 1, so p - 1 characters precede the separator and the values start at
  // index p. For "zoom in" p is 5, which gives "zoom" and "in".
  tokens.emplace_back(LeadingBlanksRemoved(line.substr(0, static_cast<size_t>(p - 1))));
  std::vector<std::string_view> fields;
  SplitFields(line.substr(std::min(static_cast<size_t>(p), line.size())), fields);
  // The fields are views into the line, so they are copied into strings that can outlive it.
  for (std::string_view f : fields) tokens.emplace_back(f);
  return tokens;
}

// Fills the table with value j of window entry k and readies the slots: a load prepares them, a
// command requires them to be open. The line is taken by value because it is extended here, while
// the messages show it as written.
void SplitWindowEntries(std::string line, EntryTable& table, int& entryCount, int& valueCount) {
  table = EntryTable{};
  entryCount = 0;
  valueCount = 0;
  const std::string written = line;
  size_t semi = line.find(';');
  if (semi != std::string::npos) {
    size_t eq = line.find('=');
    if (eq != std::string::npos && semi < eq) {
      PUi().MessageBox("Error: ';' found before '=' in multi-window entry\n[" + written + "]",
                       MsgIcon::Critical, MsgButtons::Ok, "");
      // The table is empty and both counts are 0 here, so the handler's loops do nothing.
      return;
    }
    // "signal=a;b" becomes "signal=a;b;" and gives two entries; the loop ends once nothing follows
    // the last ";".
    line += ';';  // every entry ends with ";"
  }
  int p = KeywordSeparator(line);
  std::string_view rest = std::string_view(line).substr(std::min(static_cast<size_t>(p), line.size()));
  std::vector<std::string_view> fields;
  int entries = 0;
  while (!rest.empty()) {
    std::string_view entry;
    size_t end = rest.find(';');
    if (end == std::string_view::npos) {
      entry = rest;  // the line had no ";" at all: one entry
      rest = {};
    } else {
      entry = rest.substr(0, end);
      rest.remove_prefix(end + 1);
    }
    ++entries;
    int n = SplitFields(entry, fields);
    if (n > kMaxEntryValues) throw Fault(FaultCode::SubscriptRange);
    // Entries past the last slot are still counted, for the message below, but have no place in
    // the table.
    if (entries <= kMaxSlots)
      for (int j = 1; j <= n; ++j) table.at(j, entries) = std::string(fields[static_cast<size_t>(j - 1)]);
    valueCount = std::max(valueCount, n);
  }
  if (entries > kMaxSlots) {
    PUi().MessageBox("Error: more Windows have been specified than are allowed: 12\n" + written,
                     MsgIcon::Critical, MsgButtons::Ok, "");
    entries = kMaxSlots;
  }
  if (valueCount > kMaxSignals) {
    PUi().MessageBox("Error: more Signals have been specified than are allowed: 6\n" + written,
                     MsgIcon::Critical, MsgButtons::Ok, "");
    // Keeps the handlers' loops inside a window's signals. The extra cells stay in the table,
    // where ApplyMap finds them and raises its own fault.
    valueCount = kMaxSignals;
  }
  // A link fills a single window, so further entries are dropped without a message.
  if (LinkState == -1 && entries > 1) entries = 1;
  if (InCommand()) {
    // A command changes windows that are open, and prepares none.
    for (int k = 1; k <= entries; ++k) {
      int slot = AppState.firstLoadWindow + k - 1;
      if (slot >= 1 && slot <= kMaxSlots && SlotInUse(slot)) continue;
      PUi().MessageBox(AppState.firstLoadWindow == 0
                           ? "No window is open for the command '" + written + "'"
                           : "Window " + std::to_string(slot) + " is not open: entry " + std::to_string(k) +
                                 " of '" + written + "' was not applied",
                       MsgIcon::Exclamation, MsgButtons::Ok, "");
      // Entries before the first closed window still apply and all later ones are dropped. With
      // windows 3 and 4 open and three entries starting at 3, two apply and window 5 is reported.
      entries = k - 1;
      break;
    }
    entryCount = entries;
    // Called for its side effect: it marks the slots as used.
    for (int k = 1; k <= entries; ++k) EntrySlot(k);
    return;
  }
  entryCount = entries;
  // Done for all entries before any window is prepared: three entries starting at slot 11 fault on
  // slot 13 while no record has been reset yet.
  for (int k = 1; k <= entries; ++k) EntrySlot(k);  // every slot must exist
  for (int k = 1; k <= entries; ++k) {
    int w = EntrySlot(k);
    if (!WindowTable[w].prepared) PrepareLoadWindow(w);
  }
}

void ApplyHeaderLine(const std::string& line) {
  const std::string lower = ToLower(line);
  // Handled before the table because a comment is free text: it is not split into values and
  // raises no question.
  if (StartsWith(lower, "comment")) {
    ApplyComment(line);
    return;
  }
  bool accepted = false;
  for (const Keyword& k : kKeywords) {
    if (!Matches(k, lower)) continue;
    if (HeaderCommandsHeld && IsCommandEntry(k)) {
      accepted = true;
      // Goes on to the next row, since other rows may match the same line.
      continue;
    }
    // Set before the line is split, so a fault in splitting or in the handler is reported with
    // this line.
    if (k.stepText) LoadStepText = k.stepText;
    // Each matching row gets a fresh Entry, so no handler sees tokens or counts left by another.
    Entry e{line, lower, {}, {}, 0, 0};
    if (k.form == Form::Simple) {
      e.tokens = HeaderTokens(line);
      if (static_cast<int>(e.tokens.size()) > kMaxSimpleTokens) throw Fault(FaultCode::SubscriptRange);
    } else if (k.form == Form::Multi) {
      SplitWindowEntries(line, e.table, e.entries, e.values);
    }
    bool recognised = k.apply(e);
    // The handler has already run, so a keyword foreign to the file type takes effect first and is
    // questioned afterwards. One quiet match is enough to accept the line.
    if (recognised && QuietFor(k.quiet)) accepted = true;
  }
  if (!accepted) AskAboutLine(line, lower);
}
