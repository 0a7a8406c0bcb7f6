// Reading the settings: first start, defaults, keys, bad fields, the version
// question and files that cannot be read or written.
#include <sys/stat.h>

#include <functional>

#include "core/commands.h"
#include "core/globals.h"
#include "files/settings_fixture.h"
#include "workbench/reset.h"

namespace {

std::string Crlf(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

const char* const kVersionQuestion =
    "Different version of Vantorel initialization file ...\nOld=2.0   New=2.1\n"
    "OK    = continue initialization\nCancel = cancel initialization\n";

}  // namespace

TEST_F(SettingsTest, FirstStartCreatesTheDefaultSectionAndRunsWithIt) {
  ReadSettings();
  EXPECT_EQ(GetIni(), AppendedSection());
  EXPECT_EQ(StrayFiles(), 0);

  EXPECT_EQ(LoadRequest.path, "/opt/vantorel");
  EXPECT_EQ(LoadRequest.fileType, "Vantorel");
  EXPECT_EQ(LoadRequest.filters[1], "*.txt");
  EXPECT_EQ(LoadRequest.filters[4], "*.py");
  EXPECT_EQ(LoadRequest.filters[6], "*.csv");
  EXPECT_EQ(AppOptions.editCommand, "xdg-open");
  EXPECT_EQ(AppOptions.editSendKeys, "");
  EXPECT_EQ(AppOptions.buildCommand, "python3");
  EXPECT_EQ(AppOptions.numDigits, 10);
  EXPECT_EQ(AppOptions.gridDivisions, 10);
  EXPECT_EQ(AppOptions.legendChars, 12);
  EXPECT_EQ(AppOptions.splinePoints, 4);
  EXPECT_EQ(AppOptions.plotLineWidth, 1);
  EXPECT_EQ(AppOptions.showGrid, -1);
  EXPECT_EQ(AppOptions.symbolSize, 3);
  EXPECT_EQ(AppOptions.markerKeyCode, 13);
  EXPECT_EQ(AppOptions.markerType, 1);
  EXPECT_EQ(AppOptions.confirmDelete, -1);
  EXPECT_EQ(AppOptions.gridColor, 12632256);
  EXPECT_EQ(AppOptions.backColor, 16777215);
  EXPECT_EQ(SavedPlacement.fontName, "Arial");
  EXPECT_EQ(SavedPlacement.fontSize, 10.0f);
  EXPECT_FALSE(SavedPlacement.positionRead);  // a new section: the window takes its first-start place
  EXPECT_EQ(SavedPlacement.height, 6800);
  EXPECT_EQ(SavedPlacement.width, 7700);
  EXPECT_TRUE(SavedPlacement.drawModePressed);
  EXPECT_EQ(AppState.panelTop, 0);
  EXPECT_EQ(AppState.panelLeft, 7700);
  EXPECT_EQ(PrintSettings.height, 4.0f);
  EXPECT_EQ(PrintSettings.lineWidth, 3);
  EXPECT_EQ(PrintSettings.blackAndWhite, 1);  // stored as read
  EXPECT_EQ(PrintSettings.windowGap, 0.25f);
  EXPECT_EQ(PrintSettings.physicalMargin, 0.4f);
  const PlotWindow& t = WindowTable[0];
  EXPECT_EQ(t.plotType, 1);
  EXPECT_EQ(t.connType, 2);
  EXPECT_EQ(t.viewArea, 3);
  EXPECT_EQ(t.xLog, 0);
  EXPECT_TRUE(Commands.viewRedraw);
  EXPECT_TRUE(Commands.toolBar);
  EXPECT_TRUE(Commands.active);
  EXPECT_EQ(t.symbols[1].pointType, 1);
  EXPECT_EQ(t.symbols[1].color, 255);
  EXPECT_EQ(t.symbols[6].pointType, 6);
  EXPECT_EQ(t.symbols[6].lineType, 4);
  EXPECT_EQ(t.symbols[6].color, 4210816);
  EXPECT_EQ(AppState.equationHistory[3], "FFT(w1.1,\"r\")");
  EXPECT_EQ(AppState.equationHistory[10], "Gtri(30,1)");
  EXPECT_GE(platform->commandsChanged, 1);  // the main window mirrors what was read
  EXPECT_FALSE(platform->busyPointer);

  // A second start reads what the first wrote and leaves the file alone.
  ResetGlobals();
  AppOptions.numDigits = 0;
  ReadSettings();
  EXPECT_EQ(AppOptions.numDigits, 10);
  EXPECT_EQ(GetIni(), AppendedSection());
}

TEST_F(SettingsTest, AFileWithoutTheSectionKeepsEveryByteAndGetsOneAppended) {
  const std::string user = "[windows]\nload=\n[Vantorel2]\nTYPE=3,3,1,1";  // no last line end
  PutIni(user);
  ReadSettings();
  EXPECT_EQ(GetIni(), user + "\n" + AppendedSection());
  EXPECT_EQ(WindowTable[0].plotType, 1);  // the look-alike section was not read
}

TEST_F(SettingsTest, KeysAreReadOnlyAtTheStartOfLinesOfTheSection) {
  PutIni(
      "[Vantorel]\n"
      "FILTERS=*.dat,*.txt,*.prn,*.bas,*.c,*.h\n"
      " TYPE=3,3,-1,-1\n"
      "; TYPE=2,2,0,0\n"
      "COLOR=1,2\n"
      "EQUATIONS=a=b,c;;x;\n"
      "[Other]\n"
      "DISP_OPTN=9,9,9,9,9,0,2,0,0\n");
  ReadSettings();
  const char* const filters[] = {"*.dat", "*.txt", "*.prn", "*.bas", "*.c", "*.h"};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(LoadRequest.filters[k], filters[k - 1]);
  EXPECT_EQ(WindowTable[0].plotType, 1);  // the indented TYPE line is not a key
  EXPECT_EQ(AppOptions.numDigits, 10);    // a key of another section
  EXPECT_EQ(AppState.equationHistory[1], "a=b,c");
  EXPECT_EQ(AppState.equationHistory[2], "");
  EXPECT_EQ(AppState.equationHistory[3], "x");
  EXPECT_EQ(AppState.equationHistory[4], "IFFT(w2.1,w2.2)");  // no ";" followed: the default stays
}

// A section of an older or hand-made file: every key and every field it
// lacks keeps the built-in default, whatever the program held before.
TEST_F(SettingsTest, MissingKeysAndFieldsKeepTheirDefaults) {
  struct Case {
    const char* section;  // lines after [Vantorel] and VERSION_ID
    std::function<void()> check;
  };
  auto defaultLook = [] {
    EXPECT_EQ(AppOptions.backColor, 16777215);  // white, not black
    EXPECT_EQ(AppOptions.gridColor, 12632256);
    EXPECT_EQ(SavedPlacement.fontName, "Arial");
    EXPECT_EQ(SavedPlacement.fontSize, 10.0f);
    EXPECT_EQ(AppOptions.numDigits, 10);
    EXPECT_EQ(AppOptions.markerKeyCode, 13);
    EXPECT_EQ(PrintSettings.physicalMargin, 0.4f);
    EXPECT_EQ(WindowTable[0].viewArea, 3);
    EXPECT_TRUE(Commands.toolBar);
    EXPECT_EQ(AppState.equationHistory[10], "Gtri(30,1)");
    const int32_t colors[] = {0, 255, 16711680, 32768, 16711935, 33023, 4210816};
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(WindowTable[0].symbols[k].pointType, k);
      EXPECT_EQ(WindowTable[0].symbols[k].color, colors[k]);
    }
    EXPECT_EQ(WindowTable[0].symbols[3].lineType, 1);
    EXPECT_EQ(LoadRequest.fileType, "Vantorel");
    EXPECT_EQ(AppOptions.editCommand, "xdg-open");
    EXPECT_EQ(LoadRequest.path, "/opt/vantorel");
    EXPECT_FALSE(SavedPlacement.positionRead);
  };
  const Case cases[] = {
      {"TYPE=2,3,-1,0\n",
       [&] {
         defaultLook();
         EXPECT_EQ(WindowTable[0].plotType, 2);
         EXPECT_EQ(WindowTable[0].xLog, kTrue);
       }},
      {"", defaultLook},
      // Lines cut short: the fields they hold count, the rest keep defaults,
      // and a shortened line is not an error.
      {"DISP_OPTN=7,20\nINTER_ACT=3\nCOLOR_FONT=255\nPRINT_SET=5\nDISPLAY=0\nTYPE=3\n",
       [] {
         EXPECT_EQ(AppOptions.numDigits, 7);
         EXPECT_EQ(AppOptions.gridDivisions, 20);
         EXPECT_EQ(AppOptions.legendChars, 12);
         EXPECT_EQ(AppOptions.polarAxis, -1);
         EXPECT_EQ(AppOptions.markerWidth, 3);
         EXPECT_EQ(AppOptions.confirmDelete, -1);
         EXPECT_EQ(AppOptions.gridColor, 255);
         EXPECT_EQ(AppOptions.backColor, 16777215);
         EXPECT_EQ(SavedPlacement.fontName, "Arial");
         EXPECT_EQ(PrintSettings.height, 5.0f);
         EXPECT_EQ(PrintSettings.windowGap, 0.25f);
         EXPECT_FALSE(Commands.viewRedraw);
         EXPECT_EQ(WindowTable[0].viewArea, 3);
         EXPECT_TRUE(Commands.active);
         EXPECT_EQ(WindowTable[0].plotType, 3);
         EXPECT_EQ(WindowTable[0].connType, 2);
       }},
      // Texts: a field the line holds counts even when empty; a missing
      // file type is the native one.
      {"EDIT_BUILD=gedit\nFILTERS=*.dat,,*.prn\n",
       [] {
         EXPECT_EQ(AppOptions.editCommand, "gedit");
         EXPECT_EQ(AppOptions.buildCommand, "python3");
         EXPECT_EQ(LoadRequest.fileType, "Vantorel");
         EXPECT_EQ(LoadRequest.filters[1], "*.dat");
         EXPECT_EQ(LoadRequest.filters[2], "");
         EXPECT_EQ(LoadRequest.filters[3], "*.prn");
         EXPECT_EQ(LoadRequest.filters[4], "*.py");
       }},
      {"EDIT_BUILD=kate,-n,make,,\n",
       [] {
         EXPECT_EQ(AppOptions.editSendKeys, "-n");
         EXPECT_EQ(AppOptions.buildCommand, "make");
         EXPECT_EQ(LoadRequest.fileType, "Vantorel");
       }},
      // The Windows program's commands cannot run here; others are kept.
      {"EDIT_BUILD=notepad.exe,{END},QBasic.exe,%r,Spice\n",
       [] {
         EXPECT_EQ(AppOptions.editCommand, "xdg-open");
         EXPECT_EQ(AppOptions.editSendKeys, "{END}");
         EXPECT_EQ(AppOptions.buildCommand, "python3");
         EXPECT_EQ(AppOptions.buildSendKeys, "%r");
         EXPECT_EQ(LoadRequest.fileType, "Spice");
       }},
      {"POS_SIZE=100,200\n",
       [] {
         EXPECT_TRUE(SavedPlacement.positionRead);
         EXPECT_EQ(SavedPlacement.top, 100);
         EXPECT_EQ(SavedPlacement.left, 200);
         EXPECT_EQ(SavedPlacement.width, 7700);
         EXPECT_EQ(AppState.panelLeft, 7700);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    ResetGlobals();
    SavedPlacement = MainWindowPlacement{};
    // What the program held before does not survive a missing key.
    AppOptions.backColor = 0;
    AppOptions.numDigits = 6;
    WindowTable[0].symbols[2] = SymbolDef{3, 7, 0x123456};
    LoadRequest.fileType.clear();
    PutIni(std::string("[Vantorel]\nVERSION_ID=2.1\n") + c.section);
    ReadSettings();
    EXPECT_TRUE(platform->boxes.empty());
    c.check();
  }
}

// A bad field is reported and costs only that field.
TEST_F(SettingsTest, ABadFieldCostsOnlyThatField) {
  struct Case {
    const char* line;
    const char* failure;  // empty: no report
  };
  const Case cases[] = {
      {"COLOR_FONT=1,2,Courier,big", "Type mismatch"},
      {"COLOR_FONT=1,2,Courier,,7", "Type mismatch"},  // an empty field is there
      {"COLOR_FONT=1,2,Courier,-3", "Invalid procedure call or argument"},
      {"DISP_OPTN=300,5,5,5,5,0,2,0,0", "Overflow"},
      {"DISP_OPTN=3,5,5,5,5,0,2,0,0", "Invalid procedure call or argument"},  // digits at least 4
      {"TYPE=4,1,0,0", "Invalid procedure call or argument"},
      {"DISPLAY=0,9,0,0", "Invalid procedure call or argument"},
      {"PRINT_SET=1e39,6,1,1,-1,3,1,.25,.4", "Overflow"},
      {"POS_SIZE=0,0,6800,7700,40000,0", "Overflow"},
      {"SYMBOLS=1,0,255,2,0", "Invalid procedure call or argument"},
      {"SYMBOLS=1,x,255,2,0,16711680,3,1,32768,4,2,16711935,5,3,33023,6,4,4210816,", "Type mismatch"},
      {"INTER_ACT=1e400,13,1,-1,-1", "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetGlobals();
    SavedPlacement = MainWindowPlacement{};
    AppOptions.numDigits = 8;
    AppOptions.markerWidth = 2;
    WindowTable[0].plotType = 3;
    WindowTable[0].viewArea = 2;
    WindowTable[0].symbols[1].lineType = 5;
    PrintSettings.height = 2;
    AppState.panelTop = 11;
    platform->boxes.clear();
    PutIni(std::string("[Vantorel]\n") + c.line + "\nTYPE=2,2,0,-1\n");
    platform->QueueAnswer(MsgAnswer::Ok);
    ReadSettings();
    ASSERT_EQ(platform->boxes.size(), 1u);
    EXPECT_EQ(platform->boxes[0].text, ErrorText(c.failure));
    EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Exclamation);
    // The bad field kept its default (not the value held before), the
    // others of the line and the next line took effect.
    EXPECT_EQ(WindowTable[0].yLog, kTrue);
    std::string line = c.line;
    if (line.rfind("COLOR_FONT", 0) == 0) {
      EXPECT_EQ(AppOptions.gridColor, 1);
      EXPECT_EQ(AppOptions.backColor, 2);
      EXPECT_EQ(SavedPlacement.fontName, "Courier");
      EXPECT_EQ(SavedPlacement.fontSize, 10.0f);
    } else if (line.rfind("DISP_OPTN", 0) == 0) {
      EXPECT_EQ(AppOptions.numDigits, 10);
      EXPECT_EQ(AppOptions.gridDivisions, 5);
      EXPECT_EQ(AppOptions.symbolSize, 2);
    } else if (line.rfind("DISPLAY", 0) == 0) {
      EXPECT_EQ(WindowTable[0].viewArea, 3);
      EXPECT_FALSE(Commands.viewRedraw);
      EXPECT_FALSE(SavedPlacement.drawModePressed);
    } else if (line.rfind("PRINT_SET", 0) == 0) {
      EXPECT_EQ(PrintSettings.height, 4.0f);
      EXPECT_EQ(PrintSettings.width, 6.0f);
    } else if (line.rfind("POS_SIZE", 0) == 0) {
      EXPECT_EQ(AppState.panelTop, 0);
      EXPECT_EQ(SavedPlacement.width, 7700);
    } else if (line.rfind("SYMBOLS=1,x", 0) == 0) {
      EXPECT_EQ(WindowTable[0].symbols[1].lineType, 0);
      EXPECT_EQ(WindowTable[0].symbols[6].color, 4210816);
    } else if (line.rfind("SYMBOLS", 0) == 0) {
      EXPECT_EQ(WindowTable[0].symbols[2].pointType, 2);  // read before the numbers ran out
    } else if (line.rfind("INTER_ACT", 0) == 0) {
      EXPECT_EQ(AppOptions.markerWidth, 1);
      EXPECT_EQ(AppOptions.markerKeyCode, 13);
    } else {
      EXPECT_EQ(WindowTable[0].plotType, 2);  // TYPE=4 lost, the next TYPE line read
    }
  }
}

TEST_F(SettingsTest, VersionQuestionOkReplacesOnlyTheSection) {
  const std::string old = Fixture("old_version.ini");
  ASSERT_FALSE(old.empty());
  PutIni(old);
  platform->QueueAnswer(MsgAnswer::Ok);
  ReadSettings();
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, kVersionQuestion);
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(platform->boxes[0].buttons, MsgButtons::OkCancel);

  std::string others =
      "; a user file with CRLF line ends and other sections\r\n[windows]\r\nload=\r\nrun=\r\n\r\n"
      "[fonts]\r\nArial=arial.ttf\r\nlast line without a line end";
  EXPECT_EQ(GetIni(), others + "\r\n" + Crlf(AppendedSection()));
  EXPECT_EQ(AppOptions.numDigits, 10);  // the new default section was read
  EXPECT_EQ(LoadRequest.path, "/opt/vantorel");
  EXPECT_FALSE(platform->quit);
}

TEST_F(SettingsTest, VersionQuestionCancelEndsTheProgramAndKeepsTheFile) {
  const std::string old = Fixture("old_version.ini");
  PutIni(old);
  platform->QueueAnswer(MsgAnswer::Cancel);
  platform->QueueAnswer(MsgAnswer::Ok);
  ReadSettings();
  ASSERT_EQ(platform->boxes.size(), 2u);
  EXPECT_EQ(platform->boxes[1].text, "New version of Vantorel not initialized");
  EXPECT_EQ(platform->boxes[1].icon, MsgIcon::Information);
  EXPECT_TRUE(platform->quit);
  EXPECT_EQ(GetIni(), old);
  EXPECT_FALSE(platform->busyPointer);
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsReportedAndNeverReplaced) {
  std::filesystem::create_directory(IniPath());  // WIN.INI is a folder
  platform->QueueAnswer(MsgAnswer::Ok);
  ReadSettings();
  EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{ErrorText("Path/File access error")});
  EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
  EXPECT_EQ(AppOptions.numDigits, 10);  // the defaults are in force
  EXPECT_EQ(StrayFiles(), 0);
}

TEST_F(SettingsTest, AFolderThatCannotBeWrittenGivesOneReportAndTheDefaults) {
  // Every write fails as on a read-only file system; nothing loops, and the
  // report names the write that failed.
  IniWriteHook = [](int, const void*, size_t) -> ssize_t {
    errno = EROFS;
    return -1;
  };
  platform->QueueAnswer(MsgAnswer::Ok);
  ReadSettings();
  EXPECT_EQ(platform->BoxTexts(), std::vector<std::string>{ErrorText("Permission denied", "Writing")});
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  EXPECT_EQ(StrayFiles(), 0);
  EXPECT_EQ(AppOptions.numDigits, 10);
  EXPECT_EQ(AppState.equationHistory[1], "i/40");

  // The version question's OK, likewise: one report, the defaults, the old
  // file unchanged.
  const std::string old = Fixture("old_version.ini");
  PutIni(old);
  platform->boxes.clear();
  AppOptions.numDigits = 5;
  platform->QueueAnswer(MsgAnswer::Ok);
  platform->QueueAnswer(MsgAnswer::Ok);
  ReadSettings();
  EXPECT_EQ(platform->BoxTexts(), (std::vector<std::string>{kVersionQuestion, ErrorText("Permission denied", "Writing")}));
  EXPECT_EQ(GetIni(), old);
  EXPECT_EQ(AppOptions.numDigits, 10);
}

TEST_F(SettingsTest, RestoreSettingsReadsAgainAndEndsIdle) {
  PutIni("[Vantorel]\nDISP_OPTN=6,10,12,4,1,-1,3,-1,-1\nDISPLAY=1,2,0,0\n");
  AppState.busyCode = kBusyLoading;
  RestoreSettingsCommand();
  EXPECT_EQ(AppState.busyCode, kBusyIdle);
  EXPECT_EQ(AppOptions.numDigits, 6);
  EXPECT_EQ(platform->statusHistory.front(), " Restoring Settings");
  // View Redraw checked, but only -1 presses the Draw mode button.
  EXPECT_TRUE(Commands.viewRedraw);
  EXPECT_FALSE(SavedPlacement.drawModePressed);
  EXPECT_FALSE(Commands.toolBar);
  EXPECT_EQ(WindowTable[0].viewArea, 2);
}
