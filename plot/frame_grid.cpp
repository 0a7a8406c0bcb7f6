// Frame, tick positions and grid: the rectangular grid, the polar circles,
// spokes and angle labels, and the axis lines through zero.
#include <cmath>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "dsp/numeric.h"
#include "plot/draw_context.h"
#include "plot/draw_parts.h"
#include "plot/fonts.h"
#include "plot/recording.h"
#include "plot/scaling.h"

void DrawFrame() {
  if (WindowTable[CurrentWindow].plotType == 3) return;
  UsePen(kPenSolid, 3, Printing() ? kBlack : AppOptions.gridColor);
  Draw.metafileDC->Rectangle(Draw.plotLeft, Draw.plotBottom, Draw.plotRight, Draw.plotTop);
}

void ComputeTickPositions() {
  const PlotWindow& w = WindowTable[CurrentWindow];
  for (int i = 1; i <= Draw.xTickCount; ++i)
    Draw.xTickPos[static_cast<size_t>(i)] =
        Lg((w.xLog ? CheckedLog10(Draw.xTicks[static_cast<size_t>(i)]) : Draw.xTicks[static_cast<size_t>(i)]) *
               Draw.xFactor + Draw.xOffset);
  for (int i = 1; i <= Draw.yTickCount; ++i)
    Draw.yTickPos[static_cast<size_t>(i)] =
        Lg((w.yLog ? CheckedLog10(Draw.yTicks[static_cast<size_t>(i)]) : Draw.yTicks[static_cast<size_t>(i)]) *
               Draw.yFactor + Draw.yOffset);
}

namespace {
int16_t MapX(double u) { return Lg(u * Draw.xFactor + Draw.xOffset); }
int16_t MapY(double v) { return Lg(v * Draw.yFactor + Draw.yOffset); }

void RectangularGrid() {
  Recording& rec = *Draw.metafileDC;
  // The outer ticks coincide with the frame.
  for (int i = 2; i <= Draw.xTickCount - 1; ++i) {
    rec.MoveTo(Draw.xTickPos[static_cast<size_t>(i)], Draw.plotBottom);
    rec.LineTo(Draw.xTickPos[static_cast<size_t>(i)], Draw.plotTop);
  }
  for (int i = 2; i <= Draw.yTickCount - 1; ++i) {
    rec.MoveTo(Draw.plotLeft, Draw.yTickPos[static_cast<size_t>(i)]);
    rec.LineTo(Draw.plotRight, Draw.yTickPos[static_cast<size_t>(i)]);
  }
}

// The radius circles of the X ticks, each whole when it lies inside the
// data area, else the arc that leaves out the part beyond an edge or a
// corner. Returns the largest radius.
double PolarCircles() {
  Recording& rec = *Draw.metafileDC;
  const PlotWindow& w = WindowTable[CurrentWindow];
  double x0 = w.xMin, x1 = w.xMax, y0 = w.yMin, y1 = w.yMax;
  double pmax = 0;
  for (int i = 1; i <= Draw.xTickCount; ++i) {
    double p = std::fabs(Draw.xTicks[static_cast<size_t>(i)]);
    if (p > pmax) pmax = p;
    if (p == 0) continue;
    int l = Lg(Draw.xOffset - p * Draw.xFactor), t = Lg(Draw.yOffset - p * Draw.yFactor);
    int r = Lg(Draw.xOffset + p * Draw.xFactor), b = Lg(Draw.yOffset + p * Draw.yFactor);
    bool beyondX0 = p > std::fabs(x0), beyondX1 = p > std::fabs(x1);
    bool beyondY0 = p > std::fabs(y0), beyondY1 = p > std::fabs(y1);
    if (!beyondX0 && !beyondX1 && !beyondY0 && !beyondY1) {
      rec.Ellipse(l, t, r, b);
      continue;
    }
    auto s = [p](double v) { return std::sqrt(p * p - v * v); };
    double su = 0, sv = 0, eu = 0, ev = 0;  // start and end of the arc, axis units
    auto pick = [&](double a, double b2, double c, double d) { su = a, sv = b2, eu = c, ev = d; };
    // A later matching row replaces an earlier one.
    if (beyondX0) pick(-std::fabs(x0), -s(x0), -std::fabs(x0), s(x0));
    if (beyondX1) pick(std::fabs(x1), s(x1), std::fabs(x1), -s(x1));
    if (beyondY1) pick(-s(y1), std::fabs(y1), s(y1), std::fabs(y1));
    if (beyondY0) pick(s(y0), -std::fabs(y0), -s(y0), -std::fabs(y0));
    if (beyondY0 && beyondX0) pick(s(y0), y0, x0, s(x0));
    if (beyondY0 && beyondX1) pick(x1, s(x1), -s(y0), y0);
    if (beyondY1 && beyondX1) pick(-s(y1), y1, x1, -s(x1));
    if (beyondY1 && beyondX0) pick(x0, -s(x0), s(y1), y1);
    rec.Arc(l, t, r, b, MapX(su), MapY(sv), MapX(eu), MapY(ev));
  }
  return pmax;
}

double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// 37 spokes every 10 degrees from the pole, cut to the data area, and with
// the polar axis option the angle labels at every third spoke.
void PolarSpokes(double pmax) {
  Recording& rec = *Draw.metafileDC;
  const PlotWindow& w = WindowTable[CurrentWindow];
  double cw = Draw.charWidth, ch = Draw.charHeight;
  int16_t cx = Lg(Draw.xOffset), cy = Lg(Draw.yOffset);
  int spoke = 0;
  struct Box {
    double left, top, right, bottom;
  };
  std::vector<Box> placed;  // the angle labels drawn so far
  // The angle steps in single precision, as the spoke count depends on it.
  for (float t = 0; t <= 6.2831854820251465f; t = t + 0.1745329201221466f, ++spoke) {
    // The angle steps as a single; its cosine and sine are taken in double.
    double c = std::cos(static_cast<double>(t)), sn = std::sin(static_cast<double>(t));
    double u = pmax * c, v = pmax * sn;
    if (u > w.xMax) {
      u = w.xMax;
      v = Sign(sn) * std::sqrt(u * u * (CheckedDivide(1, c * c) - 1));
    }
    if (u < w.xMin) {
      u = w.xMin;
      v = Sign(sn) * std::sqrt(u * u * (CheckedDivide(1, c * c) - 1));
    }
    if (v < w.yMin) {
      v = w.yMin;
      u = Sign(c) * std::sqrt(v * v * (CheckedDivide(1, sn * sn) - 1));
    }
    if (v > w.yMax) {
      v = w.yMax;
      u = Sign(c) * std::sqrt(v * v * (CheckedDivide(1, sn * sn) - 1));
    }
    rec.MoveTo(cx, cy);
    rec.LineTo(MapX(u), MapY(v));
    if (!AppOptions.polarAxis || spoke < 3 || spoke % 3 != 0) continue;
    long degrees = static_cast<long>(std::floor(t * kDegreesPerRadian - 0.01)) + 1;
    bool uncut = std::fabs(pmax * c) <= std::fabs(u) && std::fabs(pmax * sn) <= std::fabs(v);
    if (!uncut) continue;
    // The label sits just inside the spoke's end, its box pulled in towards
    // the pole by as much as the box reaches out along the spoke: inside
    // the data area it never meets the axis labels, the title or the legend.
    const std::string text = IntText(degrees);
    const double tw = TextWidthOf(text);
    const double ex = u * Draw.xFactor + Draw.xOffset, ey = v * Draw.yFactor + Draw.yOffset;
    const double reach = std::fabs(c) * (tw / 2 + cw / 2) + std::fabs(sn) * (ch / 2 + ch / 4);
    const double left = ex - c * reach - tw / 2, top = ey + sn * reach - ch / 2;
    const Box full{left, top, left + tw, top + ch};
    // On a small circle the labels would run into each other: a label
    // that meets one already drawn is left out.
    bool meets = false;
    for (const Box& b : placed)
      meets = meets || (full.left < b.right && b.left < full.right && full.top < b.bottom && b.top < full.bottom);
    if (meets) continue;
    placed.push_back(full);
    rec.TextOut(Lg(full.left), Lg(full.top), text);
  }
}

void AxisLines() {
  const PlotWindow& w = WindowTable[CurrentWindow];
  Recording& rec = *Draw.metafileDC;
  if (Printing())
    UsePen(kPenDash, 1, PrintingBlackAndWhite() ? kBlack : AppOptions.gridColor);
  else
    UsePen(kPenSolid, 2, AppOptions.gridColor);
  if (w.yMin <= 0 && 0 <= w.yMax) {
    rec.MoveTo(Draw.plotLeft, Lg(Draw.yOffset));
    rec.LineTo(Draw.plotRight, Lg(Draw.yOffset));
  }
  if (w.xMin <= 0 && 0 <= w.xMax) {
    rec.MoveTo(Lg(Draw.xOffset), Draw.plotBottom);
    rec.LineTo(Lg(Draw.xOffset), Draw.plotTop);
  }
  DropPen();
}
}  // namespace

void DrawGrid() {
  SetStatusText("Drawing Grid");
  UsePen(kPenDot, 1, PrintingBlackAndWhite() ? kBlack : AppOptions.gridColor);
  if (WindowTable[CurrentWindow].plotType == 3)
    PolarSpokes(PolarCircles());
  else
    RectangularGrid();
  AxisLines();
}
