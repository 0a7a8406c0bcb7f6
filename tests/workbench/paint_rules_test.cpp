// Paints arrive whenever the window system likes: when a window gains or
// loses the focus, a menu closes over it, a dialog goes away, or its size
// changes while a load runs. Whatever their order, the marker keeps working,
// the focused window stays the working context, and every window ends up
// showing its own picture at its present size.
#include "core/commands.h"
#include "workbench/main_commands.h"
#include "core/window_data.h"
#include "workbench/work_guard.h"
#include "workbench/interaction.h"
#include "workbench/replay.h"
#include "plot/plot_fixture.h"
#include "workbench/context.h"

class PaintRules : public PlotTest {
 protected:
  // Slots 1 and 2 drawn (1: Y = i, 2: Y = 10 i), slot 1 focused, active mode.
  void Ready() {
    std::vector<float> xs, small, large;
    for (int i = 1; i <= 20; ++i) {
      xs.push_back(static_cast<float>(i));
      small.push_back(static_cast<float>(i));
      large.push_back(static_cast<float>(10 * i));
    }
    MakeWindow(xs, {large});
    WindowTable[2] = WindowTable[1];
    WindowTable[2].dataSetName = "second";
    SlotSamples[2] = SlotSamples[1];
    WindowForms[2] = WindowForms[1];
    CurrentWindow = 2;
    LoadWorkArray(2);
    Rescale(1);
    DrawPlot();
    MakeWindow(xs, {small});
    WindowTable[1].dataSetName = "first";
    Rescale(1);
    DrawPlot();
    platform->activeSlot = 1;
    Commands.viewRedraw = true;
    Commands.active = false;
    ToggleActive();
    FocusActiveWindow();
    ASSERT_TRUE(WindowForms[1].plotEnabled);
  }
  // A mouse move over logical x in slot 1; the readout it leaves.
  std::string MoveTo(int lx) {
    const PlotWindow& w = WindowTable[1];
    double px = lx / 2000.0 * WindowForms[1].picWidth * w.xScale + w.viewOriginX;
    PlotMouseMove(1, 0, px, WindowForms[1].picHeight / 2.0);
    return platform->status;
  }
};

TEST_F(PaintRules, ThePlotStaysLiveAfterAPaintInRedrawMode) {
  Ready();
  std::string before = MoveTo(Draw.plotLeft + 100);
  ASSERT_NE(before.find("1:1"), std::string::npos) << before;
  // The focus leaves and comes back (a click, a closed menu, F8, a closed
  // dialog): each repaints the plot, which in redraw mode draws it anew.
  PaintPlot(1, "frmChild");
  PaintPlot(1, "frmMain");
  EXPECT_TRUE(WindowForms[1].plotEnabled);
  std::string after = MoveTo(Draw.plotRight - 100);
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("[00019]"), std::string::npos) << after;
  // F8 through the view areas repaints as well.
  for (int k = 0; k < 3; ++k) {
    CmdViewAreaNext();
    PaintPlot(1, "frmChild");
  }
  EXPECT_TRUE(WindowForms[1].plotEnabled);
  EXPECT_NE(MoveTo(Draw.plotLeft + 200), after);
}

TEST_F(PaintRules, APaintOfAnotherWindowLeavesTheFocusedOneCurrent) {
  Ready();
  PaintPlot(2, "frmChild");  // the paint its last replay asked for
  PaintPlot(2, "frmChild");  // exposed by a closed menu, say: drawn anew
  EXPECT_EQ(CurrentWindow, 1);
  EXPECT_EQ(WorkArraySlot, 1);
  EXPECT_FLOAT_EQ(WorkArray.at(20, 1), 20.0f);
  CmdRedrawNow();
  EXPECT_EQ(CurrentWindow, 1);
  EXPECT_FLOAT_EQ(WindowTable[1].yMax, 20.0f);
  EXPECT_FLOAT_EQ(WindowTable[2].yMax, 200.0f);
}

TEST_F(PaintRules, ResizesAndPaintsDuringALoadAreShownAgainAfterIt) {
  Ready();
  const DeviceViewport old = PictureViews[1].viewport;
  platform->mdiLog.clear();
  {
    WorkScope load(WorkKind::Load);
    AppState.busyCode = kBusyLoading;
    // Tiling for the new window halves this one's height.
    EXPECT_FALSE(PictureBoxResized(1, 1000, 400));
    PaintPlot(1, "frmChild");
    // The old picture, but fitted to the box as it is now, not cut off.
    const DeviceViewport& now = PictureViews[1].viewport;
    EXPECT_EQ(now.extentX, old.extentX);
    EXPECT_EQ(now.extentY, old.extentY / 2);
    EXPECT_TRUE(PictureStale(1));
    EXPECT_TRUE(platform->mdiLog.empty());
    AppState.busyCode = kBusyIdle;
  }
  // The work is over: the window is asked to repaint, and that paint draws
  // it anew at its present size.
  ASSERT_EQ(platform->mdiLog, std::vector<std::string>{"repaint 1"});
  PaintPlot(1, "frmChild");
  EXPECT_EQ(PictureViews[1].picHeight, 400);
  EXPECT_EQ(PictureViews[1].viewport.extentY, 400);
  EXPECT_FALSE(PictureStale(1));
}
