// The mouse wheel over a plot (zoom about the pointer, pan, the zoom
// limits) and the zoom history that every zoom and pan feeds.
#include <cmath>

#include "core/commands.h"
#include "workbench/main_commands.h"
#include "core/numbers.h"
#include "workbench/work_guard.h"
#include "workbench/hover.h"
#include "workbench/interaction.h"
#include "workbench/measure.h"
#include "plot/range_boxes.h"
#include "workbench/wheel_zoom.h"
#include "workbench/zoom_history.h"
#include "plot/plot_fixture.h"
#include "workbench/context.h"
#include "workbench/range_edit.h"

class WheelTest : public PlotTest {
 protected:
  // Slot 1 drawn over X 0..100, Y 0..100 (a ramp), not in active mode: the
  // wheel needs no marker.
  void Ready(bool redraw) {
    std::vector<float> xs, ys;
    for (int i = 0; i <= 100; ++i) {
      xs.push_back(static_cast<float>(i));
      ys.push_back(static_cast<float>(i));
    }
    MakeWindow(xs, {ys});
    SetBoxes("0", "100", "0", "100");
    Commands.viewRedraw = redraw;
    DrawPlot();
    platform->activeSlot = 1;
  }
  PlotWindow& W() { return WindowTable[1]; }
  // Picture pixel <-> logical under the present viewport, unrounded.
  double LogicalX(double px) const { return (px - W0().viewOriginX) / 1000.0 * 2000 / W0().xScale; }
  double LogicalY(double py) const { return (py - W0().viewOriginY) / 800.0 * 2000 / W0().yScale; }
  double PixelX(double lx) const { return W0().viewOriginX + lx / 2000 * 1000 * W0().xScale; }
  double PixelY(double ly) const { return W0().viewOriginY + ly / 2000 * 800 * W0().yScale; }
  static const PlotWindow& W0() { return WindowTable[1]; }
  // The data value under a pixel (axis units of the last drawing).
  double DataX(double px) const { return (LogicalX(px) - Draw.xOffset) / Draw.xFactor; }
  double DataY(double py) const { return (LogicalY(py) - Draw.yOffset) / Draw.yFactor; }
  double TickStepX() const { return Draw.xTicks[2] - Draw.xTicks[1]; }
  double TickStepY() const { return Draw.yTicks[2] - Draw.yTicks[1]; }
};

TEST_F(WheelTest, ZoomKeepsThePointUnderThePointer) {
  struct Row {
    const char* name;
    bool redraw;
    double px, py;
    int steps, shift;
  } rows[] = {
      {"view X in", false, 300, 200, 1, 0},
      {"view X out", false, 700, 600, -2, 0},
      {"view Y in (Shift)", false, 120, 650, 3, kShiftMask},
      {"view both in (Ctrl)", false, 880, 90, 2, kCtrlMask},
      {"view both out (Ctrl)", false, 500, 400, -1, kCtrlMask},
      {"redraw X in", true, 300, 200, 1, 0},
      {"redraw Y in (Shift)", true, 450, 600, 2, kShiftMask},
      {"redraw both in (Ctrl)", true, 820, 150, 3, kCtrlMask},
      {"redraw both out (Ctrl)", true, 400, 400, -1, kCtrlMask},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    Ready(r.redraw);
    const WheelAxes axes = WheelAxesOf(r.shift);
    const bool alongX = axes != WheelAxes::Y, alongY = axes != WheelAxes::X;
    const float xs = W().xScale, ys = W().yScale;
    const std::array<std::string, 4> boxes = CurrentZoomState(1).boxes;
    if (!r.redraw) {
      const double lx = LogicalX(r.px), ly = LogicalY(r.py);
      PlotWheelZoom(1, r.steps, r.shift, r.px, r.py);
      // The viewport origin is whole pixels: within half a pixel.
      EXPECT_NEAR(PixelX(lx), r.px, 0.5);
      EXPECT_NEAR(PixelY(ly), r.py, 0.5);
      EXPECT_FLOAT_EQ(W().xScale, alongX ? xs * std::pow(1.25f, r.steps) : xs);
      EXPECT_FLOAT_EQ(W().yScale, alongY ? ys * std::pow(1.25f, r.steps) : ys);
      EXPECT_EQ(CurrentZoomState(1).boxes, boxes);  // a view change: the ranges stay
    } else {
      const double x = DataX(r.px), y = DataY(r.py);
      const double xSpan = W().xMax - W().xMin, ySpan = W().yMax - W().yMin;
      PlotWheelZoom(1, r.steps, r.shift, r.px, r.py);
      // The new ranges snap to whole ticks: the point stays within a tick.
      const double tx = TickStepX(), ty = TickStepY();
      EXPECT_NEAR(DataX(r.px), x, alongX ? tx : 1e-3);
      EXPECT_NEAR(DataY(r.py), y, alongY ? ty : 1e-3);
      const double newX = W().xMax - W().xMin, newY = W().yMax - W().yMin;
      if (alongX) EXPECT_TRUE(r.steps > 0 ? newX < xSpan : newX > xSpan);
      else EXPECT_DOUBLE_EQ(newX, xSpan);
      if (alongY) EXPECT_TRUE(r.steps > 0 ? newY < ySpan : newY > ySpan);
      else EXPECT_DOUBLE_EQ(newY, ySpan);
      EXPECT_FLOAT_EQ(W().xScale, xs);  // the view area stays
    }
    EXPECT_TRUE(platform->boxes.empty());
  }
}

TEST_F(WheelTest, RedrawZoomGetsPastTheTickSnap) {
  // 0..100 zoomed about its middle: one step aims at 10..90, the next at
  // 18..82, which snaps back to 10..90; the wheel goes on from its aim.
  Ready(true);
  const double px = PixelX(50 * Draw.xFactor + Draw.xOffset);
  float spans[6];
  for (float& s : spans) {
    PlotWheelZoom(1, 1, 0, px, 400);
    s = W().xMax - W().xMin;
  }
  EXPECT_LT(spans[5], spans[0] / 2);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(WheelTest, LimitsSaySoAndChangeNothing) {
  // View mode: the smallest view is a tenth; 1.25^-11 is below it.
  Ready(false);
  PlotWheelZoom(1, -10, kCtrlMask, 500, 400);
  EXPECT_TRUE(platform->boxes.empty());
  const ZoomState before = CurrentZoomState(1);
  platform->QueueAnswer(MsgAnswer::Ok);
  PlotWheelZoom(1, -1, kCtrlMask, 500, 400);
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Error: Zoom at Limit. Please rescale");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(CurrentZoomState(1), before);
  // Zooming in far off the pointer's side, the 16-bit origin ends it.
  platform->boxes.clear();
  int steps = 0;
  platform->answerAllQuietly = true;
  while (platform->boxes.empty() && steps < 100) {
    PlotWheelZoom(1, 1, kCtrlMask, 990, 790);
    ++steps;
  }
  EXPECT_EQ(platform->boxes.size(), 1u);
  EXPECT_LT(steps, 100);

  // Redraw mode: zooming in ends before a sample leaves the 16-bit
  // logical space (the drawing would fail with "too small view").
  SetUp();
  Ready(true);
  platform->answerAllQuietly = true;
  steps = 0;
  ZoomState last;
  while (platform->boxes.empty() && steps < 400) {
    last = CurrentZoomState(1);
    PlotWheelZoom(1, 4, 0, 333, 400);
    ++steps;
  }
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Error: Zoom at Limit. Please rescale");
  EXPECT_EQ(CurrentZoomState(1), last);
  EXPECT_GT(W().xMax, W().xMin);
}

TEST_F(WheelTest, PanMovesByATenthOfTheView) {
  Ready(false);
  const int16_t origin = W().viewOriginX;
  PlotWheelPan(1, 2);
  EXPECT_EQ(W().viewOriginX, origin + 200);  // 2 x 1000 / 10 pixels: smaller X comes into view
  SetUp();
  Ready(true);
  PlotWheelPan(1, -1);  // towards larger X: 0..100 moved by 10
  EXPECT_FLOAT_EQ(W().xMin, 10);
  EXPECT_FLOAT_EQ(W().xMax, 110);
  EXPECT_FLOAT_EQ(W().yMin, 0);
}

TEST_F(WheelTest, HistoryGoesBackAndForthThroughTheSameStates) {
  Ready(true);
  Commands.active = false;
  ToggleActive();
  std::vector<ZoomState> seen{CurrentZoomState(1)};
  // Redraw mode: wheel, the zoom key and a typed range.
  PlotWheelZoom(1, 2, kCtrlMask, 300, 300);
  seen.push_back(CurrentZoomState(1));
  W().markerSample = 40;
  PlotKeyDown(1, kKeyInsert, 0);
  seen.push_back(CurrentZoomState(1));
  ShowRangeBoxes(true);
  SetBoxes("20", "60", "10", "70");
  DrawPlot();
  FocusActiveWindow();
  seen.push_back(CurrentZoomState(1));
  // View mode: wheel and viewport keys.
  Commands.viewRedraw = false;
  PlotWheelZoom(1, 1, 0, 600, 300);
  seen.push_back(CurrentZoomState(1));
  PlotKeyDown(1, kKeyRight, kAltMask);
  seen.push_back(CurrentZoomState(1));
  PlotWheelPan(1, 1);
  seen.push_back(CurrentZoomState(1));
  for (size_t k = 1; k < seen.size(); ++k) ASSERT_NE(seen[k], seen[k - 1]) << k;
  ASSERT_EQ(ZoomBackDepth(1), seen.size() - 1);
  // Marker keys are no zoom.
  PlotKeyDown(1, kKeyLeft, 0);
  EXPECT_EQ(ZoomBackDepth(1), seen.size() - 1);

  for (size_t k = seen.size() - 1; k-- > 0;) {
    ZoomBack();
    EXPECT_EQ(CurrentZoomState(1), seen[k]) << "back to " << k;
  }
  ZoomBack();
  EXPECT_EQ(platform->status, " No previous zoom");  // status texts start with a blank
  EXPECT_EQ(CurrentZoomState(1), seen[0]);
  for (size_t k = 1; k < seen.size(); ++k) {
    ZoomForward();
    EXPECT_EQ(CurrentZoomState(1), seen[k]) << "forward to " << k;
  }
  ZoomForward();
  EXPECT_EQ(platform->status, " No next zoom");
  // A new zoom after going back drops the way forward.
  ZoomBack();
  ZoomBack();
  PlotWheelPan(1, -1);
  EXPECT_EQ(ZoomForwardDepth(1), 0u);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(WheelTest, RescaleNowAndANewLoadClearTheHistory) {
  Ready(true);
  PlotWheelZoom(1, 1, 0, 300, 300);
  PlotWheelZoom(1, 1, 0, 300, 300);
  ASSERT_EQ(ZoomBackDepth(1), 2u);
  CmdRescaleNow();
  EXPECT_EQ(ZoomBackDepth(1), 0u);
  PlotWheelZoom(1, 1, 0, 300, 300);
  ASSERT_EQ(ZoomBackDepth(1), 1u);
  CommitWindowData(1);
  EXPECT_EQ(ZoomBackDepth(1), 0u);
  // A limit is no step.
  Commands.viewRedraw = false;
  platform->answerAllQuietly = true;
  PlotWheelZoom(1, -30, 0, 300, 300);
  EXPECT_EQ(ZoomBackDepth(1), 0u);
}

TEST_F(WheelTest, RedrawZoomOnALogAxisStaysInDecades) {
  // X 1..1000 on a log axis: the wheel zooms in axis units (decades) and the
  // boxes keep data values.
  std::vector<float> xs, ys;
  for (int i = 1; i <= 100; ++i) {
    xs.push_back(static_cast<float>(std::pow(10.0, 3.0 * (i - 1) / 99)));
    ys.push_back(static_cast<float>(i));
  }
  MakeWindow(xs, {ys});
  WindowTable[1].xLog = -1;
  SetBoxes("1", "1000", "0", "100");
  Commands.viewRedraw = true;
  DrawPlot();
  ASSERT_NEAR(W().xMax - W().xMin, 3, 1e-6);  // decades
  PlotWheelZoom(1, 3, 0, PixelX(1.5 * ::Draw.xFactor + ::Draw.xOffset), 400);
  EXPECT_LT(W().xMax - W().xMin, 3);
  EXPECT_GT(LeadingNumber(WindowForms[1].txtX1), 0);
  EXPECT_LT(LeadingNumber(WindowForms[1].txtX2), 1000.5);
  EXPECT_TRUE(platform->boxes.empty());
  ZoomBack();
  EXPECT_NEAR(W().xMax - W().xMin, 3, 1e-6);
}

TEST_F(WheelTest, NothingActsWhileWorkRuns) {
  // A load lets events run; the work array may then hold other samples.
  Ready(false);
  PlotWheelZoom(1, 1, 0, 300, 300);
  const ZoomState zoomed = CurrentZoomState(1);
  {
    WorkScope load(WorkKind::Load);
    PlotWheelZoom(1, 1, 0, 300, 300);
    PlotWheelPan(1, 1);
    ZoomBackIn(1);
    EXPECT_EQ(CurrentZoomState(1), zoomed);
    EXPECT_EQ(HoverText(1, 300, 300), "");
    EXPECT_EQ(ComputeMeasure().note, kMeasureBusyText);
  }
  ZoomBackIn(1);
  EXPECT_NE(CurrentZoomState(1), zoomed);
}
