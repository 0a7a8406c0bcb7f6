// Replay of a recording onto an image: the mapping, GDI-style text anchors,
// arcs counter-clockwise, styled pens, and the legend cover of view area 2.
#include "core/globals.h"
#include "plot/draw_context.h"
#include "plot/recording.h"
#include "plot/replay.h"
#include "platform/qt/recording_painter.h"
#include "support/fixture.h"

#include <QImage>
#include <QPainter>

namespace {
constexpr QRgb kWhite = 0xFFFFFFFF;

QImage Play(const Recording& rec, DeviceViewport v, QSize size = QSize(200, 100)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  PlayRecording(p, rec, v);
  return image;
}

bool InkIn(const QImage& img, QRect r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (img.pixel(x, y) != kWhite) return true;
  return false;
}
}  // namespace

class ReplayTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    ResetDrawing();
  }
};

TEST_F(ReplayTest, LinesMapThroughTheAnisotropicViewport) {
  Recording rec;
  rec.SelectObject(rec.CreatePen(kPenSolid, 1, 0x0000FF));
  rec.MoveTo(0, 1000);
  rec.LineTo(1000, 1000);
  rec.LineTo(1000, 2000);
  QImage img = Play(rec, DeviceViewport{0, 0, 200, 100});
  EXPECT_EQ(img.pixel(50, 50), qRgb(255, 0, 0));  // horizontal part, y 1000 -> 50
  EXPECT_EQ(img.pixel(100, 80), qRgb(255, 0, 0));  // vertical part, x 1000 -> 100
  EXPECT_EQ(img.pixel(150, 50), kWhite);
  // A viewport origin shifts the picture.
  img = Play(rec, DeviceViewport{20, -10, 200, 100});
  EXPECT_EQ(img.pixel(70, 40), qRgb(255, 0, 0));
}

TEST_F(ReplayTest, TextHangsBelowItsAnchorUnstretched) {
  Recording rec;
  rec.fontName = "DejaVu Sans";
  rec.fontHeight = 200;  // logical: 10 pixels on a 100-pixel-high viewport
  rec.TextOut(1000, 1000, "HHHH");
  QImage narrow = Play(rec, DeviceViewport{0, 0, 200, 100}, QSize(400, 100));
  QImage wide = Play(rec, DeviceViewport{0, 0, 400, 100}, QSize(400, 100));
  EXPECT_FALSE(InkIn(narrow, QRect(0, 0, 400, 50)));  // nothing above the anchor
  EXPECT_TRUE(InkIn(narrow, QRect(100, 50, 40, 12)));
  // Twice the viewport width moves the anchor but does not widen the glyphs.
  auto inkWidth = [](const QImage& img) {
    int lo = img.width(), hi = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != kWhite) lo = std::min(lo, x), hi = std::max(hi, x);
    return hi - lo;
  };
  EXPECT_EQ(inkWidth(narrow), inkWidth(wide));
  EXPECT_TRUE(InkIn(wide, QRect(200, 50, 10, 12)));
}

TEST_F(ReplayTest, ArcRunsCounterClockwiseFromStartToEnd) {
  Recording rec;
  rec.SelectObject(rec.CreatePen(kPenSolid, 1, 0));
  // From the right end round over the top to the left end.
  rec.Arc(500, 0, 1500, 2000, 1500, 1000, 500, 1000);
  QImage img = Play(rec, DeviceViewport{0, 0, 200, 100});
  EXPECT_TRUE(InkIn(img, QRect(95, 0, 10, 3)));
  EXPECT_FALSE(InkIn(img, QRect(95, 90, 10, 10)));
}

TEST_F(ReplayTest, SlotReplayFillsTheBackgroundAndCoversTheLegend) {
  auto rec = std::make_unique<Recording>();
  rec->SelectObject(rec->CreatePen(kPenSolid, 1, 0));
  rec->MoveTo(1800, 0);
  rec->LineTo(1800, 2000);
  WindowMetafiles[1] = std::move(rec);
  ReplayView& v = PictureViews[1];
  v.shown = true;
  v.viewport = DeviceViewport{0, 0, 200, 100};
  v.backColor = 0x00FFFF;  // yellow
  QImage img(200, 100, QImage::Format_RGB32);
  {
    QPainter p(&img);
    ReplayMetafile(p, 1, img.size());
  }
  EXPECT_EQ(img.pixel(180, 50), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 0));
  v.coverLegend = true;
  v.coverLeft = 1700, v.coverRight = 1900, v.coverTop = 2000, v.coverBottom = 0;
  {
    QPainter p(&img);
    ReplayMetafile(p, 1, img.size());
  }
  EXPECT_EQ(img.pixel(180, 50), qRgb(255, 255, 0));
}
