// The rules that keep the running program sound whatever order events come
// in: long work is interlocked, a failed load leaves the windows that were
// there as they were, commands act on the focused window's own samples, and
// a slot is in use exactly while its window is shown.
#include <gtest/gtest.h>

#include <fstream>

#include "workbench/file_operations.h"
#include "workbench/load_pipeline.h"
#include "workbench/main_commands.h"
#include "workbench/signal_panel.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "support/fixture.h"

class EventRules : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    WindowTable[0].plotType = 1;
    WindowTable[0].connType = 2;
    WindowTable[0].viewArea = 4;
  }
  void TearDown() override {
    ResetFileDialog();
    VtTest::TearDown();
  }
  // A data file of `rows` rows: x = i, y = scale * i.
  std::string DataFile(const std::string& name, int rows, float scale) {
    std::string path = (TempDir() / name).string();
    std::ofstream out(path);
    out << "DataSet=" << name << ",\n";
    for (int i = 1; i <= rows; ++i) out << i << ", " << scale * static_cast<float>(i) << "\n";
    return path;
  }
  std::string TextFile(const std::string& name) {
    std::string path = (TempDir() / name).string();
    std::ofstream(path) << "These are notes, not a listing.\nNothing here is data.\n";
    return path;
  }
  void LoadInto(int slot, const std::string& path, const std::string& type = "Vantorel") {
    LoadRequest.path = path;
    LoadRequest.fileType = type;
    AppState.firstLoadWindow = static_cast<uint8_t>(slot);
    RunLoadPipeline("loadfile");
  }
  bool StatusSeen(const std::string& text) const {
    for (const auto& s : platform->statusHistory)
      if (s == " " + text) return true;
    return false;
  }
};

TEST_F(EventRules, ASecondLoadDuringTheReadersEventPassIsRefused) {
  std::string first = DataFile("first.dat", 60, 1.0f), second = DataFile("second.dat", 200, 5.0f);
  platform->tickStep = 400;  // every row is due for a progress update
  int passes = 0;
  int16_t busySeen = -1;
  bool workSeen = false;
  platform->onDoEvents = [&] {
    if (++passes != 3) return;
    workSeen = Commands.workRunning;
    // What F2 and Load in the File Operations dialog would do meanwhile.
    FileDialogActivated();
    FileDialogPainted();
    busySeen = AppState.busyCode;
    LoadInto(1, second);
  };
  platform->answerAllQuietly = true;
  LoadInto(1, first);
  EXPECT_TRUE(workSeen);
  EXPECT_EQ(busySeen, kBusyLoading);  // the dialog's set-up kept the load's code
  EXPECT_TRUE(StatusSeen(WorkRefusalText()));
  // The first load completed unharmed and alone.
  EXPECT_EQ(WindowTable[1].dataSetName, "first.dat");
  EXPECT_EQ(WindowTable[1].numSamples, 60);
  EXPECT_FLOAT_EQ(SlotSamples[1].at(60, 1), 60.0f);
  EXPECT_FALSE(SlotInUse(2));
  EXPECT_FALSE(WorkRunning());
  EXPECT_EQ(AppState.busyCode, kBusyIdle);
}

TEST_F(EventRules, TheReaderFollowsTheSampleStorageAcrossAnEventPass) {
  std::string path = DataFile("moved.dat", 40, 2.0f);
  platform->tickStep = 400;
  // Something in the event pass makes the WorkArray take new storage.
  platform->onDoEvents = [] { WorkArray.RedimPreserve(WorkArray.samples, WorkArray.signals); };
  LoadInto(1, path);
  ASSERT_EQ(WindowTable[1].numSamples, 40);
  for (int i = 1; i <= 40; ++i) ASSERT_FLOAT_EQ(SlotSamples[1].at(i, 1), 2.0f * static_cast<float>(i)) << i;
}

TEST_F(EventRules, CommandsThatStartWorkAreRefusedWhileWorkRuns) {
  LoadInto(1, DataFile("one.dat", 10, 1.0f));
  WorkScope work(WorkKind::Drawing);
  platform->statusHistory.clear();
  EXPECT_FALSE(CmdWindowAddAllowed());
  EXPECT_FALSE(PrepareFileDialog("Load"));
  float xMax = WindowTable[1].xMax;
  WindowTable[1].xMax = 99;
  CmdRescaleNow();
  EXPECT_EQ(WindowTable[1].xMax, 99);  // not rescaled
  WindowTable[1].xMax = xMax;
  EXPECT_TRUE(StatusSeen("Please wait: a plot is being drawn (Esc stops it)"));
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(EventRules, SetUpsAndClosesKeepTheCodeOfRunningWork) {
  LoadInto(1, DataFile("one.dat", 10, 1.0f));
  SignalPanelControls panel;
  PanelLoad(panel);
  {
    WorkScope work(WorkKind::Load);
    AppState.busyCode = kBusyLoading;
    FileDialogActivated();
    FileDialogPainted();
    PanelClose(panel);
    EXPECT_EQ(AppState.busyCode, kBusyLoading);
    AppState.busyCode = kBusyIdle;
  }
  // A code left over from ended work does go back to 0.
  AppState.busyCode = kBusyAbort;
  FileDialogActivated();
  FileDialogPainted();
  EXPECT_EQ(AppState.busyCode, kBusyIdle);
}

// A failed load, whatever the reader, leaves the window that held the slot
// exactly as it was and takes no free slot.
TEST_F(EventRules, AFailedLoadChangesNoWindowAndTakesNoSlot) {
  LoadInto(1, DataFile("kept.dat", 8, 3.0f));
  ASSERT_TRUE(SlotInUse(1));
  WindowTable[1].signalNames[1] = "Pressure";
  const PlotWindow before = WindowTable[1];
  const SampleMatrix samples = SlotSamples[1];
  struct Case {
    const char* name;
    int slot;
    std::string type;
  } cases[] = {{"native into the used slot", 1, "Vantorel"},
               {"Spice into the used slot", 1, "Spice"},
               {"Spice into a free slot", 2, "Spice"},
               {"native into a free slot", 2, "Vantorel"}};
  for (const Case& c : cases) {
    platform->answerAllQuietly = true;
    LoadInto(c.slot, TextFile("notes.txt"), c.type);
    EXPECT_EQ(WindowTable[1].dataSetName, before.dataSetName) << c.name;
    EXPECT_EQ(WindowTable[1].numSamples, before.numSamples) << c.name;
    EXPECT_EQ(WindowTable[1].numSignals, before.numSignals) << c.name;
    EXPECT_EQ(WindowTable[1].signalNames, before.signalNames) << c.name;
    EXPECT_EQ(WindowTable[1].xMax, before.xMax) << c.name;
    EXPECT_EQ(SlotSamples[1].data, samples.data) << c.name;
    EXPECT_FALSE(SlotInUse(2)) << c.name;
    EXPECT_EQ(WindowListItem(2), "02>") << c.name;
    // The window that was current works on its own samples again.
    EXPECT_EQ(CurrentWindow, 1) << c.name;
    EXPECT_EQ(WorkArray.data, samples.data) << c.name;
  }
  // Twelve failed loads in a row still leave every free slot free.
  for (int k = 0; k < 12; ++k) LoadInto(2 + k % 11, TextFile("notes.txt"), "Spice");
  for (int s = 2; s <= kMaxSlots; ++s) EXPECT_FALSE(SlotInUse(s)) << s;
  EXPECT_FALSE(platform->plotWindows.count(2));
}

// Esc in an idle plot, then a focus change, then F6: the focused window is
// rescaled from its own samples.
TEST_F(EventRules, RescaleNowWorksOnTheFocusedWindowsSamples) {
  LoadInto(1, DataFile("small.dat", 10, 1.0f));
  LoadInto(2, DataFile("large.dat", 10, 50.0f));
  platform->activeSlot = 2;
  PlotWindowKey(2, 27);  // Esc with nothing running
  EXPECT_EQ(AppState.busyCode, kBusyIdle);
  platform->activeSlot = 1;
  PlotWindowActivated(" 1");
  EXPECT_EQ(WorkArray.at(10, 1), 10.0f);  // the context switch ran
  CmdRescaleNow();
  EXPECT_FLOAT_EQ(WindowTable[1].yMax, 10.0f);
  EXPECT_FLOAT_EQ(WindowTable[2].yMax, 500.0f);

  // The Signal Panel's Activate makes its Tag's window current without a
  // context switch; F6 still acts on the focused window with its samples.
  SignalPanelControls panel;
  PanelLoad(panel);
  panel.cboWindowTag = "2";
  PanelActivate(panel);
  EXPECT_EQ(CurrentWindow, 2);
  WindowTable[1].yMax = 77;
  CmdRescaleNow();
  EXPECT_FLOAT_EQ(WindowTable[1].yMax, 10.0f);
  EXPECT_FLOAT_EQ(WindowTable[2].yMax, 500.0f);
}

// A plot clicked into while a drawing lets events run becomes the working
// context, its marker live, once the drawing ends.
TEST_F(EventRules, AFocusChangeDuringWorkTakesEffectWhenItEnds) {
  LoadInto(1, DataFile("one.dat", 10, 1.0f));
  LoadInto(2, DataFile("two.dat", 10, 2.0f));
  Commands.active = true;
  platform->activeSlot = 1;
  PlotWindowActivated(" 1");
  ASSERT_TRUE(WindowForms[1].plotEnabled);
  {
    WorkScope drawing(WorkKind::Drawing);
    platform->activeSlot = 2;
    PlotWindowActivated(" 2");
    EXPECT_EQ(WorkArraySlot, 1);  // no switch while the work runs
    CurrentWindow = 1;            // the work goes on with its own window
  }
  EXPECT_EQ(CurrentWindow, 2);
  EXPECT_EQ(WorkArraySlot, 2);
  EXPECT_TRUE(WindowForms[2].plotEnabled);
  EXPECT_FALSE(WindowForms[1].plotEnabled);
}

TEST_F(EventRules, TheCaptionBoxRefusesAnEmptyText) {
  LoadInto(1, DataFile("named.dat", 5, 1.0f));
  SignalPanelControls panel;
  PanelLoad(panel);
  panel.cboWindowTag = "1";
  PanelActivate(panel);
  PanelCaptionChanged(panel, "");
  EXPECT_EQ(WindowTable[1].dataSetName, "named.dat");
  EXPECT_TRUE(SlotInUse(1));
  EXPECT_EQ(platform->status, std::string(" ") + kEmptyCaptionText + "named.dat\"");
  PanelCaptionLeft(panel);
  EXPECT_EQ(panel.txtCaption, "named.dat");
  PanelCaptionChanged(panel, "Renamed");
  EXPECT_EQ(WindowTable[1].dataSetName, "Renamed");
}
