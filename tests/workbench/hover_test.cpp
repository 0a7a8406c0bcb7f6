// The hover tool tip: the nearest sample of the curve under the pointer.
#include "workbench/hover.h"
#include "plot/plot_fixture.h"

class HoverTest : public PlotTest {
 protected:
  // Two signals over X 0..10: a flat line at 2 and a ramp, 11 samples.
  void Ready() {
    std::vector<float> xs, flat, ramp;
    for (int i = 0; i <= 10; ++i) {
      xs.push_back(static_cast<float>(i));
      flat.push_back(2);
      ramp.push_back(static_cast<float>(i));
    }
    MakeWindow(xs, {flat, ramp});
    WindowTable[1].signalNames[1] = "flat";
    WindowTable[1].signalNames[2] = "ramp";
    WindowTable[1].signalNames[0] = "Time";
    SetBoxes("0", "10", "0", "10");
    DrawPlot();
  }
  // The pixel of a data point of slot 1.
  std::pair<double, double> At(double x, double y) const {
    const PlotWindow& w = WindowTable[1];
    double lx = x * ::Draw.xFactor + ::Draw.xOffset, ly = y * ::Draw.yFactor + ::Draw.yOffset;
    return {w.viewOriginX + lx / 2000 * 1000 * w.xScale, w.viewOriginY + ly / 2000 * 800 * w.yScale};
  }
};

TEST_F(HoverTest, NearestSampleOfTheCurveUnderThePointer) {
  Ready();
  struct Row {
    const char* name;
    double x, y, dx, dy;  // data point, then a pixel offset
    std::string text;
  } rows[] = {
      {"on a sample of the flat line", 3, 2, 0, 0, "flat   [00004]   x = 3 Time   y = 2"},
      {"between samples, nearer the later", 3.8, 2, 0, -3, "flat   [00005]   x = 4 Time   y = 2"},
      {"on the ramp", 7, 7, 2, 0, "ramp   [00008]   x = 7 Time   y = 7"},
      {"off every curve", 5, 8, 0, 0, ""},
  };
  for (const Row& r : rows) {
    auto [px, py] = At(r.x, r.y);
    EXPECT_EQ(HoverText(1, px + r.dx, py + r.dy), r.text) << r.name;
  }
  // Only the current window has its mapping loaded.
  auto [px, py] = At(3, 2);
  EXPECT_EQ(HoverText(2, px, py), "");
}
