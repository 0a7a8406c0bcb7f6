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

// The pixels of the line from a to b that lie on the canvas, walked along
// the major axis from its smaller end; on(m) says for each pixel in turn
// (m its major coordinate) whether it is painted.
template <class On>
void PixelCanvas::Walk(QPoint a, QPoint b, QRgb color, On on) {
  long long x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
  if (std::max(x1, x2) < left_ || std::min(x1, x2) > right_ || std::max(y1, y2) < top_ || std::min(y1, y2) > bottom_)
    return;
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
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
  const long long from = std::max(x1, lowMajor), to = std::min(x2, highMajor);
  auto put = [&](long long m, long long minor) {
    if (minor < lowMinor || minor > highMinor) return;
    if (xMajor)
      Row(static_cast<int>(minor))[m] = color;
    else
      Row(static_cast<int>(m))[minor] = color;
  };
  const long long dx = x2 - x1, dy = y2 - y1;
  if (dx == 0) {
    // A single pixel.
    if (from <= to && on(from)) put(from, y1);
    return;
  }
  // minor(m) = y1 + floor(((m - x1) * 2dy + dx) / 2dx), kept as quotient and remainder.
  const long long d = 2 * dx, step = 2 * dy;
  long long n = (from - x1) * step + dx;
  long long q = FloorDiv(n, d), r = n - q * d;
  for (long long m = from; m <= to; ++m) {
    if (on(m)) put(m, y1 + q);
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

void PixelCanvas::Line(QPoint a, QPoint b, QRgb color, DashState* dash) {
  if (!valid()) return;
  const DashPattern* pattern = dash && dash->pattern && dash->pattern->length > 0 ? dash->pattern : nullptr;
  if (!pattern) {
    if (a.x() == b.x()) return Column(a.x(), a.y(), b.y(), color);
    return Walk(a, b, color, [](long long) { return true; });
  }
  // The pattern runs on from a, also over the parts cut off at the edges:
  // pixels are counted from a, whichever way the line runs.
  const long long length = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
  const int phase = dash->phase, n = pattern->length;
  dash->phase = static_cast<int>((phase + length) % n);
  const bool xMajor = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
  const long long startMajor = xMajor ? a.x() : a.y(), endMajor = xMajor ? b.x() : b.y();
  const bool reversed = startMajor > endMajor;
  int index = -1;
  Walk(a, b, color, [&](long long m) {
    // The pattern index of the first pixel walked, then one step per pixel
    // (back for a line that runs towards smaller coordinates).
    if (index < 0)
      index = static_cast<int>((phase + (reversed ? startMajor - m : m - startMajor)) % n);
    else if (reversed)
      index = index == 0 ? n - 1 : index - 1;
    else
      index = index + 1 == n ? 0 : index + 1;
    return pattern->on[static_cast<size_t>(index)];
  });
}
