// The move-to and line-to records of one pen, played onto a painter.
//
// Full detail: every line as recorded. Onto a PixelCanvas with a one-pixel
// pen (solid or styled), lines are drawn by the canvas, otherwise as
// QPainter polylines (one per run of line records). A styled pattern
// starts afresh with each run.
//
// Screen detail (a one-pixel pen on a PixelCanvas only): what can be seen.
// With one pen and opaque pixels the order of drawing does not matter, and
// the canvas's lines are a plain union of pixels. A styled line's pixels
// depend on the run before them, so its runs are drawn whole, an exact
// repeat of one of the last few runs once. With a solid pen:
//  - the chain of a signal (each run of lines that starts where the last
//    one ended) keeps, of consecutive points on one pixel column, the
//    first, the lowest, the highest and the last; the lines between them
//    lie on that column and cover the same pixels as all of them did;
//  - a short run that leaves the chain and comes back (a symbol drawn with
//    lines) is drawn once when it repeats one of the last few such runs;
//  - rectangles (their sides are canvas lines) and ellipses and pixels
//    identical to the one before them of the same kind are drawn once;
//    a rectangle's upright sides skip the stretch of their column that the
//    pen covered already (histogram bars share the zero line); small
//    ellipses come from an image of their pixels cached per size and
//    colour.
#pragma once
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "platform/qt/pixel_canvas.h"

enum class ReplayDetail { Full, Screen };

class LinePlayer {
 public:
  LinePlayer(QPainter& painter, PixelCanvas& canvas, ReplayDetail detail);
  // The pen of the records that follow (draws what the last one left).
  void SetPen(const QPen& pen);
  void MoveTo(QPoint p);
  void LineTo(QPoint p);
  // An outline drawn with the pen: false when the caller must draw it
  // itself (after Flush) because order matters for it.
  enum class Shape { Rectangle, Ellipse };
  bool OrderFreeShape(Shape shape, const QRect& box);
  // A rectangle's outline with a one-pixel solid pen on the canvas, in both
  // details (its four sides as canvas lines); false when the caller must
  // draw it with the painter (after Flush).
  bool CanvasRectangle(const QRect& box);
  // A pixel of colour `color`: false when the caller must draw it itself.
  bool OrderFreePixel(QPoint p, QRgb color);
  // Draws whatever is pending; call before anything drawn in another way.
  void Flush();

 private:
  bool Reducing() const { return reducing_; }
  void StartRun();
  void DrawSide();
  void DrawChain();
  void CloseColumn();
  void ChainAdd(QPoint p);
  void Stamp(Shape shape, const QRect& box);
  // Screen detail: the pixels of column x from y0 to y1 that this pen has
  // not drawn yet in the column's covered stretch.
  void ColumnSpan(int x, int y0, int y1);

  QPainter& painter_;
  PixelCanvas& canvas_;
  const ReplayDetail detail_;
  QPen pen_;
  QRgb color_ = 0xFF000000;
  bool onCanvas_ = false;   // one-pixel solid or styled pen on a canvas
  bool reducing_ = false;   // solid, screen detail: the chain is reduced
  bool wholeRuns_ = false;  // styled, screen detail: runs drawn whole, repeats left out
  DashPattern dashPattern_;
  DashState dash_;

  QPoint at_;              // the pen's position
  bool starting_ = true;   // the next line starts a new run at at_
  QPolygon polyline_;      // full detail off the canvas: the run being collected

  // Screen detail.
  enum class Target { Chain, Side } target_ = Target::Chain;
  QPolygon chain_;         // reduced points of the chain, not yet drawn
  bool chainStarted_ = false;
  QPoint chainEnd_;        // the last point added to the chain
  bool columnOpen_ = false;
  int columnX_ = 0, columnMin_ = 0, columnMax_ = 0, columnLast_ = 0;
  QPolygon side_;          // a run that left the chain
  std::array<QPolygon, 8> recentSides_;
  size_t nextRecent_ = 0;
  bool haveShape_ = false;
  Shape lastShape_ = Shape::Rectangle;
  QRect lastBox_;
  bool havePixel_ = false;
  QPoint lastPixel_;
  // Per canvas column, one stretch this pen run covered already (lo > hi:
  // none), and the columns touched since the last flush.
  std::vector<std::pair<int, int>> covered_;
  std::vector<int> touched_;
  // Pixels of a shape relative to its box's top-left corner, per shape,
  // size and colour.
  std::map<std::tuple<int, int, int, QRgb>, std::vector<QPoint>> stamps_;
};
