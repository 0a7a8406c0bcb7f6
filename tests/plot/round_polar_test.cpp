// Polar plots keep their circles round in any window shape, on screen, in
// print and in exported pictures, with their angle labels inside the data
// area; rectangular plots keep filling the window.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/commands.h"
#include "plot/fonts.h"
#include "workbench/printing.h"
#include "workbench/replay.h"
#include "plot_fixture.h"

class RoundPolarTest : public PlotTest {
 protected:
  // A unit circle (X the angle, Y the radius 1) in slot 1.
  void UnitCircle(int width, int height) {
    std::vector<float> angle, radius;
    for (int k = 0; k <= 360; ++k) {
      angle.push_back(static_cast<float>(k * std::numbers::pi / 180));
      radius.push_back(1);
    }
    MakeWindow(angle, {radius}, 3);
    WindowForms[1].picWidth = width;
    WindowForms[1].picHeight = height;
    SetBoxes("-1", "1", "-1", "1");
  }
  // The spread (largest minus smallest) of the circle's radius in device
  // pixels when the logical space spans w x h pixels.
  double RadiusSpread(double w, double h) const {
    std::vector<std::pair<double, double>> pts;
    for (const Record* r : SignalRecords())
      if (r->type == RecordType::LineTo || r->type == RecordType::MoveTo)
        pts.emplace_back(r->v[0] * w / 2000, r->v[1] * h / 2000);
    EXPECT_GT(pts.size(), 300u);
    const double cx = (::Draw.xOffset) * w / 2000, cy = (::Draw.yOffset) * h / 2000;
    double lo = 1e9, hi = 0;
    for (auto [x, y] : pts) {
      double r = std::hypot(x - cx, y - cy);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    return hi - lo;
  }
};

TEST_F(RoundPolarTest, RoundInEveryWindowShapeOnScreenInPrintAndExport) {
  struct Row {
    const char* name;
    int width, height;
    int target;  // 0 screen, -1 print, 2 export
    double printAspect;
  } rows[] = {
      {"wide window", 1200, 400, 0, 0},  {"tall window", 400, 1000, 0, 0},   {"square window", 700, 700, 0, 0},
      {"slightly wide", 1000, 800, 0, 0}, {"wide print", 1000, 800, -1, 2.5}, {"tall print", 1000, 800, -1, 0.6},
      {"export", 1200, 400, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetUp();
    UnitCircle(r.width, r.height);
    OutputTarget = static_cast<int16_t>(r.target);
    // The printer font scales with the printed plot's height.
    PrinterDevice.viewportHeight = r.printAspect > 0 ? 600 : 0;
    PrinterDevice.viewportWidth = static_cast<int>(600 * r.printAspect);
    PrinterDevice.dpi = 100;
    PrinterDevice.scaleHeight = 1000;
    PrinterDevice.pageHeightTwips = 11 * 1440;
    PrintSettings.plotHeight = 4;
    DrawPlot();
    OutputTarget = 0;
    // The device the picture lands on: the picture box, the printed
    // rectangle, or the square of the metafile.
    // (A printed rectangle of 600 pixels' height: the logical grid stays
    // finer than its pixels, as it is on screen.)
    double w = r.width, h = r.height;
    if (r.target == -1) h = 600, w = h * r.printAspect;
    if (r.target == 2) w = h;
    EXPECT_LE(RadiusSpread(w, h), 1.0);
    // The data area is square on the device and lies within the margins.
    const double across = (::Draw.plotRight - ::Draw.plotLeft) * w / 2000;
    const double up = (::Draw.plotBottom - ::Draw.plotTop) * h / 2000;
    EXPECT_NEAR(across, up, 1.0);
    EXPECT_GE(::Draw.plotLeft, (AppOptions.numDigits - 2) * ::Draw.charWidth - 1);
    EXPECT_LE(::Draw.plotRight, 2000 - AppOptions.legendChars * ::Draw.charWidth + 1);
    EXPECT_GE(::Draw.plotTop, 1.5 * ::Draw.charHeight - 1);
    EXPECT_TRUE(platform->boxes.empty());
  }
}

TEST_F(RoundPolarTest, ViewAreasAndAResizeInViewModeStayRound) {
  // The picture drawn for a wide box, then shown in a tall one without a
  // new drawing (view mode): the view keeps one pixel a pixel.
  for (int area : {1, 2, 3, 4}) {
    SCOPED_TRACE(area);
    SetUp();
    UnitCircle(1200, 400);
    WindowTable[1].viewArea = static_cast<int16_t>(area);
    DrawPlot();
    for (auto [sw, sh] : {std::pair{1200, 400}, std::pair{400, 900}}) {
      WindowForms[1].picWidth = sw;
      WindowForms[1].picHeight = sh;
      ComputeScale();
      ApplyViewArea();
      const PlotWindow& win = WindowTable[1];
      const double w = sw * win.xScale, h = sh * win.yScale;
      EXPECT_LE(RadiusSpread(w, h), 1.0 * std::max(1.0, std::max<double>(win.xScale, win.yScale)));
      // The circle's centre is on the picture, and the whole circle too.
      const double cx = win.viewOriginX + ::Draw.xOffset * w / 2000;
      const double cy = win.viewOriginY + ::Draw.yOffset * h / 2000;
      const double radius = ::Draw.xFactor * w / 2000;
      EXPECT_GE(cx - radius, -1);
      EXPECT_LE(cx + radius, sw + 1);
      EXPECT_GE(cy - radius, -1);
      EXPECT_LE(cy + radius, sh + 1);
    }
  }
}

TEST_F(RoundPolarTest, AngleLabelsStayInsideTheDataArea) {
  AppOptions.showGrid = kTrue;
  AppOptions.polarAxis = kTrue;
  for (auto [w, h] : {std::pair{1200, 400}, std::pair{400, 1000}}) {
    SetUp();
    AppOptions.showGrid = kTrue;
    AppOptions.polarAxis = kTrue;
    UnitCircle(w, h);
    DrawPlot();
    int labels = 0;
    for (const Record& r : Rec().records()) {
      if (r.type != RecordType::TextOut) continue;
      const std::string& t = Rec().TextOf(r);
      long deg = std::atol(t.c_str());
      if (deg < 30 || deg > 360 || deg % 30 != 0 || t.find('.') != std::string::npos) continue;
      ++labels;
      const double tw = platform->Measure(::Draw.deviceFont, t, 0).width * ::Draw.widthFactor;
      EXPECT_GE(r.v[0], ::Draw.plotLeft) << t;
      EXPECT_LE(r.v[0] + tw, ::Draw.plotRight + 1) << t;
      EXPECT_GE(r.v[1], ::Draw.plotTop) << t;
      EXPECT_LE(r.v[1] + ::Draw.charHeight, ::Draw.plotBottom + 1) << t;
    }
    EXPECT_EQ(labels, 12);
  }
}

TEST_F(RoundPolarTest, RectangularPlotsStillFillTheWindow) {
  MakeWindow({0, 1, 2}, {{0, 1, 2}});
  WindowForms[1].picWidth = 1200;
  WindowForms[1].picHeight = 400;
  SetBoxes("0", "2", "0", "2");
  DrawPlot();
  const double d = AppOptions.numDigits, l = AppOptions.legendChars;
  EXPECT_EQ(::Draw.plotLeft, std::lround((d - 2) * ::Draw.charWidth));
  EXPECT_EQ(::Draw.plotRight, std::lround(2000 - l * ::Draw.charWidth));
  EXPECT_EQ(::Draw.plotTop, std::lround(1.5 * ::Draw.charHeight));
  EXPECT_FLOAT_EQ(WindowTable[1].xScale, 1);
  EXPECT_FLOAT_EQ(WindowTable[1].yScale, 1);
}

namespace {
// A printer that keeps what it is given to play.
class KeepingPrinter : public PrinterPort {
 public:
  PrinterPage Page() override {
    PrinterPage p;
    p.dpi = 100;
    return p;
  }
  void Setup() override {}
  void StartDocument() override {}
  void Play(const Recording& rec, const DeviceViewport& v) override {
    played = rec;
    place = v;
  }
  std::string EndDocument() override { return ""; }
  void AbortDocument() override {}
  Recording played;
  DeviceViewport place;
};
}  // namespace

TEST_F(RoundPolarTest, PrintedCircleIsRoundInItsRectangle) {
  UnitCircle(1200, 400);
  WindowTable[1].dataSetName = "circle";  // named windows are selected for print
  DrawPlot();
  KeepingPrinter printer;
  InstallPrinterPort(&printer);
  PrintForm = PrintFormState{};
  PrintSettings.top = PrintSettings.left = 1;
  PrintSettings.width = 6;
  PrintSettings.height = 3;  // a wide rectangle, wider than the window's box
  PrintSettings.windowGap = 0.25f;
  PrintSettings.physicalMargin = 0.25f;
  PrintWindows();
  InstallPrinterPort(nullptr);
  ASSERT_EQ(printer.place.extentX, 600);
  ASSERT_EQ(printer.place.extentY, 300);
  // The circle's points in printer pixels of the rectangle.
  std::vector<std::pair<double, double>> pts;
  const std::vector<Record> r = printer.played.Decoded();
  size_t start = 0;
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].type == RecordType::CreatePen) start = i + 1;
  double lx = 1e9, hx = -1e9, ly = 1e9, hy = -1e9;
  for (size_t i = start; i < r.size(); ++i)
    if (r[i].type == RecordType::LineTo) {
      double x = r[i].v[0] * 600 / 2000.0, y = r[i].v[1] * 300 / 2000.0;
      lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
    }
  EXPECT_NEAR(hx - lx, hy - ly, 1.0);
  EXPECT_GT(hy - ly, 150);
  EXPECT_TRUE(platform->boxes.empty()) << platform->boxes[0].text;
}

TEST_F(RoundPolarTest, AngleLabelsOfASmallCircleDoNotRunIntoEachOther) {
  AppOptions.showGrid = kTrue;
  AppOptions.polarAxis = kTrue;
  UnitCircle(260, 150);
  DrawPlot();
  struct Box {
    int left, top, right, bottom;
  };
  std::vector<Box> labels;
  for (const Record& r : Rec().records()) {
    if (r.type != RecordType::TextOut) continue;
    const std::string& t = Rec().TextOf(r);
    long deg = std::atol(t.c_str());
    if (deg < 30 || deg > 360 || deg % 30 != 0 || t.find('.') != std::string::npos) continue;
    const int tw = static_cast<int>(platform->Measure(::Draw.deviceFont, t, 0).width * ::Draw.widthFactor);
    labels.push_back({r.v[0], r.v[1], r.v[0] + tw, r.v[1] + ::Draw.charHeight});
  }
  ASSERT_GE(labels.size(), 2u);
  EXPECT_LT(labels.size(), 12u);  // some had no room
  for (size_t i = 0; i < labels.size(); ++i)
    for (size_t k = i + 1; k < labels.size(); ++k) {
      const Box &a = labels[i], &b = labels[k];
      EXPECT_FALSE(a.left < b.right - 1 && b.left < a.right - 1 && a.top < b.bottom - 1 && b.top < a.bottom - 1)
          << i << " meets " << k;
    }
}
