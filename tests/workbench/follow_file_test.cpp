// Windows that follow their file: appended rows, re-written files, files
// caught half-written, the sample limit, several data sets, the header
// entry, and the quiet period.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "workbench/follow_file.h"
#include "files/settings.h"
#include "plot/range_boxes.h"
#include "support/fixture.h"
#include "workbench/reset.h"

namespace {

class FollowTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    FollowTable = {};
    FollowNewWindows = true;
    path_ = (TempDir() / "log.csv").string();
  }
  void TearDown() override {
    FollowNewWindows = false;
    FollowTable = {};
    VtTest::TearDown();
  }
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  void Append(const std::string& text) { std::ofstream(path_, std::ios::binary | std::ios::app) << text; }
  void Load(const std::string& text) {
    Write(text);
    LoadRequest.fileType = "Vantorel";
    LoadRequest.path = path_;
    AppState.firstLoadWindow = 1;
    RunLoadPipeline("loadfile");
  }
  // Ticks until the quiet period has passed after the last change.
  void Settle() {
    FollowTick();
    platform->now += kFollowQuietMs + 1;
    FollowTick();
  }
  static std::vector<float> Column(int slot, int signal) {
    std::vector<float> v;
    for (int r = 1; r <= WindowTable[slot].numSamples; ++r) v.push_back(SlotSamples[slot].at(r, signal));
    return v;
  }
  static std::string Rows(int from, int to) {
    std::string s;
    for (int r = from; r <= to; ++r) s += std::to_string(r) + "," + std::to_string(r * 2) + "\n";
    return s;
  }
  std::string path_;
};

using Floats = std::vector<float>;

}  // namespace

TEST_F(FollowTest, GrownRowsAreAppendedKeepingTypedRangesAndMarker) {
  Load("\"t\",\"v\"\n0,1\n1,2\n");
  ASSERT_TRUE(FollowsFile(1));
  PlotWindow& w = WindowTable[1];
  w.markerSample = 2;
  w.markerSignal = 1;
  WindowForms[1].txtY1 = "-10";  // typed by the user
  WindowForms[1].txtY2 = "10";
  const long updates = FollowTable[1].updates;
  Append("2,3\n3,4\n");
  Settle();
  EXPECT_EQ(FollowTable[1].updates, updates + 1);
  EXPECT_EQ(Column(1, 0), (Floats{0, 1, 2, 3}));
  EXPECT_EQ(Column(1, 1), (Floats{1, 2, 3, 4}));
  EXPECT_EQ(platform->status, " Window 1 follows log.csv: 4 rows");  // appended, not read again
  EXPECT_EQ(w.markerSample, 2);
  EXPECT_EQ(WindowForms[1].txtY1, "-10");
  EXPECT_EQ(WindowForms[1].txtY2, "10");
  EXPECT_GE(w.xMax, 3.0f);  // the range that came from the data follows it
  EXPECT_EQ(w.signalNames[1], "v");

  // A row still being written waits for its line end.
  Append("4,");
  Settle();
  EXPECT_EQ(w.numSamples, 4);
  Append("5\n");
  Settle();
  EXPECT_EQ(Column(1, 1).back(), 5.0f);
}

TEST_F(FollowTest, ARewrittenFileIsReadAgainInPlace) {
  Load("\"t\",\"a\",\"b\"\n0,1,2\n1,2,3\n2,3,4\n");
  const float span = WindowTable[1].xScale = 2.5f;  // a view-only zoom
  Write("\"time\",\"volts\"\n0,7\n1,8\n");
  Settle();
  const PlotWindow& w = WindowTable[1];
  EXPECT_EQ(w.numSignals, 1);
  EXPECT_EQ(w.signalNames[0], "time");
  EXPECT_EQ(w.signalNames[1], "volts");
  EXPECT_EQ(Column(1, 1), (Floats{7, 8}));
  EXPECT_EQ(w.xScale, span);
  EXPECT_EQ(platform->status, " Window 1 read again from log.csv: 2 rows");
}

TEST_F(FollowTest, AHalfWrittenFileKeepsTheWindowAndTriesAgain) {
  Load("0,1\n1,2\n2,3\n");
  // Re-written, and caught with its last row cut: the read would ask about
  // a missing column. Nobody is asked (an unexpected box fails the test).
  Write("0,5\n1,");
  Settle();
  EXPECT_EQ(Column(1, 1), (Floats{1, 2, 3}));
  EXPECT_NE(platform->status.find("Follow File: window 1 kept, log.csv did not read: Data error -Missing Column-"),
            std::string::npos)
      << platform->status;
  Write("0,5\n1,6\n");
  Settle();
  EXPECT_EQ(Column(1, 1), (Floats{5, 6}));
}

TEST_F(FollowTest, PastTheSampleLimitTheWindowScrolls) {
  Load(Rows(1, 32760));
  ASSERT_EQ(WindowTable[1].numSamples, 32760);
  WindowTable[1].markerSample = 100;
  Append(Rows(32761, 32780));
  Settle();
  const PlotWindow& w = WindowTable[1];
  EXPECT_EQ(w.numSamples, 32767);
  EXPECT_EQ(SlotSamples[1].at(1, 0), 14.0f);  // rows 14..32780 stay
  EXPECT_EQ(SlotSamples[1].at(32767, 1), 2 * 32780.0f);
  EXPECT_EQ(w.markerSample, 87);  // on the same row as before
  EXPECT_EQ(platform->status, " Window 1 follows log.csv: 32780 rows, the last 32767 shown");
}

TEST_F(FollowTest, EachWindowOfAFileFollowsItsOwnDataSet) {
  Load("DataSet=A,\nData\n0,1\n1,2\n\nDataSet=B,\nData\n0,5\n1,6\n");
  ASSERT_EQ(AppState.firstLoadWindow, 3);  // two windows were made
  const long first = FollowTable[1].updates;
  Append("2,7\n");
  Settle();
  EXPECT_EQ(FollowTable[1].updates, first);  // growth after its data set leaves it alone
  EXPECT_EQ(WindowTable[1].dataSetName, "A");
  EXPECT_EQ(Column(1, 1), (Floats{1, 2}));
  EXPECT_EQ(WindowTable[2].dataSetName, "B");
  EXPECT_EQ(Column(2, 1), (Floats{5, 6, 7}));
}

TEST_F(FollowTest, HeaderEntryAndSetting) {
  FollowNewWindows = true;
  Load("follow=off\nData\n0,1\n1,2\n");
  EXPECT_FALSE(FollowsFile(1));
  FollowNewWindows = false;
  Load("follow=on\nData\n0,1\n1,2\n");
  EXPECT_TRUE(FollowsFile(1));
  Load("Data\n0,1\n1,2\n");
  EXPECT_FALSE(FollowsFile(1));
  // The menu item: a window with a file follows it; one without says why.
  EXPECT_TRUE(SetFollowFile(1, true));
  EXPECT_EQ(platform->status, " Window 1 follows log.csv");
  FollowTable[1].path.clear();
  EXPECT_FALSE(SetFollowFile(1, true));
  EXPECT_EQ(platform->status, " Follow File: window 1 was not loaded from a file");
}

TEST_F(FollowTest, AFileStillChangingIsReadOnceQuiet) {
  Load("0,1\n1,2\n");
  const long updates = FollowTable[1].updates;
  for (int i = 0; i < 5; ++i) {  // a change every 20 ms: never quiet for 40
    Append(std::to_string(2 + i) + ",9\n");
    FollowTick();
    platform->now += 20;
  }
  FollowTick();
  EXPECT_EQ(FollowTable[1].updates, updates);
  EXPECT_EQ(WindowTable[1].numSamples, 2);
  platform->now += kFollowQuietMs;
  FollowTick();
  EXPECT_EQ(FollowTable[1].updates, updates + 1);
  EXPECT_EQ(WindowTable[1].numSamples, 7);
  // A file that never rests is still read after the longest wait.
  for (int i = 0; i < 40; ++i) {
    Append(std::to_string(7 + i) + ",9\n");
    FollowTick();
    platform->now += 20;
  }
  EXPECT_GE(FollowTable[1].updates, updates + 2);
}

TEST_F(FollowTest, WhatTheFirstLoadAskedDoesNotStopAReread) {
  // A line of bare column names asks once, at the load; reading the file
  // again neither asks nor fails on it.
  platform->QueueAnswer(MsgAnswer::Ok);
  Load("x,y\n0,1\n1,2\n");
  ASSERT_EQ(platform->boxes.size(), 1u);
  Write("x,y\n0,4\n1,5\n2,6\n");
  Settle();
  EXPECT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(Column(1, 1), (Floats{4, 5, 6}));
}

TEST_F(FollowTest, AZoomStaysOverSeveralUpdates) {
  Load(Rows(0, 39));
  // A zoom in redraw mode: new X range, written to the range boxes.
  CurrentWindow = 1;
  PlotWindow& w = WindowTable[1];
  w.xMin = 10;
  w.xMax = 30;
  WriteRangeBoxes();
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    Append(Rows(40 + 10 * k, 49 + 10 * k));
    Settle();
    EXPECT_EQ(w.numSamples, 50 + 10 * k);
    EXPECT_EQ(w.xMin, 10.0f);
    EXPECT_EQ(w.xMax, 30.0f);
    EXPECT_GE(w.yMax, 2.0f * (49 + 10 * k));  // Y was left to the data: it follows
  }
}

TEST_F(FollowTest, AWindowChangedSinceItsLoadIsReadAgain) {
  Load("0,1\n1,2\n");
  // An equation put a second signal into the window.
  PlotWindow& w = WindowTable[1];
  w.numSignals = 2;
  w.signalMap[2] = 0;
  SlotSamples[1].RedimPreserve(2, 2);
  Append("2,3\n");
  Settle();
  EXPECT_EQ(w.numSignals, 1);  // the file's data set, as read now
  EXPECT_EQ(Column(1, 1), (Floats{1, 2, 3}));
  EXPECT_EQ(platform->status, " Window 1 read again from log.csv: 3 rows");
}

TEST_F(FollowTest, AppendedRowsWithEveryLineEnd) {
  for (const char* end : {"\r\n", "\r", "\n"}) {
    SCOPED_TRACE(end == std::string("\r\n") ? "CR LF" : end == std::string("\r") ? "CR" : "LF");
    ResetGlobals();
    FollowTable = {};
    Load(std::string("0,1") + end + "1,2" + end);
    Append(std::string("2,3") + end + "3,4" + end);
    Settle();
    EXPECT_EQ(Column(1, 1), (Floats{1, 2, 3, 4}));
    EXPECT_EQ(platform->status, " Window 1 follows log.csv: 4 rows");
  }
}

TEST_F(FollowTest, ARereadRunsNoCommandsOfTheHeader) {
  // The first load saves the settings as its header asks; reading the file
  // again for the window does not.
  Load("save\nData\n0,1\n1,2\n");
  const std::filesystem::path ini = std::filesystem::path(platform->iniFolder) / "WIN.INI";
  ASSERT_TRUE(std::filesystem::exists(ini));
  std::filesystem::remove(ini);
  Write("save\nData\n0,5\n1,6\n2,7\n");
  Settle();
  EXPECT_EQ(Column(1, 1), (Floats{5, 6, 7}));
  EXPECT_FALSE(std::filesystem::exists(ini));
}

// The setting for new windows is kept in the settings file: added to a
// section that lacks it, rewritten when it changes, read back at start.
TEST_F(FollowTest, TheSettingForNewWindowsIsKeptInTheSettingsFile) {
  const auto ini = TempDir() / "WIN.INI";
  std::ofstream(ini) << "[Vantorel]\nVERSION_ID=2.1\nTYPE=1,2,0,0\n\n[other]\nx=1\n";
  auto text = [&] {
    std::ifstream in(ini);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  SetFollowNewWindows(true);
  EXPECT_EQ(text(), "[Vantorel]\nVERSION_ID=2.1\nTYPE=1,2,0,0\nFOLLOW_NEW=-1\n\n[other]\nx=1\n");
  SetFollowNewWindows(false);
  EXPECT_EQ(text(), "[Vantorel]\nVERSION_ID=2.1\nTYPE=1,2,0,0\nFOLLOW_NEW= 0\n\n[other]\nx=1\n");
  SetFollowNewWindows(true);
  FollowNewWindows = false;
  ReadSettings();
  EXPECT_TRUE(FollowNewWindows);
}
