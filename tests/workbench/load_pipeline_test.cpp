#include <gtest/gtest.h>

#include "workbench/load_pipeline.h"
#include "core/window_data.h"
#include "support/fixture.h"
#include "files/load_slots.h"

namespace {

// A reader that commits `sets` prepared windows of 4 samples and 2 signals
// from firstLoadWindow on, as the real readers do.
struct FakeReader {
  int sets = 1;
  std::vector<std::string>* log = nullptr;
  uint8_t operation = 0;
  uint8_t conversion = 0;
  void operator()() const {
    for (int k = 0; k < sets; ++k) {
      int w = AppState.firstLoadWindow + k;
      if (!LoadSlotAvailable(w)) break;
      if (k > 0) InitWindowRecord(0, w);
      WindowTable[w].dataSetName = "Set " + std::to_string(k + 1);
      WindowTable[w].loadOperation = operation;
      WindowTable[w].loadConversion = conversion;
      WindowTable[w].prepared = kTrue;
      WorkArray.Redim(4, 2);
      for (int i = 0; i <= 4; ++i) WorkArray.at(i, 1) = static_cast<float>(i);
      LoadRequest.numSignals = 2;
      MapAllSignals(w);
      WindowTable[w].numSamples = 4;
      CommitWindowData(w);
      AppState.loadWindowCount = static_cast<uint8_t>(k + 1);
      if (log) log->push_back("commit " + std::to_string(w) + " busy " + std::to_string(AppState.busyCode));
    }
  }
};

}  // namespace

class LoadPipeline : public VtTest {
 protected:
  std::vector<std::string> log;
  void Record() {
    auto& s = LoadPipelineSteps();
    s.spectrum = [this] { log.push_back("spec " + std::to_string(CurrentWindow)); WorkArray.at(1, 1) = 100; };
    s.calculus = [this](bool i) { log.push_back(std::string(i ? "integ " : "diff ") + std::to_string(CurrentWindow)); };
    s.convertUnits = [this](int c) { log.push_back("conv" + std::to_string(c) + " " + std::to_string(CurrentWindow)); WorkArray.at(1, 1) += 1; };
    s.rescale = [this](int m) { log.push_back("rescale" + std::to_string(m) + " " + std::to_string(CurrentWindow) + " busy " + std::to_string(AppState.busyCode)); };
    s.drawPlot = [this] { log.push_back("draw " + std::to_string(CurrentWindow)); };
    s.printWindows = [this] { log.push_back("print " + std::to_string(OutputTarget)); };
  }
};

TEST_F(LoadPipeline, TwoDataSetsFromWindowFour) {
  Record();
  LoadPipelineSteps().readDataFile = FakeReader{2, &log};
  AppState.firstLoadWindow = 4;
  LoadRequest.path = "/tmp/two.dat";
  RunLoadPipeline("loadfile");
  std::vector<std::string> expected = {"commit 4 busy 1", "commit 5 busy 1", "rescale0 4 busy 33", "draw 4",
                                       "rescale0 5 busy 33", "draw 5"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(AppState.firstLoadWindow, 6);
  EXPECT_EQ(AppState.loadWindowCount, 0);
  EXPECT_EQ(AppState.busyCode, 0);
  EXPECT_EQ(CurrentWindow, 5);
  EXPECT_EQ(LoadRequest.scanState, 99);
  EXPECT_TRUE(Commands.windowCommands);
  EXPECT_EQ(platform->plotWindows[4].caption, " 4: Set 1");
  EXPECT_EQ(platform->plotWindows[4].tag, " 4");
  EXPECT_EQ(WindowTable[4].prepared, kFalse);
  EXPECT_EQ(WindowForms[5].rangeBoxWidth, 940);
  std::vector<std::string> mdi = {"show 4", "show 5", "tile"};
  EXPECT_EQ(platform->mdiLog, mdi);
  // Status texts of the creation and drawing steps.
  auto& st = platform->statusHistory;
  EXPECT_NE(std::find(st.begin(), st.end(), " Creating Window # 5"), st.end());
  EXPECT_NE(std::find(st.begin(), st.end(), " Writing Window Output # 4"), st.end());
}

TEST_F(LoadPipeline, OperationRunsBeforeConversionAndIsStored) {
  Record();
  LoadPipelineSteps().readDataFile = FakeReader{1, nullptr, 1, 4};
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("loadfile");
  std::vector<std::string> expected = {"spec 1", "conv4 1", "rescale0 1 busy 33", "draw 1"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(SlotSamples[1].at(1, 1), 101.0f);  // the converted spectrum is what the slot holds
}

TEST_F(LoadPipeline, PrintThenExit) {
  Record();
  LoadPipelineSteps().readDataFile = [] {
    FakeReader{1}();
    OutputTarget = 1;
    ExitAfterLoad = kTrue;
  };
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("loadfile");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], "print -1");
  EXPECT_TRUE(platform->quit);
  EXPECT_EQ(platform->mdiLog.back(), "quit");
}

TEST_F(LoadPipeline, DdeWindowsAreMarked) {
  Record();
  LoadPipelineSteps().readDataFile = FakeReader{1};
  AppState.firstLoadWindow = 3;
  LinkState = -1;
  RunLoadPipeline("DDE");
  EXPECT_EQ(platform->plotWindows[3].caption, " 3: Set 1 (DDE)");
}

TEST_F(LoadPipeline, AFailedReadStillReenablesAndClearsBusy) {
  Record();
  LoadPipelineSteps().readDataFile = [] {
    WindowTable[AppState.firstLoadWindow].dataSetName.clear();  // nothing committed
    AppState.busyCode = 2;
  };
  WindowTable[3].dataSetName = "earlier load";
  AppState.firstLoadWindow = 4;
  RunLoadPipeline("loadfile");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(AppState.busyCode, 0);
  EXPECT_TRUE(Commands.windowCommands);  // window 3 is still there
  EXPECT_EQ(AppState.firstLoadWindow, 4);
}

TEST_F(LoadPipeline, AFailedFirstLoadLeavesTheWindowCommandsDisabled) {
  Record();
  LoadPipelineSteps().readDataFile = [] {
    WindowTable[AppState.firstLoadWindow].dataSetName.clear();
    AppState.busyCode = 2;
  };
  AppState.firstLoadWindow = 1;
  RunLoadPipeline("loadfile");
  EXPECT_FALSE(Commands.windowCommands);  // no window exists
  EXPECT_EQ(AppState.busyCode, 0);
}

TEST_F(LoadPipeline, NeverBeyondSlotTwelve) {
  Record();
  LoadPipelineSteps().readDataFile = FakeReader{4};
  AppState.firstLoadWindow = 11;
  platform->QueueAnswer(MsgAnswer::Ok);
  RunLoadPipeline("loadfile");
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, kTooManyWindowsText);
  EXPECT_EQ(platform->plotWindows.size(), 2u);  // windows 11 and 12 are kept
  EXPECT_EQ(AppState.firstLoadWindow, 13);

  // The next load has no slot left: it says so and reads nothing.
  log.clear();
  platform->QueueAnswer(MsgAnswer::Ok);
  RunLoadPipeline("loadfile");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(AppState.busyCode, 0);
}
