// The full drawing, asserted on its recording: clipping, connections,
// histogram bars, spline sub-points, log floor, polar grid, progress,
// user stop and the failure reports.
#include <algorithm>
#include <cmath>

#include "core/commands.h"
#include "core/numbers.h"
#include "workbench/replay.h"
#include "plot/ticks.h"
#include "plot_fixture.h"

namespace {
bool Is(const Record* r, RecordType t, int a, int b) { return r->type == t && r->v[0] == a && r->v[1] == b; }
int Count(const std::vector<const Record*>& rs, RecordType t) {
  return static_cast<int>(std::count_if(rs.begin(), rs.end(), [t](const Record* r) { return r->type == t; }));
}
}  // namespace

class DrawTest : public PlotTest {
 protected:
  void Draw1(const char* x1, const char* x2, const char* y1, const char* y2) {
    SetBoxes(x1, x2, y1, y2);
    DrawPlot();
    ASSERT_TRUE(WindowMetafiles[1]);
  }
};

TEST_F(DrawTest, RecordingStartsWithCopyPenAndTheFrame) {
  MakeWindow({1, 2, 3}, {{1, 2, 3}});
  Draw1("0", "10", "0", "10");
  std::vector<std::string> lines = DumpLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "rop 13");
  EXPECT_EQ(lines[1], "pen 1 solid 3 #808080");
  EXPECT_EQ(lines[2], "select 1");
  EXPECT_EQ(lines[3], "rect " + std::to_string(::Draw.plotLeft) + " " + std::to_string(::Draw.plotBottom) + " " +
                          std::to_string(::Draw.plotRight) + " " + std::to_string(::Draw.plotTop));
  // Character cell of the scripted metrics: 5 x 9 points at 8 pt, enlarged
  // by 2000 / 800; the width in units of the 1000 pixels across.
  EXPECT_EQ(::Draw.charWidth, 13);
  EXPECT_EQ(::Draw.charHeight, 30);
  EXPECT_EQ(WindowTable[1].charHeight, 30);
  EXPECT_NE(Rec().Dump().find("text " + std::to_string(::Draw.plotLeft) + " 0 \"test set\""), std::string::npos);
  EXPECT_TRUE(StatusSeen(" Plots complete.    3 points drawn"));
  EXPECT_EQ(platform->progressColor, 8454016);  // light green while drawing
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(DrawTest, LineFromInsideToAboveEndsOnTheTopEdge) {
  MakeWindow({1, 2, 3}, {{5, 15, 5}});
  Draw1("0", "10", "0", "10");
  LogicalPoint p = PointToLogical(1, 1), c = PointToLogical(2, 1);
  std::vector<const Record*> rs = SignalRecords();
  auto it = std::find_if(rs.begin(), rs.end(), [&](const Record* r) { return Is(r, RecordType::MoveTo, p.x, p.y); });
  ASSERT_NE(it, rs.end());
  ++it;  // move past the start of the signal
  it = std::find_if(it, rs.end(), [&](const Record* r) { return Is(r, RecordType::MoveTo, p.x, p.y); });
  ASSERT_NE(it + 1, rs.end());
  const Record* line = *(it + 1);
  EXPECT_EQ(line->type, RecordType::LineTo);
  EXPECT_EQ(line->v[1], ::Draw.plotTop);
  int16_t expectedX = static_cast<int16_t>(
      Nearest(p.x + static_cast<double>(c.x - p.x) / (c.y - p.y) * (::Draw.plotTop - p.y)));
  EXPECT_EQ(line->v[0], expectedX);
  for (const Record* r : rs) EXPECT_FALSE(r->type == RecordType::LineTo && r->v[1] < ::Draw.plotTop);
}

TEST_F(DrawTest, StepToASampleRightOfTheAreaStopsAtTheRightEdge) {
  MakeWindow({1, 5, 12}, {{2, 4, 6}}, 1, 1);
  WindowTable[1].symbols[1].pointType = 1;  // squares
  Draw1("0", "10", "0", "10");
  LogicalPoint p = PointToLogical(2, 1);
  std::vector<const Record*> rs = SignalRecords();
  ASSERT_GE(rs.size(), 2u);
  // The last records: from sample 2 horizontally to the right edge, no symbol after.
  EXPECT_TRUE(Is(rs[rs.size() - 2], RecordType::MoveTo, p.x, p.y));
  EXPECT_TRUE(Is(rs.back(), RecordType::LineTo, ::Draw.plotRight, p.y));
  EXPECT_EQ(Count(rs, RecordType::Rectangle), 2);  // symbols of samples 1 and 2 only
}

TEST_F(DrawTest, HistogramBarsReachFromTheValueToTheZeroLine) {
  MakeWindow({0, 1, 2}, {{1, -1, 2}}, 2, 1);
  Draw1("0", "3", "-1", "2");
  std::vector<const Record*> rs = SignalRecords();
  std::vector<const Record*> bars;
  for (const Record* r : rs)
    if (r->type == RecordType::Rectangle) bars.push_back(r);
  ASSERT_EQ(bars.size(), 3u);
  int16_t zero = static_cast<int16_t>(Nearest(::Draw.yOffset));
  for (int k = 0; k < 3; ++k) {
    // Each bar is as wide as the distance from the sample before; the
    // first takes the width of the second interval.
    LogicalPoint c = PointToLogical(k + 1, 1);
    int width = k == 0 ? PointToLogical(2, 1).x - c.x : c.x - PointToLogical(k, 1).x;
    EXPECT_EQ(bars[static_cast<size_t>(k)]->v[0], c.x) << k;
    EXPECT_EQ(bars[static_cast<size_t>(k)]->v[1], c.y) << k;
    EXPECT_EQ(bars[static_cast<size_t>(k)]->v[2], c.x + width) << k;
    EXPECT_EQ(bars[static_cast<size_t>(k)]->v[3], zero) << k;
  }
  EXPECT_GT(bars[1]->v[1], zero);  // the second bar hangs down from the zero line
}

TEST_F(DrawTest, CurveWithOneSplinePointDrawsTwoSegmentsPerIntervalThroughEverySample) {
  AppOptions.splinePoints = 1;
  MakeWindow({0, 1, 2, 3, 4}, {{0, 1, 0, 1, 0}}, 1, 3);
  Draw1("0", "4", "-1", "2");
  std::vector<const Record*> rs = SignalRecords();
  std::vector<const Record*> lines;
  for (const Record* r : rs)
    if (r->type == RecordType::LineTo) lines.push_back(r);
  ASSERT_EQ(lines.size(), 8u);
  for (int j = 2; j <= 5; ++j) {
    LogicalPoint s = PointToLogical(j, 1);
    EXPECT_TRUE(Is(lines[static_cast<size_t>(2 * (j - 2) + 1)], RecordType::LineTo, s.x, s.y)) << j;
  }
}

TEST_F(DrawTest, ZeroSampleOnALogAxisIsCutAtTheBottomEdge) {
  MakeWindow({1, 2, 3}, {{1, 0, 1}});
  WindowTable[1].yLog = kTrue;
  Draw1("0", "10", "0.1", "100");
  std::vector<const Record*> rs = SignalRecords();
  int atBottom = 0;
  for (const Record* r : rs)
    if ((r->type == RecordType::LineTo || r->type == RecordType::MoveTo) && r->v[1] == ::Draw.plotBottom) ++atBottom;
  EXPECT_EQ(atBottom, 2);  // down to the edge, and up again from it
  for (const Record* r : rs) EXPECT_LE(r->v[1], ::Draw.plotBottom);
  EXPECT_EQ(SlotSamples[1].at(2, 1), 0.0f);
  EXPECT_EQ(WorkArray.at(2, 1), 0.0f);
}

TEST_F(DrawTest, StatusCountsEveryPointWithoutA16BitLimit) {
  std::vector<float> x(1000), y(1000);
  for (int j = 0; j < 1000; ++j) x[static_cast<size_t>(j)] = static_cast<float>(j), y[static_cast<size_t>(j)] = std::sin(j * 0.01f);
  MakeWindow(x, {y, y});
  Rescale(1);
  DrawPlot();
  EXPECT_TRUE(StatusSeen(" Plots complete.    2000 points drawn"));

  std::vector<float> bx(20000), by(20000);
  for (int j = 0; j < 20000; ++j) bx[static_cast<size_t>(j)] = static_cast<float>(j), by[static_cast<size_t>(j)] = static_cast<float>(j % 7);
  MakeWindow(bx, {by, by, by, by, by, by});
  platform->tickStep = 50;  // progress every few samples
  Rescale(1);
  DrawPlot();
  EXPECT_TRUE(StatusSeen(" Plots complete.    120000 points drawn"));
  EXPECT_TRUE(StatusSeen(" Drawing signal  6 of  6   100001 points drawn"));
  EXPECT_EQ(platform->progressHistory.back(), 0);
  EXPECT_FALSE(platform->progressVisible);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(DrawTest, EscStopsTheDrawingAndKeepsWhatWasDrawn) {
  std::vector<float> x(5000), y(5000);
  for (int j = 0; j < 5000; ++j) x[static_cast<size_t>(j)] = static_cast<float>(j), y[static_cast<size_t>(j)] = static_cast<float>(j);
  MakeWindow(x, {y, y});
  Rescale(1);
  AppState.busyCode = kBusyDrawing;
  platform->tickStep = 100;
  platform->onDoEvents = [this] {
    if (platform->doEventsCount == 5) AppState.busyCode = kBusyAbort;
  };
  DrawPlot();
  EXPECT_TRUE(StatusSeen(" User Stop"));
  EXPECT_FALSE(StatusSeen(" Plots complete.    10000 points drawn"));
  ASSERT_TRUE(WindowMetafiles[1]);
  EXPECT_GT(Count(SignalRecords(), RecordType::LineTo), 10);
  EXPECT_EQ(AppState.busyCode, kBusyDrawing);  // the stop is not seen again
}

TEST_F(DrawTest, PolarGridInsideTheAreaHasWholeCirclesAndTwelveAngleLabels) {
  AppOptions.showGrid = kTrue;
  AppOptions.polarAxis = kTrue;
  MakeWindow({0, 1, 2}, {{1, 2, 3}}, 3);
  Draw1("-5", "5", "-5", "5");
  std::vector<const Record*> all;
  decoded_ = Rec().Decoded();
  for (const Record& r : decoded_) all.push_back(&r);
  EXPECT_EQ(Count(all, RecordType::Arc), 0);
  EXPECT_EQ(Count(all, RecordType::Rectangle), 0);  // no frame
  int nonzero = 0;
  for (int i = 1; i <= ::Draw.xTickCount; ++i) nonzero += ::Draw.xTicks[static_cast<size_t>(i)] != 0;
  EXPECT_EQ(Count(all, RecordType::Ellipse), nonzero);
  std::string dump = Rec().Dump();
  for (int deg = 30; deg <= 360; deg += 30)
    EXPECT_NE(dump.find("\" " + std::to_string(deg) + "\""), std::string::npos) << deg;
}

TEST_F(DrawTest, PolarCircleBeyondAnEdgeBecomesAnArc) {
  AppOptions.showGrid = kTrue;
  MakeWindow({0, 1, 2}, {{1, 2, 3}}, 3);
  Draw1("-5", "5", "-2", "5");
  std::vector<const Record*> all;
  decoded_ = Rec().Decoded();
  for (const Record& r : decoded_) all.push_back(&r);
  EXPECT_GT(Count(all, RecordType::Arc), 0);
}

TEST_F(DrawTest, ViewAreaTwoCoversTheLegend) {
  MakeWindow({1, 2, 3}, {{1, 2, 3}});
  WindowTable[1].viewArea = 2;
  Draw1("0", "10", "0", "10");
  const ReplayView& v = PictureViews[1];
  EXPECT_TRUE(v.shown);
  EXPECT_TRUE(v.coverLegend);
  EXPECT_EQ(v.coverLeft, ::Draw.plotRight + ::Draw.charWidth);
  EXPECT_EQ(v.coverRight, ::Draw.plotRight + 14 * ::Draw.charWidth);
  EXPECT_GT(v.viewport.extentX, 1000);  // magnified onto the data and axis
}

TEST_F(DrawTest, AMinimizedWindowKeepsItsPicture) {
  MakeWindow({1, 2, 3}, {{1, 2, 3}});
  Draw1("0", "10", "0", "10");
  const Recording* before = WindowMetafiles[1].get();
  WindowForms[1].picWidth = 0;
  WindowForms[1].picHeight = 0;
  DrawPlot();
  EXPECT_EQ(WindowMetafiles[1].get(), before);
}

TEST_F(DrawTest, FailuresAreReportedAndThePartialPictureIsKept) {
  // A sample beyond 16 bits of logical space.
  MakeWindow({1, 2, 3}, {{1, 1E+6f, 1}});
  platform->QueueAnswer(MsgAnswer::Ok);
  Draw1("0", "10", "0", "10");
  EXPECT_EQ(platform->boxes.back().text,
            "[Overflow]  Error - too small view for data. Rescale the display please");
  EXPECT_EQ(platform->boxes.back().icon, MsgIcon::Information);
  EXPECT_TRUE(StatusSeen(" Error - Plot not complete."));
  EXPECT_FALSE(Rec().empty());

  // More than 100 linear ticks: the operation error, then the bare text.
  AppOptions.gridDivisions = 255;
  platform->QueueAnswer(MsgAnswer::Ok);
  platform->QueueAnswer(MsgAnswer::Ok);
  Draw1("0", "994", "0", "10");  // steps of 10 up to 1000: 101 ticks
  std::vector<std::string> texts = platform->BoxTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1],
            "Error:[Subscript out of range] during: Drawing plot.  Selections or operations may not be valid.  "
            "If errors persist please report them.");
  EXPECT_EQ(texts[2], "[Subscript out of range]  ");

  // Ten decades on a log axis end the drawing with its own message only.
  AppOptions.gridDivisions = 10;
  WindowTable[1].xLog = kTrue;
  platform->QueueAnswer(MsgAnswer::Ok);
  Draw1("1", "1E+10", "0", "10");
  EXPECT_EQ(platform->boxes.back().text, kXDecadesText);
  EXPECT_EQ(platform->statusHistory[platform->statusHistory.size() - 3], " Error - Plot not complete.");
}

TEST_F(DrawTest, PaintRules) {
  MakeWindow({1, 2, 3}, {{1, 2, 3}});
  // Never scaled: nothing.
  PaintPlot(1, "frmChild");
  EXPECT_FALSE(WindowMetafiles[1]);
  Rescale(0);
  // While the range boxes are shown: nothing.
  WindowForms[1].rangeBoxesVisible = true;
  PaintPlot(1, "frmChild");
  EXPECT_FALSE(WindowMetafiles[1]);
  WindowForms[1].rangeBoxesVisible = false;
  // Another form is active: nothing.
  PaintPlot(1, "frmInfo");
  EXPECT_FALSE(WindowMetafiles[1]);
  // Redraw mode: a full drawing, shown within the paint (no repaint asked).
  Commands.viewRedraw = true;
  platform->mdiLog.clear();
  PaintPlot(1, "frmChild");
  ASSERT_TRUE(WindowMetafiles[1]);
  EXPECT_TRUE(platform->mdiLog.empty());
  const Recording* first = WindowMetafiles[1].get();
  // View mode: a replay of the same picture.
  Commands.viewRedraw = false;
  PaintPlot(1, "frmChild");
  EXPECT_EQ(WindowMetafiles[1].get(), first);
  EXPECT_TRUE(StatusSeen(" Redrawing Metafile ... "));
  // A replay outside a paint asks for one, which then only shows the picture.
  Commands.viewRedraw = true;
  ReplayMetafile();
  EXPECT_EQ(platform->mdiLog.back(), "repaint 1");
  PaintPlot(1, "frmChild");
  EXPECT_EQ(WindowMetafiles[1].get(), first);

  // View mode: the replay of another window leaves the working context
  // with the window whose samples the work array holds.
  Commands.viewRedraw = false;
  WindowTable[2] = WindowTable[1];
  WindowTable[2].dataSetName = "other";
  SlotSamples[2] = SlotSamples[1];
  WindowForms[2] = WindowForms[1];
  CurrentWindow = 2;
  DrawPlot();
  WorkArray.Redim(7, 1);  // stands for window 1's samples
  CurrentWindow = 1;
  PaintPlot(2, "frmChild");
  EXPECT_EQ(CurrentWindow, 1);
  EXPECT_EQ(WorkArray.samples, 7);
}

TEST_F(DrawTest, AxisLabelsSitOnMajorTicksFromZeroOutwardsAndAtDecadeEnds) {
  // The labels on the X axis and left of the Y axis, in drawing order.
  auto labels = [this](bool xAxis) {
    std::vector<std::string> out;
    int below = static_cast<int>(Nearest(::Draw.plotBottom + ::Draw.charHeight / 3.0));
    for (const Record& r : Rec().records())
      if (r.type == RecordType::TextOut && (xAxis ? r.v[1] == below : r.v[1] != below && r.v[0] < ::Draw.plotLeft))
        out.push_back(Rec().TextOf(r));
    return out;
  };
  // 100 ticks a step of 1 apart leave room for every third label only,
  // counted from the zero tick both ways: neither -49 nor 50 gets one.
  AppOptions.gridDivisions = 100;
  MakeWindow({-49, 50}, {{1, 10}});
  Draw1("-49", "50", "1", "10");
  std::vector<std::string> x = labels(true);
  ASSERT_EQ(x.size(), 33u);
  EXPECT_EQ(x.front(), "-48");
  EXPECT_EQ(x[16], " 0");
  EXPECT_EQ(x.back(), " 48");

  // Log Y 1..500: the top, the bottom, both copies of each decade end, and
  // between them the ticks 1.5 character heights clear of the last label.
  WindowTable[1].yLog = kTrue;
  Draw1("-49", "50", "1", "500");
  std::vector<std::string> y = labels(false);
  EXPECT_EQ(y, (std::vector<std::string>{" 1", " 2", " 3", " 4", " 5", " 6", " 8", " 10", " 10", " 20", " 30", " 40",
                                         " 50", " 60", " 80", " 100", " 100", " 200", " 300", " 400", " 500",
                                         " 600"}));
}
