// Arranging the plot windows in the main window's area: tiled one above the
// other, or cascaded. Every window keeps at least its minimum size; when the
// area is too small for that, the windows reach beyond it (the area scrolls).
#pragma once
#include <vector>

// The smallest inner size of a plot window, twips: room for a plot with its
// axes at the default font, not just a title bar.
constexpr int kPlotWindowMinWidth = 2400;
constexpr int kPlotWindowMinHeight = 1200;

struct WindowRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

// `count` windows one above the other, each the area's width and an equal
// share of its height (the last one takes what the division leaves), but
// never narrower or lower than the minimum.
std::vector<WindowRect> TileLayout(int count, int areaWidth, int areaHeight, int minWidth, int minHeight);

// `count` windows, each `step` right of and below the one before, all of one
// size: the area less the offsets of the others, but at least the minimum.
// A window whose place would leave less than the minimum inside the area
// starts a new cascade at the top left.
std::vector<WindowRect> CascadeLayout(int count, int areaWidth, int areaHeight, int step, int minWidth,
                                      int minHeight);
