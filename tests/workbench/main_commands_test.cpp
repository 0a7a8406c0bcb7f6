#include <gtest/gtest.h>

#include "workbench/main_commands.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "plot/range_boxes.h"
#include "support/fixture.h"

class MainCommands : public VtTest {
 protected:
  void Open(int slot, const std::string& name) {
    WindowTable[slot].dataSetName = name;
    WindowTable[slot].plotType = 1;
    WindowTable[slot].connType = 2;
    WindowTable[slot].viewArea = 1;
    WindowTable[slot].xMin = 0;
    WindowTable[slot].xMax = 10;
    WindowTable[slot].yMin = -1;
    WindowTable[slot].yMax = 1;
    WindowForms[slot].picWidth = 400;
    WindowForms[slot].picHeight = 300;
    WindowTable[slot].numSamples = 5;
    WindowTable[slot].numSignals = 1;
    SlotSamples[slot].Redim(5, 1);
    for (int i = 1; i <= 5; ++i) {
      SlotSamples[slot].at(i, 0) = static_cast<float>(i);
      SlotSamples[slot].at(i, 1) = static_cast<float>(i % 2);
    }
    platform->ShowPlotWindow(slot, " " + std::to_string(slot), " " + std::to_string(slot) + ": " + name);
    platform->activeSlot = slot;
    CurrentWindow = static_cast<uint8_t>(slot);
    Commands.windowCommands = true;
    LoadWorkArray(slot);
    WriteRangeBoxes();
    CmdRedrawNow();  // a shown window has been drawn once
  }
};

TEST_F(MainCommands, ViewAreaNextCyclesAndNeverSelectsFull) {
  Open(1, "a");
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    CmdViewAreaNext();
    seen.push_back(WindowTable[1].viewArea);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
  CmdSetViewArea(4);
  EXPECT_EQ(Commands.viewArea, 4);
  CmdViewAreaNext();
  EXPECT_EQ(WindowTable[1].viewArea, 1);
  EXPECT_EQ(platform->mdiLog.back(), "repaint 1");
}

TEST_F(MainCommands, PolarAndXLogExcludeEachOther) {
  Open(1, "a");
  SyncTypeMenus();
  platform->QueueAnswer(MsgAnswer::Ok);  // the range starts at 0: the log axis says so
  CmdToggleXLog();
  EXPECT_EQ(platform->boxes.back().text, "Error: Lower X value cannot be <=0 for a log scale");
  EXPECT_TRUE(Commands.xLog);
  EXPECT_EQ(WindowTable[1].xLog, kTrue);
  CmdSetPlotType(3);
  EXPECT_EQ(WindowTable[1].xLog, kFalse);
  EXPECT_FALSE(Commands.xLog);
  EXPECT_FALSE(Commands.xLogEnabled);
  CmdToggleXLog();  // disabled: nothing happens
  EXPECT_EQ(WindowTable[1].xLog, kFalse);
  CmdSetPlotType(1);
  EXPECT_TRUE(Commands.xLogEnabled);
}

TEST_F(MainCommands, RedrawModeButtonsAgreeWithViewRedraw) {
  CmdToggleViewRedraw();
  EXPECT_FALSE(Commands.viewRedraw);
  EXPECT_EQ(Commands.viewModeTag, "View Mode (on)");
  EXPECT_EQ(Commands.redrawModeTag, "Redraw Mode (off)");
  SetRedrawMode(true);
  EXPECT_TRUE(Commands.viewRedraw);
  EXPECT_EQ(Commands.redrawModeTag, "Redraw Mode (on)");
  EXPECT_EQ(Commands.viewModeTag, "View Mode (off)");
}

TEST_F(MainCommands, RescaleNowInViewModeOnlyResetsTheView) {
  Open(1, "a");
  std::vector<std::string> log;
  LoadPipelineSteps();  // the commands call the real functions; watch the view instead
  WindowTable[1].xScale = 4;
  SetRedrawMode(false);
  CmdRescaleNow();
  EXPECT_EQ(platform->mdiLog.back(), "repaint 1");
  EXPECT_EQ(WindowTable[1].viewArea, 1);
}

TEST_F(MainCommands, WindowAddWaitsForTheNewWindowsData) {
  EXPECT_TRUE(CmdWindowAddAllowed());
  AppState.newWindowState = 2;
  platform->QueueAnswer(MsgAnswer::Ok);
  EXPECT_FALSE(CmdWindowAddAllowed());
  EXPECT_EQ(platform->boxes.back().text, kWaitForDataText);
  EXPECT_EQ(platform->boxes.back().icon, MsgIcon::Information);
}

TEST_F(MainCommands, DeleteAsksWhenConfirmationIsOnAndCancelKeeps) {
  Open(2, "Run 4");
  AppOptions.confirmDelete = kTrue;
  platform->QueueAnswer(MsgAnswer::Cancel);
  EXPECT_FALSE(QueryUnloadPlotWindow(2));
  EXPECT_EQ(platform->boxes.back().text, "Delete Window #2 >Run 4");
  EXPECT_EQ(platform->boxes.back().icon, MsgIcon::Critical);
  EXPECT_EQ(platform->boxes.back().buttons, MsgButtons::OkCancel);
  EXPECT_TRUE(SlotInUse(2));
  AppOptions.confirmDelete = kFalse;
  EXPECT_TRUE(QueryUnloadPlotWindow(2));  // nothing asked
}

TEST_F(MainCommands, ClosingTheLastWindowDisablesTheCommands) {
  Open(1, "a");
  Open(3, "b");
  SlotSamples[3].Redim(10, 2);
  WindowTable[3].equations[1] = "sin(x)";
  platform->activeSlot = 1;
  UnloadPlotWindow(3);
  EXPECT_FALSE(SlotInUse(3));
  EXPECT_EQ(SlotSamples[3].data.size(), 1u);
  EXPECT_EQ(WindowTable[3].equations[1], "");
  EXPECT_EQ(CurrentWindow, 1);
  EXPECT_TRUE(Commands.windowCommands);
  EXPECT_NE(std::find(platform->statusHistory.begin(), platform->statusHistory.end(),
                      " Unloading window # 3 and all of its resources"),
            platform->statusHistory.end());
  platform->activeSlot = 1;  // the closing window is still the active form
  UnloadPlotWindow(1);
  EXPECT_EQ(CurrentWindow, 0);
  EXPECT_FALSE(Commands.windowCommands);
  EXPECT_EQ(platform->status, " ");
}

TEST_F(MainCommands, ClosingTheCommentWindowCutsTheCaption) {
  Open(2, "a");
  Commands.commentSlot = 2;
  AppState.comment = "Test run 4";
  platform->mainCaption = "Vantorel - Test run 4";
  UnloadPlotWindow(2);
  EXPECT_EQ(platform->mainCaption, "Vantorel");
  EXPECT_EQ(AppState.comment, "");
}

TEST_F(MainCommands, BackslashTwiceRestoresTheCaption) {
  Open(4, "Run 4");
  platform->SetStatusCaption(" X= 1.5 Y= 2");
  PlotWindowKey(4, 92);
  EXPECT_EQ(platform->plotWindows[4].caption, " X= 1.5 Y= 2");
  PlotWindowKey(4, 92);
  EXPECT_EQ(platform->plotWindows[4].caption, "4: Run 4");
  // Esc asks running work to stop; with none running it only beeps and
  // leaves no abort request behind for the next drawing.
  PlotWindowKey(4, 27);
  EXPECT_EQ(AppState.busyCode, kBusyIdle);
  {
    WorkScope work(WorkKind::Load);
    PlotWindowKey(4, 27);
    EXPECT_EQ(AppState.busyCode, kBusyAbort);
  }
  EXPECT_EQ(platform->beeps, 2);
}

TEST_F(MainCommands, ExitAsksOncePerWindowAndARefusalStops) {
  Open(1, "a");
  Open(2, "b");
  AppOptions.confirmDelete = kTrue;
  platform->QueueAnswer(MsgAnswer::Ok);
  platform->QueueAnswer(MsgAnswer::Cancel);
  EXPECT_FALSE(ExitProgram());
  EXPECT_FALSE(platform->quit);
  EXPECT_FALSE(SlotInUse(1));
  EXPECT_TRUE(SlotInUse(2));
  platform->QueueAnswer(MsgAnswer::Ok);
  EXPECT_TRUE(ExitProgram());
  EXPECT_TRUE(platform->quit);
  EXPECT_EQ(platform->boxes.size(), 3u);
}

TEST_F(MainCommands, ARefusedExitKeepsTheCurrentWindowAndItsSamples) {
  Open(1, "a");
  Open(3, "b");  // current, its samples in the WorkArray
  SlotSamples[3].Redim(9, 1);
  LoadWorkArray(3);
  AppOptions.confirmDelete = kTrue;
  platform->QueueAnswer(MsgAnswer::Cancel);
  EXPECT_FALSE(ExitProgram());
  EXPECT_EQ(platform->boxes.back().text, "Delete Window #1 >a");
  EXPECT_EQ(CurrentWindow, 3);
  EXPECT_EQ(WorkArray.samples, 9);
  EXPECT_TRUE(SlotInUse(1));
}

TEST_F(MainCommands, FocusSwitchesContextOnlyWhenIdle) {
  Open(1, "a");
  Open(2, "b");
  SlotSamples[2].Redim(7, 1);
  AppState.busyCode = kBusyLoading;
  PlotWindowActivated(" 2");
  EXPECT_EQ(CurrentWindow, 2);
  EXPECT_NE(WorkArray.samples, 7);
  AppState.busyCode = 0;
  PlotWindowActivated(" 2");
  EXPECT_EQ(WorkArray.samples, 7);
  platform->QueueAnswer(MsgAnswer::Ok);
  PlotWindowActivated("garbage");
  EXPECT_EQ(platform->boxes.back().text,
            std::string(kFocusErrorText) + "\nSubscript out of range");
}

TEST(ShortenPath, HeadEllipsisTail) {
  struct Row { const char* path; int width; const char* out; } rows[] = {
      {"RUN1.DAT", 44, "RUN1.DAT"},
      {"C:\\DATA\\RUN1.DAT", 44, "C:\\DATA\\RUN1.DAT"},
      {"C:\\A\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\RUN1.DAT", 20, "C:\\A\\...\\FFFFFFFF\\RUN1.DAT"},
      {"C:\\A\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\RUN1.DAT", 36,
       "C:\\A\\BBBBBBBB\\...\\EEEEEEEE\\FFFFFFFF\\RUN1.DAT"},
      {"/home/ann/measurements/2026/december/week51/run1.dat", 30, "/home/ann/.../december/week51/run1.dat"}};
  for (auto r : rows) EXPECT_EQ(ShortenPath(r.path, r.width), r.out) << r.path;
}

TEST_F(MainCommands, LinkSourceConversationStates) {
  DdeSourceOpened();
  EXPECT_EQ(LinkState, 2);
  EXPECT_EQ(platform->status, "Sucessful DDE Source Connection");
  EXPECT_FALSE(Commands.pasteLinkEnabled);
  DdeSourceClosed();
  EXPECT_EQ(LinkState, 0);
  EXPECT_TRUE(Commands.pasteLinkEnabled);
  EXPECT_EQ(platform->status, "DDE Source Connection closed");
  DdeSourceOpened();
  DdeSourceError();
  EXPECT_EQ(LinkState, 0);
  EXPECT_EQ(platform->status, "DDE Source Link error");
}
