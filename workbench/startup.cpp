#include "workbench/startup.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "workbench/load_files.h"
#include "workbench/load_pipeline.h"
#include "core/numbers.h"
#include "core/status.h"
#include "files/atomic_file.h"
#include "files/settings.h"
#include "workbench/draw_plot.h"
#include "platform/platform.h"

const char* const kReadyText = "Ready - Press F2 to load a file or F4 to create a window";

CommandLine ParseCommandLine(const std::string& text) {
  CommandLine c;
  size_t q = text.find('\'');
  if (q != std::string::npos) {
    size_t e = text.find('\'', q + 1);
    c.ddeTopic = text.substr(q + 1, e == std::string::npos ? std::string::npos : e - q - 1);
    c.caption = "Vantorel - " + c.ddeTopic;
  }
  if (text.find('.') != std::string::npos) {
    c.loadFile = true;
    c.path = text;
    c.files = {text};
  }
  return c;
}

CommandLine ParseCommandWords(const std::vector<std::string>& words, const FileExists& exists) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += ' ';
    text += words[i];
  }
  CommandLine c = ParseCommandLine(text);
  if (!c.loadFile || words.size() < 2 || exists(text)) return c;
  // The words from the one that opens the quoted topic to the one that
  // closes it name the topic, not files.
  std::vector<std::string> files;
  bool anyExists = false;
  int quotes = 0;
  for (const auto& w : words) {
    int inWord = static_cast<int>(std::count(w.begin(), w.end(), '\''));
    bool topicWord = quotes == 1 || (quotes == 0 && inWord > 0);
    quotes = std::min(2, quotes + inWord);
    if (topicWord || w.empty()) continue;
    files.push_back(w);
    anyExists = anyExists || exists(w);
  }
  if (anyExists) c.files = files;
  return c;
}

void StartUpLoadMainWindow() {
  PUi().SetBusyPointer(true);
  WorkArray.Redim(0, 0);
  PUi().SetStatusCaption("Reading setup configuration ..");
  // What writes killed in an earlier session left in the program's folders.
  RemoveStaleTemporaries(PSystem().IniFolder(), true);
  RemoveStaleTemporaries(PSystem().ProgramFolder(), true);
  ReadSettings();
  EnableWindowCommands(false);
}

void StartUpCommandLine(const std::vector<std::string>& words) {
  CommandLine c = ParseCommandWords(words, IsExistingFile);
  AppState.ddeTopic = c.ddeTopic;
  PMdi().SetMainCaption(c.caption);
  if (c.loadFile) {
    LoadFilesInTurn(c.files, 1, FileTypeRule::LastUsed);
  } else {
    SetStatusText(kReadyText);
  }
  PUi().SetBusyPointer(false);
}

void StartUpCommandLine(const std::string& commandLine) {
  StartUpCommandLine(std::vector<std::string>{commandLine});
}

MainWindowSize CheckMainWindowSize(int innerWidth, int innerHeight, int outerWidth,
                                   int outerHeight, bool toolBarShown, double statusFontPoints) {
  MainWindowSize r{outerWidth, outerHeight, false, false, 0};
  if (innerHeight < 1620 || (toolBarShown && innerHeight < 1970)) {
    r.beep = true;
    r.outerHeight = toolBarShown ? 3325 : 2975;
  }
  if (innerWidth < 4080) {
    r.beep = true;
    r.outerWidth = 4201;
  }
  if (!r.beep) {
    r.placeStatusPanel = true;
    r.statusPanelHeight = static_cast<int>(Nearest(270 + 10 * (statusFontPoints - 7)));
  }
  return r;
}

void ShutDown() {
  ReleaseDrawingPens();
  for (int s = 1; s <= kMaxSlots; ++s) {
    DeleteWindowMetafile(s);
    if (PMdi().HasPlotWindow(s)) PMdi().ReleasePlotWindow(s);
  }
  PMdi().Quit();
}
