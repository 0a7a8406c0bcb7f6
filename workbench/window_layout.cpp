#include "workbench/window_layout.h"

#include <algorithm>

std::vector<WindowRect> TileLayout(int count, int areaWidth, int areaHeight, int minWidth, int minHeight) {
  std::vector<WindowRect> out;
  if (count <= 0) return out;
  const int width = std::max(areaWidth, minWidth);
  const int share = areaHeight / count;
  int top = 0;
  for (int i = 0; i < count; ++i) {
    int height = i == count - 1 ? areaHeight - top : share;
    height = std::max(height, minHeight);
    out.push_back({0, top, width, height});
    top += height;
  }
  return out;
}

std::vector<WindowRect> CascadeLayout(int count, int areaWidth, int areaHeight, int step, int minWidth,
                                      int minHeight) {
  std::vector<WindowRect> out;
  if (count <= 0) return out;
  step = std::max(step, 1);
  const int width = std::max(areaWidth - step * (count - 1), minWidth);
  const int height = std::max(areaHeight - step * (count - 1), minHeight);
  int k = 0;  // place within the present cascade
  for (int i = 0; i < count; ++i, ++k) {
    int left = k * step, top = k * step;
    if (k > 0 && (left + minWidth > areaWidth || top + minHeight > areaHeight)) {
      k = 0;
      left = top = 0;
    }
    out.push_back({left, top, width, height});
  }
  return out;
}
