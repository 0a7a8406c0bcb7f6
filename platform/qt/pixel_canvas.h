// One-pixel solid lines written straight into a 32-bit image. Every line
// covers the same pixels whatever was drawn before it and whichever end it
// starts from (both ends included, the minor coordinate rounded half up
// from the end with the smaller major coordinate), so a picture of many
// lines is the union of their pixels: lines that only repeat pixels already
// covered may be left out without changing a pixel. QPainter's own
// one-pixel lines depend on the line drawn before them (they drop and
// insert pixels at joins), which rules that out.
#pragma once
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <array>
#include <cstdint>

// The on and off pixels of a styled one-pixel line, counted along the
// line's longer axis from where it starts; a run of lines goes on with the
// pattern where the line before left it.
struct DashPattern {
  std::array<bool, 16> on{};
  int length = 0;  // 0: solid
  // Dash, dot, dash-dot and dash-dot-dot as Qt draws one-pixel lines.
  static DashPattern For(Qt::PenStyle style);
};
struct DashState {
  const DashPattern* pattern = nullptr;  // none: solid
  int phase = 0;                         // the pattern's index at the next line's first pixel
};

class PixelCanvas {
 public:
  // Usable when the painter paints straight onto a 32-bit image of device
  // pixel ratio 1, without transform, in source-over mode, clipped to one
  // rectangle at most.
  explicit PixelCanvas(QPainter& painter);
  bool valid() const { return bits_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  // From a to b; a dashed line advances `dash` by its length.
  void Line(QPoint a, QPoint b, QRgb color, DashState* dash = nullptr);
  // The pixels of column x from y0 to y1, both included (any order).
  void Column(int x, int y0, int y1, QRgb color);
  void Pixel(int x, int y, QRgb color) {
    if (Inside(x, y)) Row(y)[x] = color;
  }
  bool Inside(int x, int y) const { return x >= left_ && y >= top_ && x <= right_ && y <= bottom_; }
  QRgb At(int x, int y) const { return Row(y)[x]; }

 private:
  template <class On>
  void Walk(QPoint a, QPoint b, QRgb color, On on);
  uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(bits_ + static_cast<qsizetype>(y) * stride_); }
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  int width_ = 0, height_ = 0;
  int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;  // the pixels that may be drawn
};
