#include "core/startup.h"

#include <cmath>

#include "core/globals.h"
#include "core/load_pipeline.h"
#include "core/numbers.h"
#include "core/status.h"
#include "files/settings.h"
#include "plot/draw_plot.h"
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
  }
  return c;
}

void StartUpLoadMainWindow() {
  PUi().SetBusyPointer(true);
  WorkArray.Redim(0, 0);
  PUi().SetStatusCaption("Reading setup configuration ..");
  ReadSettings();
  EnableWindowCommands(false);
}

void StartUpCommandLine(const std::string& commandLine) {
  CommandLine c = ParseCommandLine(commandLine);
  AppState.ddeTopic = c.ddeTopic;
  PMdi().SetMainCaption(c.caption);
  if (c.loadFile) {
    LoadRequest.path = c.path;
    LinkState = 0;
    AppState.firstLoadWindow = 1;
    RunLoadPipeline("loadfile");
  } else {
    SetStatusText(kReadyText);
  }
  PUi().SetBusyPointer(false);
}

MainWindowSize CheckMainWindowSize(int innerWidth, int innerHeight, int outerWidth,
                                   int outerHeight, bool toolBarShown, double statusFontPoints) {
  MainWindowSize r{outerWidth, outerHeight, false, false, 0};
  // With the tool bar shown, an inner height of 1800 passes the first limit but not the second, so
  // the outer height becomes 3325.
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

// Quit comes last, after the slots' metafiles and plot windows are gone.
void ShutDown() {
  ReleaseDrawingPens();
  for (int s = 1; s <= kMaxSlots; ++s) {
    DeleteWindowMetafile(s);
    if (PMdi().HasPlotWindow(s)) PMdi().ReleasePlotWindow(s);
  }
  PMdi().Quit();
}
