#include "workbench/window_placement.h"

#include <algorithm>
#include <cmath>

namespace {

long long Overlap(const ScreenRect& a, const ScreenRect& b) {
  long long w = std::min<long long>(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  long long h = std::min<long long>(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// One axis: the length at most the screen's, the start so that it ends
// inside the screen.
void FitAxis(int& start, int& length, int screenStart, int screenLength) {
  length = std::min(length, screenLength);
  start = std::clamp(start, screenStart, screenStart + screenLength - length);
}

}  // namespace

ScreenRect FirstStartPlacement(const ScreenRect& available) {
  ScreenRect r;
  r.width = static_cast<int>(std::lround(available.width * kFirstStartShare));
  r.height = static_cast<int>(std::lround(available.height * kFirstStartShare));
  r.left = available.left + (available.width - r.width) / 2;
  r.top = available.top + (available.height - r.height) / 2;
  return r;
}

ScreenRect ClampToScreens(const ScreenRect& stored, const std::vector<ScreenRect>& screens, size_t primary) {
  if (screens.empty()) return stored;
  if (primary >= screens.size()) primary = 0;
  ScreenRect r = stored;
  if (r.width < 1 || r.height < 1) {
    ScreenRect first = FirstStartPlacement(screens[primary]);
    r.width = first.width;
    r.height = first.height;
  }
  size_t best = primary;
  long long bestArea = 0;
  for (size_t i = 0; i < screens.size(); ++i) {
    long long a = Overlap(r, screens[i]);
    if (a > bestArea) {
      bestArea = a;
      best = i;
    }
  }
  const ScreenRect& s = screens[best];
  FitAxis(r.left, r.width, s.left, s.width);
  FitAxis(r.top, r.height, s.top, s.height);
  return r;
}
