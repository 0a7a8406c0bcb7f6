#include "platform/qt/line_player.h"

#include <algorithm>

namespace {
// A chain holds at most this many points before its lines are drawn.
constexpr int kChainBatch = 4096;
// A run off the chain longer than this is the signal's line going on
// elsewhere (after a cut at an edge, say), not a symbol.
constexpr int kSideLimit = 16;

void Append(QPolygon& poly, QPoint p) {
  if (poly.isEmpty() || poly.last() != p) poly << p;
}
}  // namespace

LinePlayer::LinePlayer(QPainter& painter, PixelCanvas& canvas, ReplayDetail detail)
    : painter_(painter), canvas_(canvas), detail_(detail) {
  polyline_.reserve(4096);
}

void LinePlayer::SetPen(const QPen& pen) {
  Flush();
  pen_ = pen;
  painter_.setPen(pen);
  const QColor c = pen.color();
  const Qt::PenStyle style = pen.style();
  const bool styled = style == Qt::DashLine || style == Qt::DotLine || style == Qt::DashDotLine ||
                      style == Qt::DashDotDotLine;
  onCanvas_ = canvas_.valid() && (style == Qt::SolidLine || styled) && pen.width() == 0 && c.alpha() == 255;
  color_ = c.rgb() | 0xFF000000u;
  dashPattern_ = DashPattern::For(styled ? style : Qt::SolidLine);
  dash_ = DashState{styled ? &dashPattern_ : nullptr, 0};
  // A styled line's pixels depend on the whole run before them: runs are
  // kept whole and only exact repeats are left out.
  reducing_ = onCanvas_ && !styled && detail_ == ReplayDetail::Screen;
  wholeRuns_ = onCanvas_ && styled && detail_ == ReplayDetail::Screen;
  stamps_.clear();
}

void LinePlayer::MoveTo(QPoint p) {
  if (!onCanvas_ && polyline_.size() >= 2) painter_.drawPolyline(polyline_);
  polyline_.clear();
  at_ = p;
  starting_ = true;
}

void LinePlayer::LineTo(QPoint p) {
  if (!onCanvas_) {
    if (polyline_.isEmpty()) polyline_ << at_;
    polyline_ << p;
  } else if (wholeRuns_) {
    if (starting_) {
      DrawSide();
      side_ << at_;
      starting_ = false;
    }
    side_ << p;
  } else if (!reducing_) {
    if (starting_) {
      dash_.phase = 0;  // each run starts the pattern afresh
      starting_ = false;
    }
    canvas_.Line(at_, p, color_, &dash_);
  } else {
    if (starting_) StartRun();
    if (target_ == Target::Chain) {
      ChainAdd(p);
    } else {
      side_ << p;
      if (side_.size() > kSideLimit) {
        // The run is the line itself: it becomes the chain.
        DrawChain();
        for (QPoint q : std::as_const(side_)) ChainAdd(q);
        side_.clear();
        target_ = Target::Chain;
      }
    }
  }
  at_ = p;
}

void LinePlayer::StartRun() {
  starting_ = false;
  if (chainStarted_ && at_ == chainEnd_) {
    DrawSide();  // the run before was a detour from the chain
    target_ = Target::Chain;
  } else if (!side_.isEmpty() && at_ == side_.last()) {
    // The line went on from the run off the chain: that run is the line.
    DrawChain();
    for (QPoint q : std::as_const(side_)) ChainAdd(q);
    side_.clear();
    target_ = Target::Chain;
  } else if (!chainStarted_) {
    DrawSide();
    ChainAdd(at_);
    target_ = Target::Chain;
  } else {
    DrawSide();
    side_.clear();
    side_ << at_;
    target_ = Target::Side;
  }
}

void LinePlayer::ChainAdd(QPoint p) {
  chainStarted_ = true;
  chainEnd_ = p;
  if (columnOpen_ && p.x() == columnX_) {
    columnMin_ = std::min(columnMin_, p.y());
    columnMax_ = std::max(columnMax_, p.y());
    columnLast_ = p.y();
    return;
  }
  CloseColumn();
  if (chain_.size() >= kChainBatch) {
    // Draw what is complete; the last point starts the rest.
    QPoint last = chain_.last();
    QPolygon rest;
    rest << last;
    for (int i = 1; i < chain_.size(); ++i) canvas_.Line(chain_[i - 1], chain_[i], color_);
    chain_.swap(rest);
  }
  columnOpen_ = true;
  columnX_ = p.x();
  columnMin_ = columnMax_ = columnLast_ = p.y();
  Append(chain_, p);
}

void LinePlayer::CloseColumn() {
  if (!columnOpen_) return;
  columnOpen_ = false;
  // The first point is in the chain already; the lines first - lowest -
  // highest - last cover the column from its lowest to its highest point,
  // as the lines between all of its points did.
  Append(chain_, QPoint(columnX_, columnMin_));
  Append(chain_, QPoint(columnX_, columnMax_));
  Append(chain_, QPoint(columnX_, columnLast_));
}

void LinePlayer::DrawChain() {
  CloseColumn();
  if (chain_.size() == 1) canvas_.Pixel(chain_[0].x(), chain_[0].y(), color_);  // a line of no length
  for (int i = 1; i < chain_.size(); ++i) canvas_.Line(chain_[i - 1], chain_[i], color_);
  chain_.clear();
  chainStarted_ = false;
}

void LinePlayer::DrawSide() {
  if (side_.isEmpty()) return;
  for (const QPolygon& recent : recentSides_)
    if (recent == side_) {
      side_.clear();
      return;
    }
  dash_.phase = 0;
  if (side_.size() == 1) canvas_.Pixel(side_[0].x(), side_[0].y(), color_);
  for (int i = 1; i < side_.size(); ++i) canvas_.Line(side_[i - 1], side_[i], color_, &dash_);
  recentSides_[nextRecent_] = side_;
  nextRecent_ = (nextRecent_ + 1) % recentSides_.size();
  side_.clear();
}

void LinePlayer::Flush() {
  if (!onCanvas_) {
    if (polyline_.size() >= 2) painter_.drawPolyline(polyline_);
    polyline_.clear();
  }
  if (reducing_ || wholeRuns_) {
    DrawSide();
    DrawChain();
    // What comes next is drawn over what was drawn in between: nothing
    // before this point counts as already drawn.
    for (QPolygon& recent : recentSides_) recent.clear();
    haveShape_ = havePixel_ = false;
    for (int x : touched_) covered_[static_cast<size_t>(x)] = {1, 0};
    touched_.clear();
  }
  starting_ = true;
}

bool LinePlayer::CanvasRectangle(const QRect& box) {
  if (!onCanvas_ || dash_.pattern) return false;
  const QPoint tl = box.topLeft(), tr = box.topRight(), bl = box.bottomLeft(), br = box.bottomRight();
  if (!reducing_) {
    canvas_.Line(tl, tr, color_);
    canvas_.Line(tr, br, color_);
    canvas_.Line(br, bl, color_);
    canvas_.Line(bl, tl, color_);
    return true;
  }
  if (haveShape_ && lastShape_ == Shape::Rectangle && lastBox_ == box) return true;
  haveShape_ = true;
  lastShape_ = Shape::Rectangle;
  lastBox_ = box;
  canvas_.Line(tl, tr, color_);
  canvas_.Line(bl, br, color_);
  ColumnSpan(box.left(), box.top(), box.bottom());
  ColumnSpan(box.right(), box.top(), box.bottom());
  return true;
}

void LinePlayer::ColumnSpan(int x, int y0, int y1) {
  if (x < 0 || x >= canvas_.width()) return;
  if (covered_.size() != static_cast<size_t>(canvas_.width())) covered_.assign(static_cast<size_t>(canvas_.width()), {1, 0});
  y0 = std::max(y0, 0);
  y1 = std::min(y1, canvas_.height() - 1);
  if (y0 > y1) return;
  auto& [lo, hi] = covered_[static_cast<size_t>(x)];
  if (lo > hi) {
    touched_.push_back(x);
  } else if (y0 <= hi + 1 && y1 >= lo - 1) {
    // Overlaps the covered stretch: only the parts beyond it are new.
    if (y0 < lo) canvas_.Column(x, y0, lo - 1, color_);
    if (y1 > hi) canvas_.Column(x, hi + 1, y1, color_);
    lo = std::min(lo, y0);
    hi = std::max(hi, y1);
    return;
  } else if (y1 - y0 <= hi - lo) {
    canvas_.Column(x, y0, y1, color_);  // apart and shorter: the stretch stays
    return;
  }
  canvas_.Column(x, y0, y1, color_);
  lo = y0;
  hi = y1;
}

bool LinePlayer::OrderFreeShape(Shape shape, const QRect& box) {
  if (!reducing_) return false;
  if (haveShape_ && lastShape_ == shape && lastBox_ == box) return true;
  // Images pay for symbols, not for large shapes such as histogram bars.
  constexpr int kLargestStamp = 48;
  if (box.width() > kLargestStamp || box.height() > kLargestStamp) return false;
  // A shape near the canvas's edges is cut there by the painter; only a
  // whole one is sure to have the pixels of its image.
  constexpr int margin = 2;
  if (!canvas_.Inside(box.left() - margin, box.top() - margin) ||
      !canvas_.Inside(box.right() + margin, box.bottom() + margin))
    return false;
  haveShape_ = true;
  lastShape_ = shape;
  lastBox_ = box;
  Stamp(shape, box);
  return true;
}

void LinePlayer::Stamp(Shape shape, const QRect& box) {
  constexpr int margin = 2;
  auto key = std::make_tuple(static_cast<int>(shape), box.width(), box.height(), color_);
  auto it = stamps_.find(key);
  if (it == stamps_.end()) {
    QImage image(box.width() + 2 * margin + 1, box.height() + 2 * margin + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setBrush(Qt::NoBrush);
      p.setPen(pen_);
      QRect at(QPoint(margin, margin), box.size());
      if (shape == Shape::Rectangle)
        p.drawRect(at);
      else
        p.drawEllipse(at);
    }
    std::vector<QPoint> pixels;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) != 0) pixels.emplace_back(x - margin, y - margin);
    it = stamps_.emplace(key, std::move(pixels)).first;
  }
  for (QPoint d : it->second) canvas_.Pixel(box.left() + d.x(), box.top() + d.y(), color_);
}

bool LinePlayer::OrderFreePixel(QPoint p, QRgb color) {
  if (!onCanvas_) return false;
  color |= 0xFF000000u;
  if (!reducing_ && !wholeRuns_) {
    canvas_.Pixel(p.x(), p.y(), color);
    return true;
  }
  if (color != color_) {
    Flush();
    canvas_.Pixel(p.x(), p.y(), color);
    return true;
  }
  if (havePixel_ && lastPixel_ == p) return true;
  havePixel_ = true;
  lastPixel_ = p;
  canvas_.Pixel(p.x(), p.y(), color);
  return true;
}
