// A polar unit circle replayed onto an image of its picture box, as the
// plot window paints it, is round within a pixel in every window shape.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "plot/plot_fixture.h"
#include "workbench/replay.h"
#include "platform/qt/recording_painter.h"

class RoundPolarReplayTest : public PlotTest {};

TEST_F(RoundPolarReplayTest, UnitCircleIsRoundOnThePicture) {
  for (auto [w, h] : {std::pair{1200, 400}, std::pair{400, 900}, std::pair{600, 600}, std::pair{900, 700}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    SetUp();
    std::vector<float> angle, radius;
    for (int k = 0; k <= 720; ++k) {
      angle.push_back(static_cast<float>(k * std::numbers::pi / 360));
      radius.push_back(1);
    }
    MakeWindow(angle, {radius}, 3);
    WindowForms[1].picWidth = w;
    WindowForms[1].picHeight = h;
    SetBoxes("-1", "1", "-1", "1");
    DrawPlot();
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      ReplayMetafile(p, 1, QSize(w, h));
    }
    // The signal's pen is pure red; so is its line sample in the legend,
    // right of the data area.
    const int areaRight = static_cast<int>(::Draw.plotRight / 2000.0 * w) + 1;
    int left = w, right = -1, top = h, bottom = -1;
    std::vector<QPoint> ink;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x <= areaRight && image.pixel(x, y) == qRgb(255, 0, 0)) {
          ink.emplace_back(x, y);
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GT(ink.size(), 100u);
    EXPECT_NEAR(right - left, bottom - top, 1);
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double r = 0;
    for (QPoint p : ink) r += std::hypot(p.x() - cx, p.y() - cy);
    r /= static_cast<double>(ink.size());
    // Every pixel of the one-pixel pen's staircase lies on that circle (a
    // diagonal step puts a pixel corner up to about 1.2 pixels off).
    for (QPoint p : ink) ASSERT_NEAR(std::hypot(p.x() - cx, p.y() - cy), r, 1.5) << p.x() << "," << p.y();
    // Far from a sliver: the circle takes most of the shorter side.
    EXPECT_GT(2 * r, 0.6 * std::min(w, h));
  }
}
