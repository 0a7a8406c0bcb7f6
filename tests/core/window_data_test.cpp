#include <gtest/gtest.h>

#include "core/window_data.h"
#include "support/fixture.h"
#include "workbench/context.h"

namespace {
// Fills a matrix with value = 1000 * signal + sample.
void Fill(SampleMatrix& m, int samples, int signals) {
  // Row 0 and column 0 exist besides the counted ones, hence the inclusive bounds of both loops.
  m.Redim(samples, signals);
  for (int s = 0; s <= signals; ++s)
    for (int i = 0; i <= samples; ++i) m.at(i, s) = static_cast<float>(1000 * s + i);
}
}  // namespace

class WindowData : public VtTest {};

TEST_F(WindowData, OutOfRangeSlotsChangeNothing) {
  Fill(WorkArray, 3, 1);
  Fill(SlotSamples[1], 5, 2);
  LoadWorkArray(0);
  LoadWorkArray(13);
  StoreWorkArray(0);
  EXPECT_EQ(WorkArray.samples, 3);
  EXPECT_EQ(WorkArray.signals, 1);
  // Slot 0 still has its single element, at row 0 and column 0, so the store to 0 did not copy the
  // 3 x 1 WorkArray there.
  EXPECT_EQ(SlotSamples[0].data.size(), 1u);
  EXPECT_EQ(SlotSamples[1].samples, 5);
}

TEST_F(WindowData, StoreTakesTheWorkArrayShapeAndLoadGivesItBack) {
  Fill(SlotSamples[2], 10, 2);
  LoadWorkArray(2);
  EXPECT_EQ(WorkArray.at(7, 2), 2007.0f);
  Fill(WorkArray, 4, 3);  // an operation changed the shape
  StoreWorkArray(2);
  // Emptying WorkArray makes sure that the values checked below can come only from slot 2.
  WorkArray.Redim(0, 0);
  LoadWorkArray(2);
  EXPECT_EQ(WorkArray.samples, 4);
  EXPECT_EQ(WorkArray.signals, 3);
  EXPECT_EQ(WorkArray.at(4, 3), 3004.0f);
}

TEST_F(WindowData, InitWindowRecordFromTheTemplate) {
  PlotWindow& t = WindowTable[0];
  t.viewArea = 3;
  t.plotType = 2;
  t.connType = 3;
  t.xLog = kTrue;
  t.symbols[4].color = 255;
  t.symbols[0].color = 77;
  PlotWindow& w = WindowTable[5];
  w.equations[2] = "x*2";
  w.signalUnits[3] = "V";
  w.signalUnits[0] = "s";
  w.markerSample = 9;
  LoadRequest.path = "/data/run1.dat";
  // Display settings come from record 0, while the target keeps its own equations and the units of
  // signals 1 and up. Unit 0 and the marker are cleared.
  InitWindowRecord(0, 5);
  EXPECT_EQ(w.signalNames[0], "Samples");
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(w.signalNames[k], "Signal_" + std::to_string(k));
  EXPECT_EQ(w.xMin, kUnsetRange);
  EXPECT_EQ(w.yMax, kUnsetRange);
  EXPECT_EQ(w.dataSetName, "/data/run1.dat");
  EXPECT_EQ(w.equations[2], "x*2");
  EXPECT_EQ(w.signalUnits[3], "V");
  EXPECT_EQ(w.signalUnits[0], "");
  EXPECT_EQ(w.markerSample, 0);
  EXPECT_EQ(w.viewArea, 3);
  EXPECT_EQ(w.plotType, 2);
  EXPECT_EQ(w.connType, 3);
  EXPECT_EQ(w.xLog, kTrue);
  EXPECT_EQ(w.symbols[4].color, 255);
  EXPECT_EQ(w.symbols[0].color, 0);  // entry 0 is not copied
  EXPECT_FLOAT_EQ(w.xMin, 3.402823E+38f);
}

TEST_F(WindowData, MapAllSignalsAndMappedCommit) {
  LoadRequest.numSignals = 3;
  // Each loaded signal maps to the column of its own number; entries past the count stay 0.
  MapAllSignals(1);
  EXPECT_EQ(WindowTable[1].numSignals, 3);
  EXPECT_EQ(AppState.loadWindowCount, 1);
  EXPECT_EQ(WindowTable[1].signalMap[1], 1);
  EXPECT_EQ(WindowTable[1].signalMap[3], 3);
  EXPECT_EQ(WindowTable[1].signalMap[4], 0);

  Fill(WorkArray, 6, 5);
  PlotWindow& w = WindowTable[2];
  w.numSamples = 6;
  w.numSignals = 2;
  // Signal 1 takes column 4 and signal 2 takes column 2, so row 3 of signal 1 is 4003. Column 0 is
  // carried over without a map entry.
  w.signalMap = {0, 4, 2, 0, 0, 0, 0, 0};
  CommitWindowData(2);
  const SampleMatrix& m = SlotSamples[2];
  EXPECT_EQ(m.signals, 2);
  EXPECT_EQ(m.at(3, 0), 3.0f);
  EXPECT_EQ(m.at(3, 1), 4003.0f);
  EXPECT_EQ(m.at(6, 2), 2006.0f);
}

TEST_F(WindowData, CommitNeverReadsBeyondTheLoadedColumns) {
  Fill(WorkArray, 3, 1);
  PlotWindow& w = WindowTable[1];
  w.numSamples = 100;  // more rows than were read
  w.numSignals = 2;
  w.signalMap = {0, 1, 6, 0, 0, 0, 0, 0};  // column 6 does not exist
  // Rows past the 3 loaded ones and the absent column 6 come out as 0 instead of being read from
  // outside WorkArray.
  CommitWindowData(1);
  EXPECT_EQ(SlotSamples[1].at(3, 1), 1003.0f);
  EXPECT_EQ(SlotSamples[1].at(50, 1), 0.0f);
  EXPECT_EQ(SlotSamples[1].at(2, 2), 0.0f);
}

TEST_F(WindowData, ContextSwitchLeavesThePreviousWindowsSamples) {
  Fill(SlotSamples[1], 5, 1);
  Fill(SlotSamples[2], 8, 2);
  WindowTable[1].dataSetName = "one";
  WindowTable[2].dataSetName = "two";
  WindowTable[2].charHeight = 31;
  WindowTable[2].plotType = 3;
  WindowTable[2].xLog = kTrue;
  CurrentWindow = 1;
  LoadWorkArray(1);
  WorkArray.at(2, 1) = -1;  // changed but not stored
  // CurrentWindow must name the new window before the switch. WorkArray is then refilled from slot
  // 2 without being stored, so the -1 is lost and slot 1 keeps 1002.
  CurrentWindow = 2;
  SwitchContext();
  EXPECT_EQ(WorkArray.samples, 8);
  EXPECT_EQ(SlotSamples[1].at(2, 1), 1002.0f);
  EXPECT_EQ(platform->statusHistory.front(), " Changing Context to Window #2");
  EXPECT_EQ(platform->status, " ");
  EXPECT_EQ(WindowTable[2].xLog, kFalse);  // polar: no log X
  EXPECT_FALSE(Commands.xLogEnabled);
  EXPECT_EQ(Commands.plotType, 3);
}

TEST_F(WindowData, ResetLoadRequest) {
  LoadRequest.interval = 5;
  LoadRequest.scanState = 3;
  LoadRequest.numSamples = 77;
  LoadRequest.binary = kTrue;
  OutputTarget = 1;
  ExitAfterLoad = kTrue;
  // The reset reaches beyond LoadRequest to OutputTarget and ExitAfterLoad, and it takes date and
  // time from the platform. The interval returns to 1, not 0.
  ResetLoadRequest();
  EXPECT_EQ(LoadRequest.interval, 1.0f);
  EXPECT_EQ(LoadRequest.scanState, 0);
  EXPECT_EQ(LoadRequest.numSamples, 0);
  EXPECT_EQ(LoadRequest.binary, kFalse);
  EXPECT_EQ(OutputTarget, 0);
  EXPECT_EQ(ExitAfterLoad, kFalse);
  EXPECT_EQ(AppState.date, platform->date);
  EXPECT_EQ(AppState.time, platform->timeText);
}

// Codes start at 1, which leaves 0 as the answer for an unknown name; an unknown code gives an
// empty name.
TEST(NameTables, TwoWay) {
  EXPECT_EQ(PlotTypeName(1), "Rectangular");
  EXPECT_EQ(PlotTypeName(3), "Polar");
  EXPECT_EQ(PlotTypeName(4), "");
  EXPECT_EQ(PlotTypeCode("Histogram"), 2);
  EXPECT_EQ(PlotTypeCode("histogram"), 0);  // exact, case included
  EXPECT_EQ(ConnTypeName(3), "Curve");
  EXPECT_EQ(ConnTypeCode("Step"), 1);
  EXPECT_EQ(ViewAreaName(4), "Full");
  EXPECT_EQ(ViewAreaCode("Data-Axis-Legend"), 3);
  EXPECT_EQ(ViewAreaName(0), "");
}
