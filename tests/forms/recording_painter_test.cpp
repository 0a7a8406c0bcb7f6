// Replay of a recording onto an image: the mapping, GDI-style text anchors,
// arcs counter-clockwise, styled pens, and the legend cover of view area 2.
#include "core/globals.h"
#include "plot/draw_context.h"
#include "plot/recording.h"
#include "workbench/replay.h"
#include "platform/qt/recording_painter.h"
#include "support/fixture.h"
#include "workbench/reset.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <random>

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
    ResetDrawingAndViews();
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

namespace {
// A noisy picture of two signals with symbols, as dense plots have.
std::unique_ptr<Recording> NoisyPicture(unsigned seed) {
  auto rec = std::make_unique<Recording>();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-300, 300);
  const int32_t colors[] = {0x0000FF, 0x008000};
  for (int k = 0; k < 2; ++k) {
    rec->SelectObject(rec->CreatePen(k == 0 ? kPenSolid : kPenDot, 1, colors[k]));
    rec->MoveTo(0, 1000);
    for (int i = 0; i < 4000; ++i) {
      rec->LineTo(i / 2, 600 + 800 * k + noise(rng));
      if (i % 50 == 0) rec->Symbol(2 + k, i / 2, 600 + 800 * k, 20, 20);
    }
  }
  rec->fontName = "DejaVu Sans";
  rec->fontHeight = 120;
  rec->TextOut(100, 100, "Signal_1");
  return rec;
}

// A plot area of the screen: it paints its slot's picture.
class PictureBox : public QWidget {
 public:
  explicit PictureBox(int slot, QSize size = QSize(300, 120)) : slot_(slot) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    ReplayMetafile(p, slot_, size());
  }

 private:
  int slot_;
};

// Slots 1..count with a noisy picture each, shown in boxes of `size` and
// painted in turn.
std::vector<std::unique_ptr<PictureBox>> ShowPictures(int count, QSize size) {
  std::vector<std::unique_ptr<PictureBox>> boxes;
  for (int slot = 1; slot <= count; ++slot) {
    WindowMetafiles[static_cast<size_t>(slot)] = NoisyPicture(static_cast<unsigned>(slot));
    ReplayView& v = PictureViews[static_cast<size_t>(slot)];
    v.shown = true;
    v.viewport = DeviceViewport{0, 0, size.width(), size.height()};
    v.backColor = 0xFFFFFF;
    boxes.push_back(std::make_unique<PictureBox>(slot, size));
    boxes.back()->show();
  }
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  for (auto& b : boxes) b->repaint();
  return boxes;
}
}  // namespace

// A packed picture is a byte a pixel and unpacks to the same pixels; one
// of more colours than a byte can tell apart is not packed.
TEST_F(ReplayTest, PackedPicturesUnpackToTheSamePixels) {
  QImage img(300, 120, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    PlayRecording(p, *NoisyPicture(1), DeviceViewport{0, 0, 300, 120}, false, ReplayDetail::Screen);
  }
  QImage packed = PackPicture(img);
  ASSERT_FALSE(packed.isNull());
  EXPECT_EQ(packed.format(), QImage::Format_Indexed8);
  EXPECT_LE(packed.sizeInBytes(), img.sizeInBytes() / 4);
  EXPECT_EQ(UnpackPicture(packed), img);
  QImage many(300, 1, QImage::Format_RGB32);
  for (int x = 0; x < 300; ++x) many.setPixel(x, 0, qRgb(x % 256, x / 256, 7));
  EXPECT_TRUE(PackPicture(many).isNull());
  many.setPixel(299, 0, qRgb(0, 0, 7));  // 256 colours fit
  many.setPixel(298, 0, qRgb(1, 0, 7));
  many.setPixel(297, 0, qRgb(2, 0, 7));
  for (int x = 256; x < 297; ++x) many.setPixel(x, 0, qRgb(3, 0, 7));
  EXPECT_EQ(UnpackPicture(PackPicture(many)), many);
}

// On screen only the two pictures shown last stay whole; the older ones
// are kept packed, and showing one again is a copy, not a replay.
TEST_F(ReplayTest, OlderPicturesOnScreenAreKeptPacked) {
  ForgetPictures();
  const int before = ReplayCount();
  // Shown (exposed) first, then painted: each picture is played once.
  std::vector<std::unique_ptr<PictureBox>> boxes = ShowPictures(5, QSize(300, 120));
  const int played = ReplayCount();
  EXPECT_EQ(played - before, 5);
  const size_t whole = 300u * 120u * 4u;
  EXPECT_EQ(KeptPictures(), 5);
  // Two whole, three packed (a byte a pixel and a colour table).
  EXPECT_LE(KeptPictureBytes(), 2 * whole + 3 * (whole / 4 + 1024));
  for (int round = 0; round < 2; ++round)
    for (auto& b : boxes) b->repaint();
  EXPECT_EQ(ReplayCount(), played);
  EXPECT_EQ(KeptPictures(), 5);
  EXPECT_LE(KeptPictureBytes(), 2 * whole + 3 * (whole / 4 + 1024));
  // A new picture in a packed slot is played again, once.
  WindowMetafiles[1] = NoisyPicture(9);
  boxes[0]->repaint();
  boxes[0]->repaint();
  EXPECT_EQ(ReplayCount(), played + 1);
  boxes.clear();
  ForgetPictures();
}

// Large pictures packed beyond the limit are dropped, the oldest first:
// showing that one again plays it, the others stay copies.
TEST_F(ReplayTest, PackedPicturesStayWithinTheirLimit) {
  ForgetPictures();
  const QSize big(1800, 1200);  // packed: 2.1 MB each
  const size_t packedBytes = static_cast<size_t>(big.width()) * static_cast<size_t>(big.height());
  const int count = kWholePictures + static_cast<int>(kPackedPictureBytes / packedBytes) + 2;
  ASSERT_LE(count, kMaxSlots);
  std::vector<std::unique_ptr<PictureBox>> boxes = ShowPictures(count, big);
  EXPECT_LE(KeptPictureBytes(), kWholePictures * packedBytes * 4 + kPackedPictureBytes + 4096);
  EXPECT_EQ(KeptPictures(), kWholePictures + static_cast<int>(kPackedPictureBytes / packedBytes));
  int played = ReplayCount();
  boxes.back()->repaint();  // the last shown: whole, a copy
  boxes[static_cast<size_t>(count) - 3]->repaint();  // packed: unpacked, a copy
  EXPECT_EQ(ReplayCount(), played);
  boxes.front()->repaint();  // the oldest was dropped: played again
  EXPECT_EQ(ReplayCount(), played + 1);
  boxes.clear();
  ForgetPictures();
}
