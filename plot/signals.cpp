// The signal loop: every sample of a signal mapped, connected to the one
// before (step, line, curve, or histogram needle or bar), clipped to the
// data area, and marked with the signal's symbol.
#include <algorithm>
#include <cmath>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/status.h"
#include "dsp/spline.h"
#include "plot/draw_context.h"
#include "plot/draw_parts.h"
#include "plot/recording.h"
#include "plot/scaling.h"
#include "plot/symbols.h"
#include "platform/platform.h"

SampleMatrix DrawSpline;

namespace {
// What the connections of one signal share.
struct SignalPass {
  Recording* rec;
  int16_t l, r, t, b;  // data area; t < b
  bool polar;
  bool hasSymbol;
  bool inside(LogicalPoint p) const { return l <= p.x && p.x <= r && t <= p.y && p.y <= b; }
};

// Which edges of the data area a point lies beyond.
constexpr int kLeftOf = 1, kRightOf = 2, kAbove = 4, kBelow = 8;
int Outside(const SignalPass& s, int x, int y) {
  return (x < s.l ? kLeftOf : 0) | (x > s.r ? kRightOf : 0) | (y < s.t ? kAbove : 0) | (y > s.b ? kBelow : 0);
}

// A segment from p to c cut at the edges of the data area; nothing of it
// is drawn outside. The crossings of the top and bottom edges are taken at
// x = P.x + (C.x - P.x) / (C.y - P.y) x (Y - P.y), those of the left and
// right edges at y = (C.y - P.y) / (C.x - P.x) x (X - Q.x) + Q.y with Q = C
// at the left edge and Q = P at the right, all from the segment's own ends.
// (After a zoom, a segment from left of the area to right of it, or one
// going back in x, must not be drawn from its outer end across the axes.)
void ClippedSegment(const SignalPass& s, LogicalPoint p, LogicalPoint c) {
  Recording& rec = *s.rec;
  int ax = p.x, ay = p.y, bx = c.x, by = c.y;
  int codeA = Outside(s, ax, ay), codeB = Outside(s, bx, by);
  if (codeA == 0 && codeB == 0) {
    // A symbol drawn at p moved the pen away from it.
    if (s.hasSymbol) rec.MoveTo(p.x, p.y);
    rec.LineTo(c.x, c.y);
    return;
  }
  auto xAt = [&](int y) { return Lg(p.x + static_cast<double>(c.x - p.x) / (c.y - p.y) * (y - p.y)); };
  auto yAt = [&](int x, LogicalPoint q) { return Lg(static_cast<double>(c.y - p.y) / (c.x - p.x) * (x - q.x) + q.y); };
  // Each round moves one outer end onto the edge it lies beyond; at most
  // four rounds (one per edge) decide.
  for (int round = 0; round < 4 && (codeA | codeB) != 0; ++round) {
    if ((codeA & codeB) != 0) return;  // wholly beyond one edge
    const bool moveA = codeA != 0;
    const int code = moveA ? codeA : codeB;
    int x, y;
    if (code & kAbove) {
      y = s.t;
      x = xAt(y);
    } else if (code & kBelow) {
      y = s.b;
      x = xAt(y);
    } else if (code & kLeftOf) {
      x = s.l;
      y = yAt(x, c);
    } else {
      x = s.r;
      y = yAt(x, p);
    }
    if (moveA) {
      ax = x, ay = y;
      codeA = Outside(s, ax, ay);
    } else {
      bx = x, by = y;
      codeB = Outside(s, bx, by);
    }
  }
  if ((codeA | codeB) != 0) return;
  rec.MoveTo(ax, ay);
  rec.LineTo(bx, by);
}

// Horizontal first, then vertical. A sample beyond the right edge ends the
// signal's drawing at the edge: c.y becomes -1, outside every data area.
void StepConnection(const SignalPass& s, LogicalPoint p, LogicalPoint& c) {
  Recording& rec = *s.rec;
  if (!(c.x >= s.l && s.r >= p.x)) return;
  if (p.x < s.l) p.x = s.l;
  if (s.r < c.x) {
    rec.MoveTo(p.x, p.y);
    if (s.t <= p.y && p.y <= s.b) rec.LineTo(s.r, p.y);
    c.y = -1;
    return;
  }
  bool pIn = s.t <= p.y && p.y <= s.b, cIn = s.t <= c.y && c.y <= s.b;
  if (!pIn || !cIn) {
    // The horizontal part only where it lies inside; the vertical part cut
    // at the top and bottom edges.
    if (pIn) {
      rec.MoveTo(p.x, p.y);
      rec.LineTo(c.x, p.y);
    }
    int16_t y0 = std::clamp(p.y, s.t, s.b), y1 = std::clamp(c.y, s.t, s.b);
    if (y0 != y1) {
      if (!pIn) rec.MoveTo(c.x, y0);
      rec.LineTo(c.x, y1);
    }
    return;
  }
  if (s.hasSymbol) rec.MoveTo(p.x, p.y);
  rec.LineTo(c.x, p.y);
  rec.LineTo(c.x, c.y);
}

int16_t Held(int16_t v, int16_t lo, int16_t hi) { return std::clamp(v, lo, hi); }

// Needles from the zero line (or the nearer edge) to the value; bars from
// the value to the zero line, as wide as the distance from the sample before.
void HistogramConnection(const SignalPass& s, int signal, LogicalPoint p, LogicalPoint c) {
  Recording& rec = *s.rec;
  if (!(s.l <= c.x && c.x <= s.r)) return;
  int16_t y1 = Held(c.y, s.t, s.b);
  if (WindowTable[CurrentWindow].connType == 2) {
    int16_t y0 = Draw.yOffset > s.b ? s.b : Draw.yOffset < s.t ? s.t : Lg(Draw.yOffset);
    rec.MoveTo(c.x, y0);
    rec.LineTo(c.x, y1);
    return;
  }
  if (p.x == c.x) {
    // The first bar takes the width of the second interval.
    p = PointToLogical(2, signal);
    p.x = Lg(2.0 * c.x - p.x);
  }
  // The bar is cut at the edges too: after a zoom its far side or the
  // zero line may lie outside the data area.
  int16_t far = std::clamp(Lg(2.0 * c.x - p.x), s.l, s.r);
  int16_t zero = Draw.yOffset > s.b ? s.b : Draw.yOffset < s.t ? s.t : Lg(Draw.yOffset);
  rec.Rectangle(c.x, y1, far, zero);
}

// Spline sub-points between samples j - 1 and j, each joined to the one
// before by a clipped segment; the last one (on sample j) becomes c.
void CurveConnection(const SignalPass& s, int signal, int j, LogicalPoint p, LogicalPoint& c) {
  if (s.hasSymbol) s.rec->MoveTo(p.x, p.y);
  if (j <= 1) return;
  const PlotWindow& w = WindowTable[CurrentWindow];
  auto floorLog = [](double v, bool logAxis) { return logAxis && v < kLogFloor ? kLogFloor : v; };
  bool xLog = w.xLog && !s.polar, yLog = w.yLog && !s.polar;
  double x0 = floorLog(WorkArray.at(j - 1, 0), xLog), x1 = floorLog(WorkArray.at(j, 0), xLog);
  double y0 = floorLog(WorkArray.at(j - 1, signal), yLog), y1 = floorLog(WorkArray.at(j, signal), yLog);
  double d0 = 0, d1 = 0;
  if (signal <= DrawSpline.signals && j <= DrawSpline.samples) {
    d0 = DrawSpline.at(j - 1, signal);
    d1 = DrawSpline.at(j, signal);
  }
  int n = AppOptions.splinePoints + 1;
  float dx = static_cast<float>((x1 - x0) / n);
  float x = static_cast<float>(x0);
  LogicalPoint prev = p;
  for (int k = 1; k <= n; ++k) {
    x = x + dx;  // accumulated in single precision
    double y = SplineValue(x, x0, x1, y0, y1, d0, d1);
    LogicalPoint q;
    if (s.polar) {
      double a = x;  // the single angle, its cosine and sine in double
      q = {Lg(y * std::cos(a) * Draw.xFactor + Draw.xOffset), Lg(y * std::sin(a) * Draw.yFactor + Draw.yOffset)};
    } else {
      // An overshoot of the spline below zero takes the log floor too.
      q = {Lg(AxisValue(x, xLog) * Draw.xFactor + Draw.xOffset),
           Lg(AxisValue(y, yLog) * Draw.yFactor + Draw.yOffset)};
    }
    ClippedSegment(s, prev, q);
    prev = q;
  }
  c = prev;
}
}  // namespace

bool SkipHiddenSamples = true;

bool DrawSignal(int signal, int sw, int sh) {
  const PlotWindow& w = WindowTable[CurrentWindow];
  const SymbolDef& sym = w.symbols[static_cast<size_t>(signal)];
  UseSignalPen(signal, sym.lineType == kPenNull ? static_cast<int>(kPenSolid) : sym.lineType);
  SignalPass s{Draw.metafileDC, Draw.plotLeft, Draw.plotRight, Draw.plotTop, Draw.plotBottom,
               w.plotType == 3, sym.pointType != 8};
  bool histogram = w.plotType == 2;
  long n = w.numSamples, signals = w.numSignals;
  // Rectangular and histogram plots on linear axes map each sample as
  // PointToLogical does, without its checks per sample: the sample count and
  // the signal are checked against the work array here and after every
  // event pass (events may change the work array).
  auto fastAllowed = [&] {
    return w.plotType != 3 && !w.xLog && !w.yLog && n <= WorkArray.samples && signal <= WorkArray.signals;
  };
  bool fast = fastAllowed();
  auto MappedX = [&](int j) { return static_cast<double>(WorkArray.at(j, 0)) * Draw.xFactor + Draw.xOffset; };
  auto MappedY = [&](int j) { return static_cast<double>(WorkArray.at(j, signal)) * Draw.yFactor + Draw.yOffset; };
  auto FastPoint = [&](int j) { return LogicalPoint{ToShort(MappedX(j)), ToShort(MappedY(j))}; };
  // After a zoom most samples lie left or right of the data area. A line
  // between two samples beyond the same side draws nothing, nor does a bar,
  // needle or bare symbol of a sample beyond either side; such runs are
  // passed over comparing the mapped X alone. A sample is passed over only
  // when both its coordinates would narrow without an overflow, so a
  // drawing that must fail still fails on the same sample.
  const bool line = sym.lineType != kPenNull && !histogram && w.connType != 1 && w.connType != 3;
  const bool pointwise = histogram || sym.lineType == kPenNull;
  const double leftOf = s.l - 0.5, rightOf = s.r + 0.5;  // beyond these, the rounded x lies outside
  auto Narrows = [](double v) { return v > -32768.5 && v < 32767.5; };
  auto HiddenLeft = [&](int j) {
    const double x = MappedX(j);
    return x < leftOf && Narrows(x) && Narrows(MappedY(j));
  };
  auto HiddenRight = [&](int j) {
    const double x = MappedX(j);
    return x > rightOf && Narrows(x) && Narrows(MappedY(j));
  };
  // The first sample of the run that is drawn (j when none is passed over).
  auto PassHidden = [&](int j, LogicalPoint p) {
    if (pointwise) {
      while (j <= n && (HiddenLeft(j) || HiddenRight(j))) ++j;
    } else if (line && p.x < s.l) {
      while (j <= n && HiddenLeft(j)) ++j;
    } else if (line && p.x > s.r) {
      while (j <= n && HiddenRight(j)) ++j;
    }
    return j;
  };
  LogicalPoint prev = PointToLogical(1, signal);
  s.rec->MoveTo(prev.x, prev.y);
  ProgressThrottle throttle;
  for (int j = 1; j <= n; ++j) {
    if (j == 1 || throttle.Due()) {
      long drawn = (signal - 1) * n + j;
      PUi().SetProgress(std::min(100, static_cast<int>(Nearest(static_cast<double>(drawn) / (n * signals) * 100))),
                        true);
      SetStatusText("Drawing signal " + IntText(signal) + " of " + IntText(signals) + "  " + IntText(drawn) +
                    " points drawn");
      // Lets the Esc key of the window reach busyCode; not from inside a
      // paint, where the window system forbids painting again.
      if (!PaintInProgress()) LetEventsRun();
      fast = fastAllowed();
    }
    if (AppState.busyCode == kBusyAbort) {
      SetStatusText("User Stop");
      return false;
    }
    if (fast && SkipHiddenSamples && (line || pointwise)) {
      const int next = PassHidden(j, prev);
      if (next > j) {
        prev = FastPoint(next - 1);
        j = next;
        if (j > n) break;
      }
    }
    LogicalPoint cur = fast ? FastPoint(j) : PointToLogical(j, signal);
    if (sym.lineType != kPenNull) {
      if (histogram)
        HistogramConnection(s, signal, prev, cur);
      else if (w.connType == 1)
        StepConnection(s, prev, cur);
      else if (w.connType == 3)
        CurveConnection(s, signal, j, prev, cur);
      else
        ClippedSegment(s, prev, cur);
    }
    prev = cur;
    if (s.hasSymbol && s.inside(cur)) DrawSymbol(signal, cur.x, cur.y, sw, -sh);
  }
  return true;
}
