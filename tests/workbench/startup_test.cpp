#include <gtest/gtest.h>

#include "workbench/startup.h"
#include "core/status.h"
#include "support/fixture.h"

TEST(CommandLine, TopicCaptionAndFile) {
  struct Row { const char* line; const char* topic; const char* caption; bool load; } rows[] = {
      {"", "0", "Vantorel", false},
      {"'Lab 3'", "Lab 3", "Vantorel - Lab 3", false},
      {"C:\\DATA\\RUN1.DAT", "0", "Vantorel", true},
      {"/home/ann/run1.dat", "0", "Vantorel", true},
      {"'Lab 3", "Lab 3", "Vantorel - Lab 3", false},  // unclosed quote: the rest of the line
      {"x 'a' y", "a", "Vantorel - a", false}};
  for (auto r : rows) {
    CommandLine c = ParseCommandLine(r.line);
    EXPECT_EQ(c.ddeTopic, r.topic) << r.line;
    EXPECT_EQ(c.caption, r.caption) << r.line;
    EXPECT_EQ(c.loadFile, r.load) << r.line;
    if (r.load) {
      EXPECT_EQ(c.path, r.line);
    }
  }
}

class StartUpTest : public VtTest {};

TEST_F(StartUpTest, NoCommandLineIsReady) {
  StartUpLoadMainWindow();
  EXPECT_EQ(platform->statusHistory.front(), "Reading setup configuration ..");
  EXPECT_FALSE(Commands.windowCommands);
  StartUpCommandLine("");
  EXPECT_EQ(platform->mainCaption, "Vantorel");
  EXPECT_EQ(AppState.ddeTopic, "0");
  EXPECT_EQ(platform->status, " Ready - Press F2 to load a file or F4 to create a window");
  EXPECT_FALSE(platform->busyPointer);
}

TEST_F(StartUpTest, QuotedNameSetsCaptionAndTopic) {
  StartUpCommandLine("'Lab 3'");
  EXPECT_EQ(platform->mainCaption, "Vantorel - Lab 3");
  EXPECT_EQ(AppState.ddeTopic, "Lab 3");
}

TEST(MainWindowSize, MinimumSizeCorrections) {
  struct Row { int w, h; bool toolBar; double pt; bool beep; int outW, outH; int panel; } rows[] = {
      {4000, 5000, true, 8, true, 4201, 6000, 0},     // too narrow
      {6000, 1600, false, 8, true, 7000, 2975, 0},    // too low without tool bar
      {6000, 1900, true, 8, true, 7000, 3325, 0},     // too low with tool bar
      {6000, 1900, false, 8, false, 7000, 6000, 280}, // fine without tool bar
      {6000, 4000, true, 7, false, 7000, 6000, 270},
      {6000, 4000, true, 12, false, 7000, 6000, 320}};
  for (auto r : rows) {
    MainWindowSize s = CheckMainWindowSize(r.w, r.h, 7000, 6000, r.toolBar, r.pt);
    EXPECT_EQ(s.beep, r.beep) << r.w << "x" << r.h;
    EXPECT_EQ(s.outerWidth, r.outW) << r.w << "x" << r.h;
    if (r.beep) {
      EXPECT_EQ(s.outerHeight, r.outH) << r.w << "x" << r.h;
    } else {
      EXPECT_EQ(s.statusPanelHeight, r.panel);
    }
  }
}

class StatusTest : public VtTest {};

TEST_F(StatusTest, StatusTextAndProgress) {
  SetStatusText("Loading");
  EXPECT_EQ(platform->status, " Loading");
  SetStatusText("");
  EXPECT_EQ(platform->status, " ");
  ShowProgress(5, 0);
  EXPECT_EQ(platform->progress, 100);
  ShowProgress(12, 10);
  EXPECT_EQ(platform->progress, 100);
  ShowProgress(3, 12);
  EXPECT_EQ(platform->progress, 25);
  EXPECT_TRUE(platform->progressVisible);
}

TEST_F(StatusTest, ProgressHonoursAnAbortRequest) {
  AppState.busyCode = kBusyAbort;
  LoadRequest.numSamples = 32767;
  LoadAbortRequested = false;
  ShowProgress(420, 32767);
  EXPECT_EQ(platform->status, " User abort during load");
  EXPECT_EQ(LoadRequest.numSamples, 420);
  EXPECT_FALSE(platform->progressVisible);
  EXPECT_TRUE(LoadAbortRequested);
  LoadAbortRequested = false;
}

TEST_F(StatusTest, ShutDownReleasesEveryFormAndQuits) {
  platform->ShowPlotWindow(2, " 2", " 2: a");
  platform->ShowPlotWindow(7, " 7", " 7: b");
  ShutDown();
  EXPECT_TRUE(platform->plotWindows.empty());
  EXPECT_TRUE(platform->quit);
}
