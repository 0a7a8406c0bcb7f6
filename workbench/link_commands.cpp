#include "workbench/link_commands.h"

#include <array>
#include <vector>

#include "core/commands.h"
#include "core/fault.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "core/numbers.h"
#include "workbench/startup.h"
#include "core/status.h"
#include "core/window_data.h"
#include "dsp/calculus.h"
#include "dsp/window_spectrum.h"
#include "files/header_language.h"
#include "workbench/links.h"
#include "platform/platform.h"
#include "workbench/draw_plot.h"
#include "workbench/printing.h"
#include "plot/scaling.h"
#include "workbench/context.h"

namespace {

// Stands in for the user interface while a command runs: boxes are noted
// and answered by default, everything else goes to the real one.
class UnattendedUi : public Ui {
 public:
  explicit UnattendedUi(Ui& inner) : inner_(inner) {}
  std::vector<std::string> messages;

  MsgAnswer MessageBox(const std::string& text, MsgIcon, MsgButtons buttons, const std::string&) override {
    Note(text);
    return UnattendedAnswer(buttons);
  }
  MsgAnswer MessageBoxDefault(const std::string& text, MsgIcon, MsgButtons, const std::string&,
                              MsgAnswer defaultButton) override {
    Note(text);
    return defaultButton;
  }
  bool InputBox(const std::string& prompt, const std::string&, std::string&) override {
    Note(prompt);
    return true;  // OK with the default text
  }
  void Beep() override {}
  void SetStatusCaption(const std::string& caption) override { inner_.SetStatusCaption(caption); }
  std::string StatusCaption() const override { return inner_.StatusCaption(); }
  void SetProgress(int percent, bool visible) override { inner_.SetProgress(percent, visible); }
  void SetProgressColor(int32_t rgb) override { inner_.SetProgressColor(rgb); }
  void SetBusyPointer(bool busy) override { inner_.SetBusyPointer(busy); }
  void DoEvents() override { inner_.DoEvents(); }

 private:
  void Note(const std::string& text) {
    // A command of many bad lines still gets a short answer.
    if (messages.size() < 20) messages.push_back(text);
  }
  Ui& inner_;
};

class UnattendedScope {
 public:
  explicit UnattendedScope(Ui* ui) : saved_(Platform().ui), was_(Unattended()) {
    Platform().ui = ui;
    SetUnattended(true);
  }
  ~UnattendedScope() {
    Platform().ui = saved_;
    SetUnattended(was_);
  }
  UnattendedScope(const UnattendedScope&) = delete;
  UnattendedScope& operator=(const UnattendedScope&) = delete;

 private:
  Ui* saved_;
  bool was_;
};

// The header language is the native reader's, whatever type was last
// loaded: a command is never read as a Spice listing.
struct NativeReader {
  std::string type = LoadRequest.fileType;
  NativeReader() { LoadRequest.fileType = "Vantorel"; }
  ~NativeReader() { LoadRequest.fileType = type; }
};

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What a window looked like before the command, to see what to redraw.
struct Before {
  uint8_t plotType = 0;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  std::string name;
};
using Snapshot = std::array<Before, kMaxSlots + 1>;

void TakeSnapshot(Snapshot& before) {
  for (int s = 1; s <= kMaxSlots; ++s) {
    const PlotWindow& w = WindowTable[s];
    before[static_cast<size_t>(s)] = {w.plotType, w.xMin, w.xMax, w.yMin, w.yMax, w.dataSetName};
  }
}

// "open_file=path": the file is loaded into new windows from the first
// free slot, through the pipeline of Open File.
void OpenFile(const std::string& line, Snapshot& before) {
  if (line.find('.') == std::string::npos) return;
  // The path keeps its case: file names on this system are case-sensitive.
  std::string path = Trim(line.size() > 10 ? std::string_view(line).substr(10) : std::string_view());
  Commands.autoRedraw = true;
  PMdi().CommandsChanged();
  LinkStateDuring state(0, 3);
  LoadRequest.path = path;
  AppState.firstLoadWindow = static_cast<uint8_t>(FirstFreeLinkSlot());
  // The file's own header entries address its new windows, which the load
  // draws: they are not windows the command changed.
  const std::array<bool, kMaxSlots + 1> used = EntrySlotsUsed;
  RunLoadPipeline("DDE");
  EntrySlotsUsed = used;
  TakeSnapshot(before);  // the new windows as the load left them
}

// "paste_link" opens a hot link as Data, Paste Link does (to the link
// offered last, or to the one given: "paste_link=Vantorel|A!w1");
// "paste_link=off" ends it.
void PasteLink(const std::string& line, std::vector<std::string>& messages) {
  size_t eq = line.find('=');
  std::string value = eq == std::string::npos ? std::string() : Trim(std::string_view(line).substr(eq + 1));
  if (ToLower(value) == "off") {
    if (PasteLinkChecked) CmdPasteLink();
    return;
  }
  if (PasteLinkChecked) {
    messages.push_back("A link is open already; 'paste_link=off' ends it");
    return;
  }
  size_t before = messages.size();
  PasteLinkText(value.empty() ? PLink().ClipboardLink() : value);
  if (DDEData.linkMode == 0 && messages.size() == before) messages.push_back(Trim(PUi().StatusCaption()));
}

void RunLine(const std::string& line, std::vector<std::string>& messages, Snapshot& before) {
  const std::string lower = ToLower(line);
  if (StartsWith(lower, "open_file")) {
    OpenFile(line, before);
    return;
  }
  if (StartsWith(lower, "paste_link")) {
    PasteLink(line, messages);
    return;
  }
  // Entries address the current window first; 0 when none is open.
  AppState.firstLoadWindow = static_cast<uint8_t>(SlotInUse(CurrentWindow) ? CurrentWindow : 0);
  try {
    ApplyHeaderLine(line);
  } catch (const LoadStopped&) {
    messages.push_back("Error: [Load stopped] " + LoadStepText);
  } catch (const Fault& f) {
    messages.push_back("Error: [" + f.text() + "] " + LoadStepText);
  }
}

// Runs what a load runs after its read (the operation and conversion an
// entry asked for) and draws the windows whose settings changed.
void ShowChangedWindows(const Snapshot& before) {
  const uint8_t current = CurrentWindow;
  for (int s = 1; s <= kMaxSlots; ++s) {
    if (!EntrySlotsUsed[static_cast<size_t>(s)] || !SlotInUse(s) || !PMdi().HasPlotWindow(s)) continue;
    CurrentWindow = static_cast<uint8_t>(s);
    if (s != current) SwitchContext();
    PlotWindow& w = WindowTable[s];
    bool ran = w.loadOperation != 0 || w.loadConversion != 0;
    if (w.loadOperation == 1) WindowSpectrum();
    if (w.loadOperation == 2 || w.loadOperation == 3) WindowCalculus(w.loadOperation == 2);
    if (w.loadConversion == 4 || w.loadConversion == 5) WindowConvertUnits(w.loadConversion);
    w.loadOperation = 0;
    w.loadConversion = 0;
    if (ran) StoreWorkArray(s);
    const Before& b = before[static_cast<size_t>(s)];
    bool rangesKept = w.xMin == b.xMin && w.xMax == b.xMax && w.yMin == b.yMin && w.yMax == b.yMax;
    // A new plot type gets new ranges, as the Type menu gives it, unless
    // the command set ranges too.
    Rescale((w.plotType != b.plotType && rangesKept) || ran ? 1 : 0);
    if (w.dataSetName != b.name) {
      std::string caption = PMdi().PlotCaption(s);
      bool linked = caption.size() >= 6 && caption.compare(caption.size() - 6, 6, " (DDE)") == 0;
      PMdi().SetPlotCaption(s, SlotTag(s) + ": " + w.dataSetName + (linked ? " (DDE)" : ""));
    }
    DrawPlot();
  }
  if (CurrentWindow != current) {
    CurrentWindow = current;
    if (SlotInUse(current)) SwitchContext();
  }
}

}  // namespace

LinkAnswer RunLinkCommand(const std::string& command) {
  PUi().SetStatusCaption("DDE command executing ...");
  UnattendedUi unattended(PUi());
  {
    UnattendedScope scope(&unattended);
    LinkStateDuring state(3, 2);
    NativeReader native;
    LoadRequest.scanState = 0;
    DDEData.text = command;
    const uint8_t firstLoadWindow = AppState.firstLoadWindow;
    Snapshot before;
    TakeSnapshot(before);
    EntrySlotsUsed.fill(false);
    size_t from = 0;
    while (from <= command.size()) {
      size_t end = command.find('\n', from);
      if (end == std::string::npos) end = command.size();
      std::string line = command.substr(from, end - from);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!Trim(line).empty()) RunLine(line, unattended.messages, before);
      from = end + 1;
    }
    ShowChangedWindows(before);
    AppState.firstLoadWindow = firstLoadWindow;
    if (OutputTarget != 0) {
      OutputTarget = -1;
      PrintWindows();
      OutputTarget = 0;
    }
  }
  LinkAnswer answer;
  answer.ok = unattended.messages.empty();
  for (const std::string& m : unattended.messages) answer.text += (answer.text.empty() ? "" : "\n") + m;
  if (!Commands.active) PUi().SetStatusCaption("DDE command complete");
  PUi().SetBusyPointer(false);
  if (ExitAfterLoad) ShutDown();  // the answer still goes out before the program ends
  return answer;
}
