#include "platform/qt/pixel_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

PixelCanvas::PixelCanvas(QPainter& painter) {
  QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Image) return;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) return;
  if (image->devicePixelRatio() != 1.0 || !painter.transform().isIdentity() ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return;
  width_ = image->width();
  height_ = image->height();
  QRect allowed(0, 0, width_, height_);
  if (painter.hasClipping()) {
    const QRegion clip = painter.clipRegion();
    if (clip.rectCount() > 1) return;
    allowed &= clip.boundingRect();
  }
  left_ = allowed.left();
  top_ = allowed.top();
  right_ = allowed.right();
  bottom_ = allowed.bottom();
  stride_ = image->bytesPerLine();
  bits_ = image->bits();  // the painter's own buffer: the image is not shared
}

namespace {
// floor(n / d) for d > 0.
long long FloorDiv(long long n, long long d) {
  long long q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}
}  // namespace

void PixelCanvas::Column(int x, int y0, int y1, QRgb color) {
  if (x < left_ || x > right_) return;
  if (y0 > y1) std::swap(y0, y1);
  y0 = std::max(y0, top_);
  y1 = std::min(y1, bottom_);
  for (int y = y0; y <= y1; ++y) Row(y)[x] = color;
}

DashPattern DashPattern::For(Qt::PenStyle style) {
  DashPattern d;
  auto add = [&d](int pixels, bool on) {
    for (int i = 0; i < pixels; ++i) d.on[static_cast<size_t>(d.length++)] = on;
  };
  switch (style) {
    case Qt::DashLine: add(4, true), add(2, false); break;
    case Qt::DotLine: add(1, true), add(2, false); break;
    case Qt::DashDotLine: add(4, true), add(2, false), add(1, true), add(2, false); break;
    case Qt::DashDotDotLine: add(4, true), add(2, false), add(1, true), add(2, false), add(1, true), add(2, false); break;
    default: break;
  }
  return d;
}

void PixelCanvas::Line(QPoint a, QPoint b, QRgb color, DashState* dash) {
  if (!valid()) return;
  long long x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
  const DashPattern* pattern = dash && dash->pattern && dash->pattern->length > 0 ? dash->pattern : nullptr;
  if (pattern) {
    // The pattern runs on from a, also over the parts cut off at the edges.
    const long long length = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    const int start = dash->phase;
    dash->phase = static_cast<int>((start + length) % pattern->length);
    DashedLine(a, b, color, *pattern, start);
    return;
  }
  if (std::max(x1, x2) < left_ || std::min(x1, x2) > right_ || std::max(y1, y2) < top_ || std::min(y1, y2) > bottom_)
    return;
  if (x1 == x2) return Column(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(y2), color);
  const bool xMajor = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
  if (!xMajor) {
    // Walk along y: the same as along x with the axes swapped.
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const long long lowMajor = xMajor ? left_ : top_, highMajor = xMajor ? right_ : bottom_;
  const long long lowMinor = xMajor ? top_ : left_, highMinor = xMajor ? bottom_ : right_;
  const long long dx = x2 - x1, dy = y2 - y1, d = 2 * dx, step = 2 * dy;
  const long long from = std::max(x1, lowMajor), to = std::min(x2, highMajor);
  // minor(m) = y1 + floor(((m - x1) * 2dy + dx) / 2dx), kept as quotient and remainder.
  long long n = (from - x1) * step + dx;
  long long q = FloorDiv(n, d), r = n - q * d;
  for (long long m = from; m <= to; ++m) {
    const long long minor = y1 + q;
    if (minor >= lowMinor && minor <= highMinor) {
      if (xMajor)
        Row(static_cast<int>(minor))[m] = color;
      else
        Row(static_cast<int>(m))[minor] = color;
    }
    r += step;
    if (r >= d) {
      r -= d;
      ++q;
    } else if (r < 0) {
      r += d;
      --q;
    }
  }
}

void PixelCanvas::DashedLine(QPoint a, QPoint b, QRgb color, const DashPattern& pattern, int phase) {
  long long x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
  if (std::max(x1, x2) < left_ || std::min(x1, x2) > right_ || std::max(y1, y2) < top_ || std::min(y1, y2) > bottom_)
    return;
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (!xMajor) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  // Pixels are counted from a, the line's start, whichever way it runs.
  const bool reversed = x1 > x2;
  const long long startMajor = x1;
  if (reversed) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const long long lowMajor = xMajor ? left_ : top_, highMajor = xMajor ? right_ : bottom_;
  const long long lowMinor = xMajor ? top_ : left_, highMinor = xMajor ? bottom_ : right_;
  const long long dx = x2 - x1, dy = y2 - y1;
  const long long from = std::max(x1, lowMajor), to = std::min(x2, highMajor);
  if (from > to) return;
  const int n = pattern.length;
  // The pattern index of pixel `from`, then one step per pixel (back for a
  // line that runs towards smaller coordinates).
  long long k = reversed ? startMajor - from : from - startMajor;
  int index = static_cast<int>((phase + k) % n);
  auto step = [&] {
    if (reversed)
      index = index == 0 ? n - 1 : index - 1;
    else
      index = index + 1 == n ? 0 : index + 1;
  };
  if (dx == 0) {
    // A single pixel.
    const long long minor = y1;
    if (minor >= lowMinor && minor <= highMinor && pattern.on[static_cast<size_t>(index)]) {
      if (xMajor)
        Row(static_cast<int>(minor))[from] = color;
      else
        Row(static_cast<int>(from))[minor] = color;
    }
    return;
  }
  const long long d = 2 * dx, stepMinor = 2 * dy;
  long long num = (from - x1) * stepMinor + dx;
  long long q = FloorDiv(num, d), r = num - q * d;
  for (long long m = from; m <= to; ++m) {
    const long long minor = y1 + q;
    if (pattern.on[static_cast<size_t>(index)] && minor >= lowMinor && minor <= highMinor) {
      if (xMajor)
        Row(static_cast<int>(minor))[m] = color;
      else
        Row(static_cast<int>(m))[minor] = color;
    }
    step();
    r += stepMinor;
    if (r >= d) {
      r -= d;
      ++q;
    } else if (r < 0) {
      r += d;
      --q;
    }
  }
}
