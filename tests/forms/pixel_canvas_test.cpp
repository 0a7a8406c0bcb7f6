// The canvas's one-pixel lines: the pixels a line covers are its own
// (both ends, the minor coordinate rounded half up from the smaller end),
// the same from either end, cut at the clip; a dashed run goes on with its
// pattern from line to line and counts the pixels cut off too.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <utility>

#include "platform/qt/pixel_canvas.h"

namespace {
using Pixels = std::set<std::pair<int, int>>;

template <class Draw>
Pixels Drawn(Draw draw, QRect clip = QRect()) {
  QImage image(12, 8, QImage::Format_RGB32);
  image.fill(0);
  {
    QPainter p(&image);
    if (!clip.isNull()) p.setClipRect(clip);
    PixelCanvas canvas(p);
    EXPECT_TRUE(canvas.valid());
    draw(canvas);
  }
  Pixels set;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0) set.insert({x, y});
  return set;
}
constexpr QRgb kInk = 0xFFFFFFFF;
}  // namespace

TEST(PixelCanvas, SolidLinesCoverTheirOwnPixelsFromEitherEnd) {
  const Pixels gentle = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};  // halves round up
  EXPECT_EQ(Drawn([](PixelCanvas& c) { c.Line({0, 0}, {4, 2}, kInk); }), gentle);
  EXPECT_EQ(Drawn([](PixelCanvas& c) { c.Line({4, 2}, {0, 0}, kInk); }), gentle);
  const Pixels steep = {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}};
  EXPECT_EQ(Drawn([](PixelCanvas& c) { c.Line({2, 4}, {0, 0}, kInk); }), steep);
  EXPECT_EQ(Drawn([](PixelCanvas& c) { c.Line({3, 3}, {3, 3}, kInk); }), (Pixels{{3, 3}}));
  EXPECT_EQ(Drawn([](PixelCanvas& c) { c.Line({5, 6}, {5, 4}, kInk); }), (Pixels{{5, 4}, {5, 5}, {5, 6}}));
  // Cut at the clip and at the image, never wrapped onto another row.
  EXPECT_EQ(Drawn([](PixelCanvas& c) { c.Line({-3, 1}, {20, 1}, kInk); }, QRect(2, 0, 3, 8)),
            (Pixels{{2, 1}, {3, 1}, {4, 1}}));
  EXPECT_EQ(Drawn([](PixelCanvas& c) { c.Line({-30, -30}, {-1, 40}, kInk); }), Pixels{});
}

TEST(PixelCanvas, DashedRunsCarryTheirPatternOnAndCountWhatIsCutOff) {
  const DashPattern dash = DashPattern::For(Qt::DashLine);  // 4 on, 2 off
  auto run = [&](int startPhase, QPoint a, QPoint b, QRect clip = QRect()) {
    DashState state{&dash, startPhase};
    Pixels p = Drawn([&](PixelCanvas& c) { c.Line(a, b, kInk, &state); }, clip);
    return std::make_pair(p, state.phase);
  };
  auto row = [](std::initializer_list<int> xs) {
    Pixels p;
    for (int x : xs) p.insert({x, 2});
    return p;
  };
  // Ten pixels from x = 0: on 0-3, off 4-5, on 6-9. The next line of the
  // run starts on this one's end pixel, so it goes on at 9 % 6.
  EXPECT_EQ(run(0, {0, 2}, {9, 2}), std::make_pair(row({0, 1, 2, 3, 6, 7, 8, 9}), 3));
  // Backwards, the pattern is counted from the start at x = 9.
  EXPECT_EQ(run(0, {9, 2}, {0, 2}), std::make_pair(row({9, 8, 7, 6, 3, 2, 1, 0}), 3));
  // Carried on from phase 4: two off first.
  EXPECT_EQ(run(4, {0, 2}, {5, 2}).first, row({2, 3, 4, 5}));
  // A clip leaves the pattern where it is along the line.
  EXPECT_EQ(run(0, {0, 2}, {9, 2}, QRect(5, 0, 7, 8)).first, row({6, 7, 8, 9}));
}
