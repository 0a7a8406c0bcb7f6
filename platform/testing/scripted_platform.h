// A scripted platform for tests and fuzzing: records every message box,
// input box, status text, progress fill and window operation, and answers
// boxes from queues that the test fills. A box that no answer was queued
// for calls onUnexpected (tests make that a failure) and gets the default
// answer (the first button: OK, Abort, Yes or Retry).
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

struct BoxRecord {
  std::string text;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  std::string title;
  MsgAnswer answer = MsgAnswer::Ok;
};

struct PlotWindowRecord {
  std::string tag;
  std::string caption;
  int showCount = 0;
};

class ScriptedPlatform : public Ui, public Clock, public TextMetrics, public System, public Mdi {
 public:
  // Installs itself as the platform; the destructor leaves it installed, so
  // create one per test (the fixture does).
  ScriptedPlatform();
  ~ScriptedPlatform() override;

  // --- script ---------------------------------------------------------
  void QueueAnswer(MsgAnswer a) { answers.push_back(a); }
  void QueueInput(const std::string& text) { inputs.push_back({true, text}); }
  void QueueInputCancel() { inputs.push_back({false, ""}); }
  // Answers every box with its default and never reports it (fuzzing).
  bool answerAllQuietly = false;
  std::function<void(const std::string&)> onUnexpected;
  // Runs at each DoEvents (a test can press Escape here).
  std::function<void()> onDoEvents;
  // Each TickCount call advances the clock by this many ms.
  long long tickStep = 0;
  long long now = 0;
  std::string date = "12-20-2026";
  std::string timeText = "05:43:29";

  // --- records --------------------------------------------------------
  std::deque<MsgAnswer> answers;
  std::deque<std::pair<bool, std::string>> inputs;
  std::vector<BoxRecord> boxes;
  std::vector<std::string> inputPrompts;
  std::vector<std::string> statusHistory;
  std::string status;
  int progress = 0;
  bool progressVisible = false;
  std::vector<int> progressHistory;
  int32_t progressColor = -1;
  int beeps = 0;
  bool busyPointer = false;
  int doEventsCount = 0;
  std::map<int, PlotWindowRecord> plotWindows;
  std::vector<std::string> mdiLog;  // "show 3", "tile", "quit", ...
  std::string mainCaption = "Vantorel";
  int commandsChanged = 0;
  bool quit = false;
  int activeSlot = 0;
  std::string clipboard;
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  bool startSucceeds = true;
  std::vector<std::string> sentKeys;
  bool canSendKeys = false;
  std::string iniFolder = ".";
  std::string programFolder = ".";
  // Fixed text metrics: each character is charWidthPt x size/8 points wide
  // and lineHeightPt x size/8 points high.
  double charWidthPt = 5.0;
  // The face the device uses instead of every chosen one (empty: the chosen
  // face itself), and the one face that counts as metric-compatible.
  std::string resolvedFont;
  std::string metricSubstitute;
  double lineHeightPt = 9.0;

  // Texts of all boxes shown so far, in order.
  std::vector<std::string> BoxTexts() const;

  // --- Ui -------------------------------------------------------------
  MsgAnswer MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                       const std::string& title) override;
  bool InputBox(const std::string& prompt, const std::string& title, std::string& value) override;
  void Beep() override { ++beeps; }
  void SetStatusCaption(const std::string& caption) override;
  std::string StatusCaption() const override { return status; }
  void SetProgress(int percent, bool visible) override;
  void SetProgressColor(int32_t rgb) override { progressColor = rgb; }
  void SetBusyPointer(bool busy) override { busyPointer = busy; }
  void DoEvents() override;
  // --- Clock ----------------------------------------------------------
  int64_t TickCount() override;
  std::string DateText() override { return date; }
  std::string TimeText() override { return timeText; }
  // --- TextMetrics ----------------------------------------------------
  TextSize Measure(const FontSpec& font, const std::string& text, double dpi) override;
  std::string ResolvedFontName(const FontSpec& font) override {
    return resolvedFont.empty() ? font.name : resolvedFont;
  }
  bool IsMetricSubstitute(const std::string& chosen, const std::string& resolved) override {
    (void)chosen;
    return resolved == metricSubstitute;
  }
  double ScreenDpi() override { return 96.0; }
  // --- System ---------------------------------------------------------
  std::string IniFolder() override { return iniFolder; }
  std::string ProgramFolder() override { return programFolder; }
  std::string ClipboardText() override { return clipboard; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                    std::string& error) override;
  bool SendKeys(const std::string& keys) override;
  // --- Mdi ------------------------------------------------------------
  void ShowPlotWindow(int slot, const std::string& tag, const std::string& caption) override;
  void SetPlotCaption(int slot, const std::string& caption) override;
  bool HasPlotWindow(int slot) override { return plotWindows.count(slot) != 0; }
  void ReleasePlotWindow(int slot) override;
  int ActiveSlot() override { return activeSlot; }
  void FocusPlotWindow(int slot) override;
  void RepaintPlot(int slot) override;
  std::string PlotCaption(int slot) override {
    auto it = plotWindows.find(slot);
    return it == plotWindows.end() ? std::string() : it->second.caption;
  }
  void TileHorizontal() override { mdiLog.push_back("tile"); }
  void Cascade() override { mdiLog.push_back("cascade"); }
  void ArrangeIcons() override { mdiLog.push_back("arrange"); }
  void SetMainCaption(const std::string& caption) override { mainCaption = caption; }
  std::string MainCaption() override { return mainCaption; }
  void CommandsChanged() override { ++commandsChanged; }
  // Logged as "main max", "main icon", "main smallest" or "main L T W H".
  void PlaceMainWindow(MainPlacement how, int left, int top, int width, int height) override;
  void Quit() override;
};
