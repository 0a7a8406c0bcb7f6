#include <functional>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "core/window_data.h"
#include "files/header_language.h"
#include "plot/scaling.h"
#include "files/settings.h"
#include "support/fixture.h"
#include "workbench/reset.h"

namespace {

class HeaderTest : public VtTest {
 protected:
  // Fresh state for one line: a native load at slot 1.
  void Fresh(const char* fileType = "Vantorel") {
    // The path is in place before InitWindowRecord runs, since it is the name slot 1 is expected
    // to show when a line gives none. The boxes and the window log are emptied too, so later
    // counts belong to one line only.
    ResetGlobals();
    ResetCommands();
    platform->boxes.clear();
    platform->mdiLog.clear();
    LoadRequest.fileType = fileType;
    LoadRequest.path = "/data/run.dat";
    AppState.firstLoadWindow = 1;
    InitWindowRecord(0, 1);
  }
  PlotWindow& W(int slot) { return WindowTable[slot]; }
};

// A header line with the check of its effect. The check gets slots 1 and 2 by reference after the
// line was applied; most rows read only one of them or only globals, and then leave the parameter
// unnamed.
struct LineCase {
  const char* line;
  std::function<void(PlotWindow& w1, PlotWindow& w2)> check;
};

}  // namespace

// Every row runs from its own Fresh state, so the rows can be reordered or extended freely. A new
// row has to name everything it expects, because nothing carries over from the row before.
TEST_F(HeaderTest, EntriesStoreTheirValues) {
  const LineCase cases[] = {
      {"Signals=Volts, Amps, ", [](PlotWindow& w, PlotWindow&) {
         // The comma after "Amps" closes the list without adding a third value, so signal 3 keeps
         // its default name instead of becoming empty.
         EXPECT_EQ(w.signalNames[1], "Volts");
         EXPECT_EQ(w.signalNames[2], "Amps");
         EXPECT_EQ(w.signalNames[3], "Signal_3");
       }},
      {"DataSet=Run 4 Volts,", [](PlotWindow& w, PlotWindow&) { EXPECT_EQ(w.dataSetName, "Run 4 Volts"); }},
      {"DataSet=Run 4 Volts", [](PlotWindow& w, PlotWindow&) { EXPECT_EQ(w.dataSetName, "Run"); }},
      // An empty name would free the slot: the default name stays.
      {"DataSet=", [](PlotWindow& w, PlotWindow&) { EXPECT_EQ(w.dataSetName, "/data/run.dat"); }},
      {"NUM_SIG    2", [](PlotWindow&, PlotWindow&) { EXPECT_EQ(LoadRequest.numSignals, 2); }},
      {"num_samp=1000", [](PlotWindow&, PlotWindow&) { EXPECT_EQ(LoadRequest.numSamples, 1000); }},
      {"num_samp=0", [](PlotWindow&, PlotWindow&) { EXPECT_EQ(LoadRequest.numSamples, 0); }},
      {"signal=a, b; c", [](PlotWindow& w1, PlotWindow& w2) {
         // The ";" moves on to the next slot and restarts the value index at 1: "c" is signal 1 of
         // slot 2, not signal 3 of slot 1.
         EXPECT_EQ(w1.signalNames[1], "a");
         EXPECT_EQ(w1.signalNames[2], "b");
         EXPECT_EQ(w2.signalNames[1], "c");
         EXPECT_EQ(w2.signalNames[2], "");
         EXPECT_EQ(w2.dataSetName, "/data/run.dat");  // prepared from the template
       }},
      {"map=3, 1; 2", [](PlotWindow& w1, PlotWindow& w2) {
         // The signal count comes from the number of values, not from their size: "3, 1" gives 2
         // signals, the first read from 3 and the second from 1. The entry after the last value
         // stays 0, and the two entries make a load of two windows.
         EXPECT_EQ(w1.numSignals, 2);
         EXPECT_EQ(w1.signalMap[1], 3);
         EXPECT_EQ(w1.signalMap[2], 1);
         EXPECT_EQ(w1.signalMap[3], 0);
         EXPECT_EQ(w2.numSignals, 1);
         EXPECT_EQ(w2.signalMap[1], 2);
         EXPECT_EQ(w2.signalMap[2], 0);
         EXPECT_EQ(AppState.loadWindowCount, 2);
         EXPECT_TRUE(LoadRequest.mapGiven);
       }},
      {"plot_type=Polar, Curve, Full, nogrid", [](PlotWindow& w, PlotWindow&) {
         // The words are stored as codes by position: plot type, connection, view area, grid. The
         // grid word goes to AppOptions and so holds for the program, not for one window.
         EXPECT_EQ(w.plotType, 3);
         EXPECT_EQ(w.connType, 3);
         EXPECT_EQ(w.viewArea, 4);
         EXPECT_FALSE(AppOptions.showGrid);
       }},
      {"Plot_Type=Rectangular, Line, Data-Axis-Legend, Grid", [](PlotWindow& w, PlotWindow&) {
         // The keyword is accepted in mixed case. "Data-Axis-Legend" has to be taken as a whole,
         // because its beginning "Data-Axis" is a view area of its own with code 2.
         EXPECT_EQ(w.plotType, 1);
         EXPECT_EQ(w.connType, 2);
         EXPECT_EQ(w.viewArea, 3);
         EXPECT_TRUE(AppOptions.showGrid);
       }},
      {"plot_type=Histogram, Step, Data-Axis", [](PlotWindow& w, PlotWindow&) {
         // With only three values given, the grid is left out, so this row makes no claim about
         // it.
         EXPECT_EQ(w.plotType, 2);
         EXPECT_EQ(w.connType, 1);
         EXPECT_EQ(w.viewArea, 2);
       }},
      {"set_x=; 0, 10", [](PlotWindow& w1, PlotWindow& w2) {
         // An empty entry before the ";" still counts as the entry of slot 1. It leaves that range
         // unset, and 0 to 10 reaches slot 2.
         EXPECT_EQ(w1.xMin, kUnsetRange);
         EXPECT_EQ(w1.xMax, kUnsetRange);
         EXPECT_FALSE(w1.xLog);
         EXPECT_EQ(w2.xMin, 0.0f);
         EXPECT_EQ(w2.xMax, 10.0f);
       }},
      {"Set_X=1, 1000, Log", [](PlotWindow& w, PlotWindow&) {
         EXPECT_EQ(w.xMin, 1.0f);
         EXPECT_EQ(w.xMax, 1000.0f);
         EXPECT_TRUE(w.xLog);
       }},
      {"set_y=-1, 1, db20", [](PlotWindow& w, PlotWindow&) {
         // The third value of a Y range is either the log switch or a conversion. "db20" selects
         // conversion 4 and must not switch on the log axis as well.
         EXPECT_EQ(w.yMin, -1.0f);
         EXPECT_EQ(w.loadConversion, 4);
         EXPECT_FALSE(w.yLog);
       }},
      {"set_y=, , LOG", [](PlotWindow& w, PlotWindow&) {
         // Blank limits leave the range unset, but their commas still count, so LOG is found in
         // third place.
         EXPECT_TRUE(w.yLog);
         EXPECT_EQ(w.yMin, kUnsetRange);
       }},
      {"set_y=,,deg", [](PlotWindow& w, PlotWindow&) { EXPECT_EQ(w.loadConversion, 5); }},
      {"operation=spectrum", [](PlotWindow& w, PlotWindow&) { EXPECT_EQ(w.loadOperation, 1); }},
      {"operation=integrate; diff", [](PlotWindow& w1, PlotWindow& w2) {
         EXPECT_EQ(w1.loadOperation, 2);
         EXPECT_EQ(w2.loadOperation, 3);
       }},
      {"operation=db20", [](PlotWindow& w, PlotWindow&) {
         // A conversion name is accepted under the operation keyword too. It is stored as
         // conversion 4, the same code set_y gives, and the operation stays 0.
         EXPECT_EQ(w.loadConversion, 4);
         EXPECT_EQ(w.loadOperation, 0);
       }},
      {"sample_rate=1000, 0.5", [](PlotWindow&, PlotWindow&) {
         // A rate is stored as its reciprocal: 1000 samples per unit give an interval of 1/1000 =
         // 0.001. The comparison allows for float rounding; the second value is the X start.
         EXPECT_FLOAT_EQ(LoadRequest.interval, 0.001f);
         EXPECT_EQ(LoadRequest.xStart, 0.5f);
         EXPECT_TRUE(LoadRequest.intervalGiven);
       }},
      {"sample_rate=0", [](PlotWindow&, PlotWindow&) {
         // Zero has no reciprocal, so the interval is expected to be 1, while the line still
         // counts as having given an interval.
         EXPECT_TRUE(LoadRequest.intervalGiven);
         EXPECT_EQ(LoadRequest.interval, 1.0f);
       }},
      {"interval=0.01, 5", [](PlotWindow&, PlotWindow&) {
         EXPECT_EQ(LoadRequest.interval, 0.01f);
         EXPECT_EQ(LoadRequest.xStart, 5.0f);
       }},
      {"sample=Time, s, 500", [](PlotWindow& w, PlotWindow&) {
         // Index 0 of the names and units belongs to the X axis; the signals start at 1. The third
         // value is the number of samples, the same field num_samp fills.
         EXPECT_EQ(w.signalNames[0], "Time");
         EXPECT_EQ(w.signalUnits[0], "s");
         EXPECT_EQ(LoadRequest.numSamples, 500);
       }},
      {"Sample=Samples, ,", [](PlotWindow& w, PlotWindow&) {
         EXPECT_EQ(w.signalNames[0], "Samples");
         EXPECT_EQ(w.signalUnits[0], "");
       }},
      {"sample_rate=10", [](PlotWindow& w, PlotWindow&) {  // not the X name
         // "sample_rate" begins with "sample", so the longer keyword must not be taken for the
         // shorter one. The X name keeps its default and the interval becomes 1/10.
         EXPECT_EQ(w.signalNames[0], "Samples");
         EXPECT_EQ(LoadRequest.interval, 0.1f);
       }},
      {"Units=V, A; mA", [](PlotWindow& w1, PlotWindow& w2) {
         EXPECT_EQ(w1.signalUnits[1], "V");
         EXPECT_EQ(w1.signalUnits[2], "A");
         EXPECT_EQ(w2.signalUnits[1], "mA");
       }},
      {"Symb_Point=Star, -none-, circle, ", [](PlotWindow& w, PlotWindow&) {
         // "-none-" is a choice with its own code, 8 for points and 5 for lines in the next row.
         // It is not the same as giving no value.
         EXPECT_EQ(w.symbols[1].pointType, 7);
         EXPECT_EQ(w.symbols[2].pointType, 8);
         EXPECT_EQ(w.symbols[3].pointType, 2);
       }},
      {"Symb_Line=Dash_Dot, -NONE-, ", [](PlotWindow& w, PlotWindow&) {
         EXPECT_EQ(w.symbols[1].lineType, 3);
         EXPECT_EQ(w.symbols[2].lineType, 5);
       }},
      {"Symb_Color=red, Grey, ", [](PlotWindow& w, PlotWindow&) {
         // Colours are one number with red in the lowest byte: full red is 255, and grey is 128 *
         // 65536 + 128 * 256 + 128 = 8421504.
         EXPECT_EQ(w.symbols[1].color, 255);
         EXPECT_EQ(w.symbols[2].color, 8421504);
       }},
      // A keyword without "=" ends at its blank: every value is a name or unit.
      {"CHAN_NAME a,b,c", [](PlotWindow& w, PlotWindow&) {
         EXPECT_EQ(w.signalNames[1], "a");
         EXPECT_EQ(w.signalNames[2], "b");
         EXPECT_EQ(w.signalNames[3], "c");
       }},
      {"VERT_UNITS V,A", [](PlotWindow& w, PlotWindow&) {
         EXPECT_EQ(w.signalUnits[1], "V");
         EXPECT_EQ(w.signalUnits[2], "A");
       }},
      {"HORZ_UNITS sec", [](PlotWindow& w, PlotWindow&) { EXPECT_EQ(w.signalUnits[0], "sec"); }},
      {"vert_unit=1,2,3,4,5,6,7,8", [](PlotWindow& w, PlotWindow&) { EXPECT_EQ(w.signalUnits[6], "6"); }},
      {"file_type=Float", [](PlotWindow&, PlotWindow&) { EXPECT_TRUE(LoadRequest.binary); }},
      {"FILE_TYPE ascii", [](PlotWindow&, PlotWindow&) { EXPECT_FALSE(LoadRequest.binary); }},
      {"Comment=", [](PlotWindow&, PlotWindow&) {
         // An empty comment falls back to the path of the load, and the slot it belongs to is
         // recorded.
         EXPECT_EQ(AppState.comment, "/data/run.dat");
         EXPECT_EQ(Commands.commentSlot, 1);
       }},
      {"comment=Run 4, second try", [](PlotWindow&, PlotWindow&) { EXPECT_EQ(AppState.comment, "Run 4"); }},
      {"date=01-02-2003", [](PlotWindow&, PlotWindow&) { EXPECT_EQ(AppState.date, "01-02-2003"); }},
      {"Time=12:00:01", [](PlotWindow&, PlotWindow&) { EXPECT_EQ(AppState.time, "12:00:01"); }},
      {"exit", [](PlotWindow&, PlotWindow&) { EXPECT_TRUE(ExitAfterLoad); }},
      {"print", [](PlotWindow&, PlotWindow&) {
         // The bare keyword already selects the output target; fitting to the page needs a value.
         // TRUE and nonzero numbers such as -1 and 2.5 switch it on.
         EXPECT_EQ(OutputTarget, 1);
         EXPECT_FALSE(PrintSettings.fitPage);
       }},
      {"print=TRUE", [](PlotWindow&, PlotWindow&) { EXPECT_TRUE(PrintSettings.fitPage); }},
      {"print=-1", [](PlotWindow&, PlotWindow&) { EXPECT_TRUE(PrintSettings.fitPage); }},
      {"print=2.5", [](PlotWindow&, PlotWindow&) { EXPECT_TRUE(PrintSettings.fitPage); }},
      {"print=0", [](PlotWindow&, PlotWindow&) {
         // A zero only turns the fit off. The line is still a print command, so the output target
         // is set all the same.
         EXPECT_FALSE(PrintSettings.fitPage);
         EXPECT_EQ(OutputTarget, 1);
       }},
      {"print=false", [](PlotWindow&, PlotWindow&) { EXPECT_FALSE(PrintSettings.fitPage); }},
      {"zoom=in, real", [](PlotWindow&, PlotWindow&) {
         EXPECT_TRUE(Commands.viewRedraw);
         EXPECT_TRUE(Commands.autoRedrawEnabled);
       }},
      {"zoom=, view", [](PlotWindow&, PlotWindow&) {
         // The first value may be blank. "view" in second place turns off both redraw flags that
         // "real" turns on.
         EXPECT_FALSE(Commands.viewRedraw);
         EXPECT_FALSE(Commands.autoRedrawEnabled);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Fresh();
    // Set by hand so that the rows expecting true can only pass if their own line switched the
    // flag on.
    PrintSettings.fitPage = kFalse;
    ApplyHeaderLine(c.line);
    c.check(W(1), W(2));
  }
}

TEST_F(HeaderTest, EntriesWithoutData) {
  Fresh();
  // These fields are given other values first, so that the defaults seen afterwards can only come
  // from "reset".
  LoadRequest.intervalGiven = kTrue;
  LoadRequest.numSamples = 5;
  OutputTarget = 1;
  ApplyHeaderLine("reset");
  EXPECT_FALSE(LoadRequest.intervalGiven);
  EXPECT_EQ(LoadRequest.numSamples, 0);
  EXPECT_EQ(OutputTarget, 0);

  // A placement that gives no height logs 0 for it, and a negative width such as -5 is logged as 0
  // too, while the height 400 after it is kept.
  const struct { const char* line; const char* logged; } placements[] = {
      {"display=max", "main max"},
      {"Display=icon", "main icon"},
      {"display=min", "main smallest"},
      {"display=10, 20, 300", "main 10 20 300 0"},
      {"display=10, 20, -5, 400", "main 10 20 0 400"}};
  for (const auto& p : placements) {
    Fresh();
    ApplyHeaderLine(p.line);
    ASSERT_EQ(platform->mdiLog.size(), 1u) << p.line;
    EXPECT_EQ(platform->mdiLog[0], p.logged);
    // Changing the window placement must leave no busy code behind when none was set before.
    EXPECT_EQ(AppState.busyCode, 0);
  }
  Fresh();
  AppState.busyCode = kBusyLoading;
  ApplyHeaderLine("display=min");
  EXPECT_EQ(AppState.busyCode, kBusyLoading);  // a running load keeps its interlock

  Fresh();
  ApplyDefaultSettings();  // what a started program holds
  ApplyHeaderLine("save");
  // The last status is a single blank that clears the line, so the message itself is looked up one
  // place before the end of the history.
  ASSERT_GE(platform->statusHistory.size(), 2u);
  EXPECT_EQ(platform->statusHistory[platform->statusHistory.size() - 2], " Saving settings");
  EXPECT_EQ(platform->status, " ");

  Fresh();
  // Set beforehand to show that restoring the settings does not lose a redraw request that is
  // already waiting.
  Commands.autoRedraw = true;
  ApplyHeaderLine("restore");
  EXPECT_EQ(platform->status, " Restoring Settings");
  EXPECT_EQ(AppState.busyCode, kBusySizing);
  EXPECT_TRUE(Commands.autoRedraw);
}

TEST_F(HeaderTest, CommandsOnTheCurrentWindow) {
  Fresh();
  CurrentWindow = 1;
  // A cursor position other than 32767 makes it visible that "active" itself writes that value.
  WindowTable[1].cursorX = 5;
  ApplyHeaderLine("active");
  EXPECT_TRUE(Commands.active);
  EXPECT_TRUE(WindowForms[1].plotEnabled);
  EXPECT_EQ(WindowTable[1].cursorX, 32767);
  EXPECT_EQ(platform->mdiLog.back(), "focus 1");
  // A readout text stands in the status line first, so the blank expected below shows that
  // "active=off" clears it.
  platform->SetStatusCaption(" 1:1 readout");
  ApplyHeaderLine("active=off");
  EXPECT_FALSE(Commands.active);
  EXPECT_FALSE(WindowForms[1].plotEnabled);
  EXPECT_EQ(platform->status, " ");

  ApplyHeaderLine("marker=15, 2");
  EXPECT_EQ(WindowTable[1].markerSample, 15);
  EXPECT_EQ(WindowTable[1].markerSignal, 2);
  ApplyHeaderLine("marker=20, 3, set");  // a third value only toggles the reference
  EXPECT_EQ(WindowTable[1].markerSample, 15);

  // A shown window has a scale to change the view of.
  WindowTable[1].xMin = 0;
  WindowTable[1].xMax = 10;
  WindowTable[1].yMin = -1;
  WindowTable[1].yMax = 1;
  WindowForms[1].picWidth = 400;
  WindowForms[1].picHeight = 300;
  // The scale is worked out from the ranges and the picture size set just above, so it has to
  // follow them and come before the zoom lines.
  ComputeScale();
  const struct { const char* line; int area; } zooms[] = {
      {"zoom=data", 1}, {"zoom=axis", 2}, {"zoom=legend", 3}, {"zoom=full", 4}, {"zoom=data-axis", 2}};
  // The lines run one after another on the same window. Neighbouring rows expect different areas,
  // so a line without effect would be noticed.
  for (const auto& z : zooms) {
    ApplyHeaderLine(z.line);
    EXPECT_EQ(WindowTable[1].viewArea, z.area) << z.line;
  }

  // Without a window the commands leave the template alone.
  Fresh();
  // Slot 0 is the template that other windows are prepared from. A marker written there would show
  // up in later windows.
  ApplyHeaderLine("marker=15, 2");
  ApplyHeaderLine("active");
  EXPECT_EQ(WindowTable[0].markerSample, 0);
  EXPECT_FALSE(Commands.active);
}

// Whether a keyword is accepted quietly depends on the file type: "version" asks for one type and
// not for the other, and "plot_type" the other way round. Blank lines and lines starting with a
// tab, comma, quote or "//" pass without a question, but a leading blank does not.
TEST_F(HeaderTest, QuietOnlyForItsFileTypes) {
  const struct { const char* type; const char* line; bool asks; } cases[] = {
      {"Vantorel", "plot_type=hist", false},
      {"DADiSP", "plot_type=hist", true},
      {"Vantorel", "version 3.0", true},
      {"DADiSP", "VERSION 3.0", false},
      {"DADiSP", "data_type 1", false},
      {"DADiSP", "signal=a", false},
      {"Vantorel", "file_type=text", true},
      {"Vantorel", "file_type=ascii", false},
      {"Vantorel", "bogus=1", true},
      {"Vantorel", "// Calibration 2020, run 3", false},
      {"Vantorel", "", false},
      {"Vantorel", "\tx", false},
      {"Vantorel", ",x", false},
      {"Vantorel", "\"x", false},
      {"Vantorel", " leading blank", true},
      {"Vantorel", "auto", false},
      {"DADiSP", "STORAGE_MODE INTERLACED", false},
      {"DADiSP", "STORAGE_MODE SEQUENTIAL", true},
      {"Vantorel", "storage_mode interlaced", true},
      {"Vantorel", "num_sig=2", false},
      {"DADiSP", "interval=1", false},
  };
  for (const auto& c : cases) {
    Fresh(c.type);
    // An answer is queued only where a question is expected, and the number of boxes then tells
    // whether it was asked.
    if (c.asks) platform->QueueAnswer(MsgAnswer::Ok);
    ApplyHeaderLine(c.line);
    EXPECT_EQ(platform->boxes.size(), c.asks ? 1u : 0u) << c.type << ": " << c.line;
  }
  Fresh("DADiSP");
  platform->QueueAnswer(MsgAnswer::Ok);
  ApplyHeaderLine("plot_type=hist");
  EXPECT_EQ(WindowTable[1].plotType, 2);  // the effect still takes place
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text,
            "Unrecognized data header keyword. File type: DADiSP\n'plot_type=hist'\nContinue anyway ?");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Information);
  EXPECT_EQ(platform->boxes[0].buttons, MsgButtons::OkCancel);
}

// Cancel leaves ApplyHeaderLine by an exception of its own type, not by a Fault, so callers can
// tell the user's decision from a bad value. The question quotes the line in lower case.
TEST_F(HeaderTest, CancelOnTheQuestionStopsTheLoad) {
  Fresh();
  platform->QueueAnswer(MsgAnswer::Cancel);
  EXPECT_THROW(ApplyHeaderLine("Bogus Line"), LoadStopped);
  EXPECT_EQ(LoadStepText, "User abort");
  EXPECT_EQ(platform->boxes.at(0).text,
            "Unrecognized data header keyword. File type: Vantorel\n'bogus line'\nContinue anyway ?");
}

// Each row goes beyond a bound: 40000 is above 32767, 300 and 999 are above 255, and 1e39 is more
// than a float holds. 1e-300 can be read, but its reciprocal 1e300 does not fit a float. With slot
// 12 as the first window, the second entry of "a;b" would need slot 13. The boxes column counts
// messages shown before the fault: seven map values give the message about too many signals and
// still stop.
TEST_F(HeaderTest, ValuesThatCannotBeStoredStopTheLoad) {
  const struct { const char* line; int first; const char* fault; const char* step; int boxes; } cases[] = {
      {"num_samp=40000", 1, "Overflow", "Reading NUM_SAMP line", 0},
      {"num_sig=300", 1, "Overflow", "Reading NUM_SIG line", 0},
      {"print=maybe", 1, "Type mismatch", "Reading PRINT line", 0},
      {"set_x=1e39", 1, "Overflow", "Reading SET_X line", 0},
      {"map=300", 1, "Overflow", "Reading MAP_WIN line", 0},
      {"map=1,2,3,4,5,6,7", 1, "Subscript out of range", "Reading MAP_WIN line", 1},
      {"signal=1,2,3,4,5,6,7,8,9,10", 1, "Subscript out of range", "Reading SIGNAL line", 0},
      {"date=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", 1, "Subscript out of range", "Reading DATE line", 0},
      {"signal=a;b", 12, "Subscript out of range", "Reading SIGNAL line", 0},
      {"sample_rate=1e-300", 1, "Overflow", "Reading INTERVAL line", 0},
      {"marker=1,999", 1, "Overflow", "Reading MARKER line", 0},
  };
  for (const auto& c : cases) {
    Fresh();
    CurrentWindow = 1;
    AppState.firstLoadWindow = static_cast<uint8_t>(c.first);
    InitWindowRecord(0, c.first);
    for (int b = 0; b < c.boxes; ++b) platform->QueueAnswer(MsgAnswer::Ok);
    try {
      ApplyHeaderLine(c.line);
      // Reaching this point means the line was accepted, which is a failure for every row here.
      ADD_FAILURE() << c.line << " was stored";
    } catch (const Fault& f) {
      EXPECT_EQ(f.text(), c.fault) << c.line;
      EXPECT_EQ(LoadStepText, c.step) << c.line;
    }
    EXPECT_EQ(platform->boxes.size(), static_cast<size_t>(c.boxes)) << c.line;
  }
  // 15 values and the keyword still fit.
  Fresh();
  // The bound counts the keyword as well: 15 values and "date" make 16 tokens, while the 16 values
  // in the table above make 17.
  ApplyHeaderLine("date=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
  EXPECT_EQ(AppState.date, "1");
}

TEST_F(HeaderTest, MultiWindowLinesThatAreTooBig) {
  Fresh();
  EntryTable t;
  // Both counters start at -1, so the zeros expected below must have been written by the call.
  // They tell the caller that the line holds nothing to apply.
  int entries = -1, values = -1;
  platform->QueueAnswer(MsgAnswer::Ok);
  SplitWindowEntries("signal;a=b", t, entries, values);
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(values, 0);
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Error: ';' found before '=' in multi-window entry\n[signal;a=b]");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Critical);

  Fresh();
  // Thirteen entries for twelve slots: after the message, "l" still reaches slot 12 and only "m"
  // is left out.
  const std::string many = "signal=a;b;c;d;e;f;g;h;i;j;k;l;m";
  platform->QueueAnswer(MsgAnswer::Ok);
  ApplyHeaderLine(many);
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Error: more Windows have been specified than are allowed: 12\n" + many);
  EXPECT_EQ(WindowTable[12].signalNames[1], "l");

  Fresh();
  // Seven values for six signals: the message comes first, then the first six are stored. The ten
  // values in the fault table stop the load instead.
  const std::string wide = "signal=1,2,3,4,5,6,7";
  platform->QueueAnswer(MsgAnswer::Ok);
  ApplyHeaderLine(wide);
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Error: more Signals have been specified than are allowed: 6\n" + wide);
  EXPECT_EQ(WindowTable[1].signalNames[6], "6");
}

// Slot 2 starts with the remains of an older window. The first line that reaches it replaces them
// from slot 0, as plot type 2 shows, and sets the prepared flag. The flag keeps the second line
// from wiping the name the first one stored.
TEST_F(HeaderTest, AWindowIsPreparedFromTheTemplateOncePerLoad) {
  Fresh();
  WindowTable[0].plotType = 2;
  WindowTable[2].dataSetName = "an older window";
  WindowTable[2].signalUnits[0] = "ms";
  WindowTable[2].xMin = 5;
  ApplyHeaderLine("signal=a; b");
  EXPECT_TRUE(WindowTable[2].prepared);
  EXPECT_EQ(WindowTable[2].plotType, 2);
  EXPECT_EQ(WindowTable[2].dataSetName, "/data/run.dat");
  EXPECT_EQ(WindowTable[2].signalUnits[0], "");
  EXPECT_EQ(WindowTable[2].xMin, kUnsetRange);
  ApplyHeaderLine("unit=V; A");
  EXPECT_EQ(WindowTable[2].signalNames[1], "b");  // not prepared again
  EXPECT_EQ(WindowTable[2].signalUnits[1], "A");
}

// "=" ends a keyword at once; without it the first blank does. In the values a ";" splits before a
// ",", so "a,b;c" gives "a,b" and "c". Blanks inside a value survive only when a comma follows, as
// in "Run 4 Volts,"; the last piece of a line ends at its blank. A line of blanks gives no tokens.
TEST(HeaderTokens, TheKeywordEndsAtEqualsOrAtItsBlank) {
  const struct { const char* line; std::vector<std::string> tokens; } cases[] = {
      {"CHAN_NAME a,b,c", {"CHAN_NAME", "a", "b", "c"}},
      {"VERT_UNITS V,A", {"VERT_UNITS", "V", "A"}},
      {"NUM_SIG    2", {"NUM_SIG", "2"}},
      {"set_x=0, 10, log", {"set_x", "0", "10", "log"}},
      {"DataSet=Run 4 Volts,", {"DataSet", "Run 4 Volts"}},
      {"a,b c", {"a", "b", "c"}},  // priority over the remaining text
      {"signal a,b;c", {"signal", "a,b", "c"}},
      {"exit", {"exit"}},
      {"   ", {}},
      {"", {}}};
  for (const auto& c : cases) EXPECT_EQ(HeaderTokens(c.line), c.tokens) << c.line;
}
