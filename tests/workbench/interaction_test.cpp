// Active mode on a drawn window: the marker keys and viewport keys, the
// readout texts, the reference marker, zooming at the marker in both modes,
// the zoom box of a mouse drag and the figures over the picture.
#include <cmath>

#include "core/commands.h"
#include "core/numbers.h"
#include "workbench/interaction.h"
#include "workbench/overlay.h"
#include "plot/range_boxes.h"
#include "workbench/replay.h"
#include "plot/plot_fixture.h"

class InteractionTest : public PlotTest {
 protected:
  // Slot 1 drawn over X 0..20, Y 0..100 with `signals` signals of
  // `samples` samples at X = 1, 2, ..., in active mode.
  void Ready(int signals = 3, int samples = 20, bool cross = true) {
    std::vector<float> xs;
    std::vector<std::vector<float>> ys(static_cast<size_t>(signals));
    for (int i = 1; i <= samples; ++i) {
      xs.push_back(static_cast<float>(i));
      for (int s = 0; s < signals; ++s) ys[static_cast<size_t>(s)].push_back(static_cast<float>(10 * (s + 1) + i));
    }
    MakeWindow(xs, ys);
    AppOptions.markerType = cross ? 1 : 0;
    SetBoxes("0", "20", "0", "100");
    DrawPlot();
    platform->activeSlot = 1;
    Commands.active = false;
    ToggleActive();
    ASSERT_TRUE(Commands.active);
    ASSERT_TRUE(WindowForms[1].plotEnabled);
  }
  // The picture pixel of a logical position under the present viewport.
  double Px(int lx) const {
    const PlotWindow& w = WindowTable[1];
    return lx / 2000.0 * WindowForms[1].picWidth * w.xScale + w.viewOriginX;
  }
  double Py(int ly) const {
    const PlotWindow& w = WindowTable[1];
    return ly / 2000.0 * WindowForms[1].picHeight * w.yScale + w.viewOriginY;
  }
  void Drag(int fromX, int fromY, int toX, int toY, int moves) {
    PlotMouseDown(1, kLeftButton, Px(fromX), Py(fromY));
    for (int k = 1; k <= moves; ++k)
      PlotMouseMove(1, kLeftButton, Px(fromX + (toX - fromX) * k / moves), Py(fromY + (toY - fromY) * k / moves));
  }
  int Count(OverlayShape shape) const {
    int n = 0;
    for (const OverlayItem& i : OverlayOf(1)) n += i.shape == shape;
    return n;
  }
  PlotWindow& W() { return WindowTable[1]; }
};

TEST_F(InteractionTest, MarkerAndViewportKeys) {
  struct Row {
    int key, shift;
    int sample, signal;
    float xScale, yScale;
    int originX, originY;
  } rows[] = {
      {kKeyRight, 0, 6, 2, 1, 1, 0, 0},
      {kKeyLeft, 0, 4, 2, 1, 1, 0, 0},
      {kKeyHome, 0, 1, 2, 1, 1, 0, 0},
      {kKeyEnd, 0, 20, 2, 1, 1, 0, 0},
      {kKeyPageDown, 0, 7, 2, 1, 1, 0, 0},
      {kKeyPageUp, 0, 3, 2, 1, 1, 0, 0},
      {kKeyUp, 0, 5, 3, 1, 1, 0, 0},
      {kKeyDown, 0, 5, 1, 1, 1, 0, 0},
      {kKeyUp, kCtrlMask, 5, 3, 1, 1.1f, 0, 0},
      {kKeyDown, kCtrlMask, 5, 1, 1, 0.9f, 0, 0},
      {kKeyRight, kCtrlMask, 6, 2, 1.1f, 1, 0, 0},
      {kKeyLeft, kCtrlMask, 4, 2, 0.9f, 1, 0, 0},
      {kKeyHome, kCtrlMask, 1, 2, 0.1f, 0.1f, 0, 0},
      {kKeyUp, kAltMask, 5, 3, 1, 1, 0, 80},
      {kKeyDown, kAltMask, 5, 1, 1, 1, 0, -80},
      {kKeyRight, kAltMask, 6, 2, 1, 1, 100, 0},
      {kKeyLeft, kAltMask, 4, 2, 1, 1, -100, 0},
      // Shift alone, or Ctrl and Alt together, move only the marker.
      {kKeyUp, kShiftMask, 5, 3, 1, 1, 0, 0},
      {kKeyRight, kCtrlMask | kAltMask, 6, 2, 1, 1, 0, 0},
  };
  Ready();
  for (const Row& r : rows) {
    W().markerSample = 5;
    W().markerSignal = 2;
    W().xScale = W().yScale = 1;
    W().viewOriginX = W().viewOriginY = 0;
    SetPictureViewport();
    PlotKeyDown(1, r.key, r.shift);
    SCOPED_TRACE(testing::Message() << "key " << r.key << " shift " << r.shift);
    EXPECT_EQ(W().markerSample, r.sample);
    EXPECT_EQ(W().markerSignal, r.signal);
    EXPECT_FLOAT_EQ(W().xScale, r.xScale);
    EXPECT_FLOAT_EQ(W().yScale, r.yScale);
    EXPECT_EQ(W().viewOriginX, r.originX);
    EXPECT_EQ(W().viewOriginY, r.originY);
    EXPECT_EQ(PictureViewports[1].extentY, ToLong(800.0 * r.yScale));
  }
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(InteractionTest, MarkerStopsAtTheEndsAndScalesAtTheMinimum) {
  Ready();
  PlotKeyDown(1, kKeyEnd, 0);
  PlotKeyDown(1, kKeyRight, 0);
  EXPECT_EQ(W().markerSample, 20);
  PlotKeyDown(1, kKeyHome, 0);
  PlotKeyDown(1, kKeyPageUp, 0);
  EXPECT_EQ(W().markerSample, 1);
  W().markerSignal = 3;
  PlotKeyDown(1, kKeyUp, 0);
  EXPECT_EQ(W().markerSignal, 3);
  // Ctrl+Home then Alt+Home: the whole logical space at a tenth in the top left corner.
  PlotKeyDown(1, kKeyHome, kCtrlMask);
  PlotKeyDown(1, kKeyDown, kCtrlMask);
  PlotKeyDown(1, kKeyHome, kAltMask);
  EXPECT_EQ(PictureViews[1].viewport.originX, 0);
  EXPECT_EQ(PictureViews[1].viewport.originY, 0);
  EXPECT_EQ(PictureViews[1].viewport.extentX, 100);
  EXPECT_EQ(PictureViews[1].viewport.extentY, 80);
}

TEST_F(InteractionTest, ReadoutTexts) {
  // Sample 15 at x = 1.5, y = .25.
  std::vector<float> xs, ys;
  for (int i = 1; i <= 20; ++i) {
    xs.push_back(i / 10.0f);
    ys.push_back(i == 15 ? 0.25f : 0.5f);
  }
  MakeWindow(xs, {ys});
  SetBoxes("0", "2", "0", "1");
  DrawPlot();
  platform->activeSlot = 1;
  ToggleActive();
  ::Draw.legendLabels[0] = "Time";
  ::Draw.legendLabels[1] = "Signal_1";
  W().markerSample = 15;
  DrawMarker();
  EXPECT_EQ(platform->status, " 1:1   [00015]    x = 1.5 Time   y = .25   Signal_1");
  // Outside the data area: neither figure nor readout changes.
  size_t shown = platform->statusHistory.size();
  ::Draw.plotRight = ::Draw.plotLeft;
  W().markerSample = 14;
  DrawMarker();
  EXPECT_EQ(platform->statusHistory.size(), shown);
}

TEST_F(InteractionTest, PolarAndLogReadouts) {
  // Polar: X angles, Y radii; the point at 90 degrees, radius 2.
  MakeWindow({0, 1.5707963f, 3.1415927f}, {{1, 2, 1}}, 3);
  SetBoxes("-3", "3", "-3", "3");
  DrawPlot();
  platform->activeSlot = 1;
  ToggleActive();
  W().markerSample = 2;
  DrawMarker();
  EXPECT_EQ(platform->status, " 1:1   [00002]    r = 2   \u00F8 =90.00 deg.");

  // Log Y: the readout shows data values.
  MakeWindow({1, 2, 3}, {{1, 10, 100}});
  W().yLog = kTrue;
  SetBoxes("0", "4", "1", "1000");
  DrawPlot();
  ::Draw.legendLabels[0] = "t";
  ::Draw.legendLabels[1] = "v";
  W().markerSample = 2;
  DrawMarker();
  EXPECT_EQ(platform->status, " 1:1   [00002]    x = 2 t   y = 10   v");
}

TEST_F(InteractionTest, ReferenceOnTheLastSignalAndItsRemoval) {
  Ready(3);
  ::Draw.legendLabels[0] = "t";
  W().markerSample = 4;
  W().markerSignal = 3;
  DrawMarker();
  ASSERT_EQ(Count(OverlayShape::Line), 2);  // the cross-hair
  const int16_t markX = W().cursorX, markY = W().cursorY;
  ToggleReference();
  EXPECT_TRUE(Commands.setMarker);
  EXPECT_EQ(::Draw.refSignal, 3);
  EXPECT_EQ(W().markerSignal, 2);
  EXPECT_EQ(W().cursorX, kNoPosition);
  // The reference is where its mark was drawn (within a unit of the point).
  EXPECT_EQ(::Draw.refX, markX);
  EXPECT_EQ(::Draw.refY, markY);
  EXPECT_NEAR(::Draw.refX, PointToLogical(4, 3).x, 1);
  DrawMarker();
  // Signal 2 is 10 below signal 3 at the same X.
  EXPECT_EQ(platform->status, " 1:2-3   [00004]   ^x = 0 t  ^y =-10");
  // The mark's vertical line and the marker's coincide, so in XOR they
  // cancel: two horizontal lines and the connector are left.
  EXPECT_EQ(Count(OverlayShape::Line), 3);
  ToggleReference();
  EXPECT_FALSE(Commands.setMarker);
  EXPECT_EQ(::Draw.refSignal, 0);
  EXPECT_EQ(::Draw.refX, kNoPosition);
  EXPECT_TRUE(OverlayOf(1).empty());
  DrawMarker();
  EXPECT_EQ(Count(OverlayShape::Line), 2);
}

TEST_F(InteractionTest, ReferenceWithOneSignalMovesAlongTheSamples) {
  struct Row { int from, to; } rows[] = {{20, 19}, {19, 18}, {5, 6}, {1, 2}};
  Ready(1, 20);
  for (const Row& r : rows) {
    W().markerSample = static_cast<int16_t>(r.from);
    ToggleReference();
    EXPECT_EQ(W().markerSample, r.to) << r.from;
    ToggleReference();
  }
  Ready(1, 1);
  ToggleReference();
  EXPECT_EQ(W().markerSample, 1);
}

TEST_F(InteractionTest, ActiveShowsAndRemovesTheMarker) {
  Ready(1, 20, false);
  ASSERT_EQ(Count(OverlayShape::Ellipse), 1);
  const OverlayItem& circle = OverlayOf(1)[0];
  EXPECT_FLOAT_EQ(circle.rx, 4.0f * AppState.symbolRadius);
  EXPECT_FLOAT_EQ(circle.ry, circle.rx * ::Draw.aspect);
  EXPECT_FALSE(circle.dashed);
  // A replay forgets the figures and draws the marker anew.
  ReplayMetafile();
  EXPECT_EQ(Count(OverlayShape::Ellipse), 1);
  ToggleActive();
  EXPECT_FALSE(Commands.active);
  EXPECT_FALSE(WindowForms[1].plotEnabled);
  EXPECT_TRUE(OverlayOf(1).empty());
  EXPECT_EQ(W().cursorX, kNoPosition);
  // A disabled picture box takes no keys and no mouse.
  PlotKeyDown(1, kKeyRight, 0);
  EXPECT_EQ(W().markerSample, 1);
}

TEST_F(InteractionTest, ViewModeZoomChangesOnlyTheViewport) {
  Ready();
  Commands.viewRedraw = false;
  W().markerSample = 10;
  W().markerSignal = 1;
  const float ranges[4] = {W().xMin, W().xMax, W().yMin, W().yMax};
  PlotKeyDown(1, kKeyInsert, 0);
  EXPECT_EQ(W().zoomSpan, 500);
  LogicalPoint m = PointToLogical(10, 1);
  double X = PointToAxis(10, 1).x * ::Draw.xFactor + ::Draw.xOffset;
  int16_t anchorX = ToShort(X - 500);
  EXPECT_FLOAT_EQ(W().xScale, 2.0f);
  EXPECT_FLOAT_EQ(W().yScale, 2.0f);
  EXPECT_EQ(W().viewOriginX, ToShort(-anchorX / 2000.0 * 1000 * 2));
  EXPECT_NEAR(W().viewOriginY, -(m.y - 500) / 2000.0 * 800 * 2, 2);
  EXPECT_EQ(PictureViews[1].viewport.extentX, 2000);
  EXPECT_EQ(W().xMin, ranges[0]);
  EXPECT_EQ(W().xMax, ranges[1]);
  EXPECT_EQ(W().yMin, ranges[2]);
  EXPECT_EQ(W().yMax, ranges[3]);
  PlotKeyDown(1, kKeyDelete, 0);
  EXPECT_EQ(W().zoomSpan, 1000);
  EXPECT_FLOAT_EQ(W().xScale, 1.0f);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(InteractionTest, ViewModeZoomLimits) {
  Ready();
  Commands.viewRedraw = false;
  W().markerSample = 10;
  // On a picture box of 1000 x 800 pixels the viewport origin for a span
  // of 16 around the marker low in the plot leaves 16 bits: the zoom is at
  // its limit there.
  for (int k = 1; k <= 5; ++k) ZoomAtMarker(true);
  EXPECT_TRUE(platform->boxes.empty());
  platform->QueueAnswer(MsgAnswer::Ok);
  ZoomAtMarker(true);
  ASSERT_EQ(platform->boxes.size(), 1u);
  platform->boxes.clear();
  // On a small one ten zoom-ins reach a span of 1, the eleventh gives 0.
  WindowForms[1].picWidth = 20;
  WindowForms[1].picHeight = 16;
  ApplyViewArea();
  for (int k = 1; k <= 10; ++k) ZoomAtMarker(true);
  EXPECT_EQ(W().zoomSpan, 1);
  EXPECT_TRUE(platform->boxes.empty());
  const float scale = W().xScale;
  platform->QueueAnswer(MsgAnswer::Ok);
  ZoomAtMarker(true);
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Error: Zoom at Limit. Please rescale");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(W().zoomSpan, 0);
  EXPECT_FLOAT_EQ(W().xScale, scale);
  platform->QueueAnswer(MsgAnswer::Ok);
  ZoomAtMarker(false);  // at 0 both ways fail
  EXPECT_EQ(platform->boxes.size(), 2u);
  // Drawing applies the view area again, which ends it. With the marker in
  // the top left quarter five pan-outs reach 32000 and the sixth fails.
  WindowForms[1].picWidth = 1000;
  WindowForms[1].picHeight = 800;
  SetBoxes("0", "20", "0", "35");
  DrawPlot();
  W().markerSample = 1;
  W().markerSignal = 3;
  for (int k = 1; k <= 5; ++k) ZoomAtMarker(false);
  EXPECT_EQ(W().zoomSpan, 32000);
  EXPECT_EQ(platform->boxes.size(), 2u);
  platform->QueueAnswer(MsgAnswer::Ok);
  ZoomAtMarker(false);
  EXPECT_EQ(platform->boxes.size(), 3u);
  EXPECT_EQ(W().zoomSpan, 32000);
}

TEST_F(InteractionTest, RedrawModeZoomSetsRangesAroundTheMarker) {
  Ready(1);
  W().markerSample = 10;  // x = 10, y = 20 in ranges 0..20, 0..100
  ZoomAtMarker(true);
  EXPECT_EQ(WindowForms[1].txtX1, FormatAxisNumber(8, 7));
  EXPECT_EQ(WindowForms[1].txtX2, FormatAxisNumber(12, 7));
  EXPECT_EQ(WindowForms[1].txtY1, FormatAxisNumber(10, 7));
  EXPECT_EQ(WindowForms[1].txtY2, FormatAxisNumber(30, 7));
  EXPECT_TRUE(platform->boxes.empty());

  // A log Y axis 1..1000 with the marker at 10: a fifth of three decades.
  MakeWindow({1, 2, 3}, {{1, 10, 100}});
  W().yLog = kTrue;
  SetBoxes("0", "4", "1", "1000");
  DrawPlot();
  W().markerSample = 2;
  W().markerSignal = 1;
  // No picture area: the drawing after the zoom keeps the boxes unsnapped.
  WindowForms[1].picWidth = 0;
  ZoomAtMarker(true);
  EXPECT_EQ(WindowForms[1].txtY1, FormatAxisNumber(static_cast<float>(std::pow(10.0, 0.7)), 7));
  EXPECT_EQ(WindowForms[1].txtY2, FormatAxisNumber(static_cast<float>(std::pow(10.0, 1.3)), 7));
  EXPECT_EQ(WindowForms[1].txtX1, FormatAxisNumber(1.6f, 7));
  EXPECT_EQ(WindowForms[1].txtX2, FormatAxisNumber(2.4f, 7));
}

TEST_F(InteractionTest, DragDrawsTheBoxAndViewModeZoomsToIt) {
  Ready();
  Commands.viewRedraw = false;
  Drag(500, 400, 1000, 800, 5);
  EXPECT_EQ(AppState.busyCode, 5);
  EXPECT_EQ(Count(OverlayShape::Box), 0);  // five moves are no drag yet
  PlotMouseMove(1, kLeftButton, Px(1000), Py(800));
  ASSERT_EQ(Count(OverlayShape::Box), 1);
  for (int k = 0; k < 10; ++k) PlotMouseMove(1, kLeftButton, Px(1000), Py(800));
  EXPECT_EQ(Count(OverlayShape::Box), 1);  // each move removes the box before drawing it
  EXPECT_EQ(AppState.busyCode, kDragMoves + 1);  // the counter never reaches the abort code
  const int ax = ::Draw.boxAnchorX, ay = ::Draw.boxAnchorY, kx = ::Draw.boxCornerX, ky = ::Draw.boxCornerY;
  PlotMouseUp(1, kLeftButton, Px(1000), Py(800));
  EXPECT_FLOAT_EQ(W().xScale, std::fabs(2000.0f / (ax - kx)));
  EXPECT_FLOAT_EQ(W().yScale, std::fabs(2000.0f / (ky - ay)));
  EXPECT_EQ(W().viewOriginX, ToShort(-ax / 2000.0 * 1000 * W().xScale));
  EXPECT_EQ(W().viewOriginY, ToShort(-ay / 2000.0 * 800 * W().yScale));
  EXPECT_EQ(::Draw.boxCornerY, kNoPosition);
  EXPECT_EQ(AppState.busyCode, kBusyIdle);
  EXPECT_EQ(Count(OverlayShape::Box), 0);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(InteractionTest, DragInRedrawModeSetsTheRanges) {
  Ready();
  // From logical (x of 5, y of 80) to (x of 15, y of 40).
  auto lx = [](double v) { return static_cast<int>(std::lround(v * ::Draw.xFactor + ::Draw.xOffset)); };
  auto ly = [](double v) { return static_cast<int>(std::lround(v * ::Draw.yFactor + ::Draw.yOffset)); };
  Drag(lx(5), ly(80), lx(15), ly(40), 8);
  PlotMouseUp(1, kLeftButton, Px(lx(15)), Py(ly(40)));
  EXPECT_NEAR(LeadingNumber(WindowForms[1].txtX1), 5, 0.05);
  EXPECT_NEAR(LeadingNumber(WindowForms[1].txtX2), 15, 0.05);
  EXPECT_NEAR(LeadingNumber(WindowForms[1].txtY1), 40, 0.2);
  EXPECT_NEAR(LeadingNumber(WindowForms[1].txtY2), 80, 0.2);
}

TEST_F(InteractionTest, ShortDragsAndFlatBoxesDoNotZoom) {
  Ready();
  Commands.viewRedraw = false;
  Drag(500, 400, 1000, 800, 5);
  PlotMouseUp(1, kLeftButton, Px(1000), Py(800));
  EXPECT_FLOAT_EQ(W().xScale, 1);
  // A box without width.
  Drag(500, 400, 500, 800, 8);
  platform->QueueAnswer(MsgAnswer::Ok);
  PlotMouseUp(1, kLeftButton, Px(500), Py(800));
  ASSERT_EQ(platform->boxes.size(), 1u);
  EXPECT_EQ(platform->boxes[0].text, "Error during MouseUp: Please rescale");
  EXPECT_EQ(platform->boxes[0].icon, MsgIcon::None);
  EXPECT_FLOAT_EQ(W().xScale, 1);
  EXPECT_EQ(Count(OverlayShape::Box), 0);
}

TEST_F(InteractionTest, RedrawModeDragAlongOneAxisKeepsTheOther) {
  MakeWindow({1, 10, 100}, {{1, 2, 3}});
  W().xLog = kTrue;
  SetBoxes("1", "100", "0", "4");
  DrawPlot();
  platform->activeSlot = 1;
  ToggleActive();
  auto ly = [](double v) { return static_cast<int>(std::lround(v * ::Draw.yFactor + ::Draw.yOffset)); };
  Drag(1000, ly(3), 1000, ly(1), 8);
  PlotMouseUp(1, kLeftButton, Px(1000), Py(ly(1)));
  EXPECT_TRUE(platform->boxes.empty());
  // The log X axis keeps its range as data values, not as its logarithms.
  EXPECT_EQ(WindowForms[1].txtX1, FormatAxisNumber(1, 7));
  EXPECT_EQ(WindowForms[1].txtX2, FormatAxisNumber(100, 7));
  EXPECT_NEAR(LeadingNumber(WindowForms[1].txtY1), 1, 0.02);
  EXPECT_NEAR(LeadingNumber(WindowForms[1].txtY2), 3, 0.02);
}

TEST_F(InteractionTest, MouseMovesPlaceTheMarker) {
  Ready(3);
  // Over the X of sample 1 the sample rounds to 0, shown as sample 1.
  LogicalPoint first = PointToLogical(1, 1);
  PlotMouseMove(1, 0, Px(first.x), Py(first.y));
  EXPECT_EQ(W().markerSample, 1);
  EXPECT_NE(platform->status.find("[00001]"), std::string::npos);
  LogicalPoint p = PointToLogical(12, 3);
  PlotMouseMove(1, 0, Px(p.x) + 0.2, Py(p.y));
  EXPECT_EQ(W().markerSample, 12);
  // The mouse down picks the vertically nearest signal.
  PlotMouseDown(1, kLeftButton, Px(p.x), Py(PointToLogical(12, 2).y + 3));
  EXPECT_EQ(W().markerSignal, 2);
  PlotMouseUp(1, kLeftButton, Px(p.x), Py(p.y));
  // Caption Hold with a readout in the caption: moves leave the marker.
  platform->plotWindows[1].caption = platform->status;
  PlotMouseMove(1, 0, Px(first.x), Py(first.y));
  EXPECT_EQ(W().markerSample, 12);
}

TEST_F(InteractionTest, RightClickInTheDataAreaAsksForTheActionMenu) {
  Ready();
  int midX = (::Draw.plotLeft + ::Draw.plotRight) / 2, midY = (::Draw.plotTop + ::Draw.plotBottom) / 2;
  EXPECT_EQ(PlotMouseDown(1, kRightButton, Px(midX), Py(midY)), PlotMouseAction::ShowActionMenu);
  EXPECT_EQ(PlotMouseDown(1, kRightButton, Px(::Draw.plotLeft - 5), Py(midY)), PlotMouseAction::None);
  EXPECT_EQ(PlotMouseDown(1, kRightButton, Px(midX), Py(::Draw.plotBottom + 5)), PlotMouseAction::None);
  EXPECT_EQ(PlotMouseDown(1, kLeftButton, Px(midX), Py(midY)), PlotMouseAction::None);
}

TEST_F(InteractionTest, RangeBoxKeyAndActionRescale) {
  Ready(2);
  PlotKeyDown(1, kKeyRangeBoxes, 0);
  EXPECT_TRUE(WindowForms[1].rangeBoxesVisible);
  PlotKeyDown(1, kKeyRangeBoxes, 0);
  EXPECT_FALSE(WindowForms[1].rangeBoxesVisible);
  // Rescale takes Y from the marker's signal only (signal 2: 21..40).
  W().markerSignal = 2;
  ActionRescale();
  EXPECT_LE(W().yMin, 21);
  EXPECT_GE(W().yMin, 20);
  EXPECT_GE(W().yMax, 40);
  EXPECT_LE(W().yMax, 41);
}

TEST_F(InteractionTest, OverlayBehavesLikeXor) {
  OverlayItem a;
  a.x1 = 1;
  a.x2 = 5;
  XorDraw(2, a);
  XorDraw(2, a);
  EXPECT_TRUE(OverlayOf(2).empty());
  OverlayItem dot = a;
  dot.x2 = dot.x1;
  XorDraw(2, dot);
  EXPECT_TRUE(OverlayOf(2).empty());
  XorDraw(2, a);
  ClearOverlay(2);
  EXPECT_TRUE(OverlayOf(2).empty());
}

TEST_F(InteractionTest, MouseLeavesOperationsAndSingleSamplesAlone) {
  // All samples at one X: the mouse shows the first, without a message per move.
  Ready(1, 1);
  PlotMouseMove(1, 0, 500, 400);
  EXPECT_EQ(W().markerSample, 1);
  EXPECT_TRUE(platform->boxes.empty());
  // A press while a load runs keeps the load's interlock, and its moves
  // count nothing.
  Ready(1, 20);
  AppState.busyCode = kBusyLoading;
  Drag(500, 400, 1000, 800, 8);
  EXPECT_EQ(AppState.busyCode, kBusyLoading);
  EXPECT_EQ(Count(OverlayShape::Box), 0);
  PlotMouseUp(1, kLeftButton, Px(1000), Py(800));
  EXPECT_EQ(AppState.busyCode, kBusyLoading);
  EXPECT_FLOAT_EQ(W().xScale, 1);
}
