// Axis ticks and labels: major ticks carry a label, minor ticks are short;
// which ticks are major depends on the room the labels need.
#include <algorithm>
#include <vector>

#include "core/fault.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "plot/draw_context.h"
#include "plot/draw_parts.h"
#include "plot/fonts.h"
#include "plot/range_boxes.h"
#include "plot/recording.h"
#include "platform/platform.h"

namespace {
// Index of the last tick equal to 0, or 1 when there is none.
int ZeroTick(const std::array<float, kMaxTicks + 1>& ticks, int count) {
  int z = 1;
  for (int i = 1; i <= count; ++i)
    if (ticks[static_cast<size_t>(i)] == 0) z = i;
  return z;
}

// Linear axes: from the zero tick outwards every e-th tick is major.
std::vector<bool> LinearMajors(int count, int z, int e) {
  // One entry more than count, so that indexes match the tick tables, which start at 1.
  std::vector<bool> major(static_cast<size_t>(count) + 1, false);
  int last = z;
  for (int m = z; m <= count; ++m)
    if (m == z || m >= last + e) major[static_cast<size_t>(m)] = true, last = m;
  // The downward pass counts from the zero tick again. With count 7, z 3 and e 2 the first pass
  // marks 3, 5 and 7, this one 3 and 1.
  last = z;
  for (int m = z; m >= 1; --m)
    if (m == z || m <= last - e) major[static_cast<size_t>(m)] = true, last = m;
  return major;
}

void XAxis() {
  const PlotWindow& w = WindowTable[CurrentWindow];
  Recording& rec = *Draw.metafileDC;
  int count = Draw.xTickCount;
  if (count < 1) return;
  double ch = Draw.charHeight;
  const auto& ticks = Draw.xTicks;
  const auto& pos = Draw.xTickPos;
  double maxW = 0;
  for (int i = 1; i <= count; ++i) maxW = std::max(maxW, TextWidthOf(SingleText(ticks[static_cast<size_t>(i)])));
  std::vector<bool> major(static_cast<size_t>(count) + 1, false);
  if (w.xLog) {
    // Decade ends always, and in between where the labels have room.
    int last = count;
    for (int i = count; i >= 1; --i) {
      size_t k = static_cast<size_t>(i);
      // i == count must come first: it keeps ticks[k + 1] inside the table when count is 100. The
      // room test also needs fewer than five ticks since the last major, so after a longer gap
      // only an equal pair starts the labels again.
      if (i == count || ticks[k] == ticks[k + 1] ||
          (pos[static_cast<size_t>(last)] - pos[k] > maxW && last - i < 5))
        major[k] = true, last = i;
    }
  } else {
    // Text 90 wide on ticks 40 apart gives 90 / 40 + 1 = 3.25, so every 3rd tick is major, 120
    // apart. Rounding after the + 1 leaves at least half a tick spacing beyond the widest text.
    int e = Lg(CheckedDivide(maxW, pos[2] - pos[1]) + 1);
    major = LinearMajors(count, ZeroTick(ticks, count), e);
  }
  int bottom = Draw.plotBottom;
  for (int i = 1; i <= count; ++i) {
    size_t k = static_cast<size_t>(i);
    if (major[k]) {
      // Major ticks cross the edge by a third of the character height each way; minor ones go
      // outwards only.
      rec.MoveTo(pos[k], Lg(bottom - ch / 3));
      rec.LineTo(pos[k], Lg(bottom + ch / 3));
      std::string label = FormatAxisNumber(ticks[k], AppOptions.numDigits - 2);
      rec.TextOut(Lg(pos[k] - TextWidthOf(label) / 2), Lg(bottom + ch / 3), label);
    } else {
      rec.MoveTo(pos[k], bottom);
      rec.LineTo(pos[k], Lg(bottom + ch / 5));
    }
  }
}

void YAxis() {
  const PlotWindow& w = WindowTable[CurrentWindow];
  Recording& rec = *Draw.metafileDC;
  int count = Draw.yTickCount;
  if (count < 1) return;
  double cw = Draw.charWidth, ch = Draw.charHeight;
  const auto& ticks = Draw.yTicks;
  const auto& pos = Draw.yTickPos;
  std::vector<bool> major(static_cast<size_t>(count) + 1, false);
  if (w.yLog) {
    int last = count;
    for (int i = count; i >= 1; --i) {
      size_t k = static_cast<size_t>(i);
      // Going down the ticks, y grows, so the difference is positive. With ch 40 a label needs
      // more than 60 units, except at both end ticks and equal pairs.
      if (i == count || i == 1 || ticks[k] == ticks[k + 1] || pos[k] - pos[static_cast<size_t>(last)] > 1.5 * ch)
        major[k] = true, last = i;
    }
  } else {
    // The positions are subtracted the other way round than in XAxis because y falls as the value
    // rises.
    int e = Lg(CheckedDivide(ch, pos[1] - pos[2]) + 1);
    major = LinearMajors(count, ZeroTick(ticks, count), e);
  }
  int left = Draw.plotLeft;
  for (int i = 1; i <= count; ++i) {
    size_t k = static_cast<size_t>(i);
    // A linear tick is mapped from its value: 5 with yFactor -100 and yOffset 1500 lands on 1000.
    int y = w.yLog ? pos[k] : Lg(ticks[k] * Draw.yFactor + Draw.yOffset);
    if (major[k]) {
      rec.MoveTo(Lg(left - cw / 2), y);
      rec.LineTo(Lg(left + cw / 2), y);
      // Right-aligned, one blank clear of the tick.
      std::string label = FormatAxisNumber(ticks[k], AppOptions.numDigits - 2);
      // The blank is measured with the label but not drawn, and half a character height upwards
      // centres the text on the tick.
      rec.TextOut(Lg(left - cw / 2 - TextWidthOf(label + " ")), Lg(pos[k] - ch / 2), label);
    } else {
      rec.MoveTo(left, y);
      rec.LineTo(Lg(left - cw / 3), y);
    }
  }
}
}  // namespace

// Needs the tick positions computed and Draw.metafileDC set, since both axes dereference it. They
// select no pen themselves, so UsePen must come before them.
void DrawAxes() {
  PUi().SetStatusCaption("Drawing axis items ");
  UsePen(kPenSolid, Printing() ? 3 : 2, kBlack);
  XAxis();
  YAxis();
}
